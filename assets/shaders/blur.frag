#version 410 core
// One separable Gaussian pass over the bright image: nine taps along a row
// ("horizontal" 1) or a column ("horizontal" 0). Twenty alternating passes
// widen the glow well beyond the nine taps of a single one.
in vec2 texCoord;

uniform sampler2D image;
uniform int horizontal;

layout(location = 0) out vec4 color;

const int TAPS = 5;
const float WEIGHTS[TAPS] = float[](0.2270270270, 0.1945945946, 0.1216216216,
                                    0.0540540541, 0.0162162162);

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 stepDir = (horizontal == 1) ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 sum = texture(image, texCoord).rgb * WEIGHTS[0];
    for (int i = 1; i < TAPS; ++i) {
        sum += texture(image, texCoord + stepDir * float(i)).rgb * WEIGHTS[i];
        sum += texture(image, texCoord - stepDir * float(i)).rgb * WEIGHTS[i];
    }
    color = vec4(sum, 1.0);
}
