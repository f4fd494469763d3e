#version 410 core
// Adds the blurred glow to the scene and maps the high dynamic range into
// [0, 1) with an exposure curve. The game's textures are uploaded without
// sRGB decoding, so the colours stay in the space they were authored in and
// no gamma correction follows.
in vec2 texCoord;

uniform sampler2D scene;
uniform sampler2D bloomBlur;
uniform int bloom;
uniform float exposure;

layout(location = 0) out vec4 color;

void main()
{
    vec3 hdr = texture(scene, texCoord).rgb;
    if (bloom == 1)
        hdr += texture(bloomBlur, texCoord).rgb;
    vec3 mapped = vec3(1.0) - exp(-hdr * exposure);
    color = vec4(mapped, 1.0);
}
