#version 410 core
// One separable Gaussian pass over the bright image: the nine-tap kernel
// along a row ("horizontal" 1) or a column ("horizontal" 0). Twenty
// alternating passes widen the glow well beyond the nine taps of a single one.
//
// The eight outer taps are read in pairs: one linear-filtered fetch placed
// between two neighbouring texels, at the point that splits their weights,
// returns exactly their weighted sum, so five fetches give the nine-tap
// result. The pairs are (1, 2) and (3, 4) texels out on either side.
in vec2 texCoord;

uniform sampler2D image;
uniform int horizontal;

layout(location = 0) out vec4 color;

const float CENTRE_WEIGHT = 0.2270270270;
const int PAIRS = 2;
// Weights of the nine-tap kernel at 1, 2, 3 and 4 texels: 0.1945945946,
// 0.1216216216, 0.0540540541, 0.0162162162. Each pair's weight is the sum of
// its two, and its offset their weighted mean distance.
const float PAIR_WEIGHTS[PAIRS] = float[](0.3162162162, 0.0702702703);
const float PAIR_OFFSETS[PAIRS] = float[](1.3846153846, 3.2307692308);

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 stepDir = (horizontal == 1) ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 sum = texture(image, texCoord).rgb * CENTRE_WEIGHT;
    for (int i = 0; i < PAIRS; ++i) {
        sum += texture(image, texCoord + stepDir * PAIR_OFFSETS[i]).rgb * PAIR_WEIGHTS[i];
        sum += texture(image, texCoord - stepDir * PAIR_OFFSETS[i]).rgb * PAIR_WEIGHTS[i];
    }
    color = vec4(sum, 1.0);
}
