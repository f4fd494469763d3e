#version 410 core
// Samples the cube map along the view direction. The sky does not glow: its
// bright part is black.
in vec3 direction;

uniform samplerCube skybox;

layout(location = 0) out vec4 color;
layout(location = 1) out vec4 brightColor;

void main()
{
    color = vec4(texture(skybox, direction).rgb, 1.0);
    brightColor = vec4(0.0, 0.0, 0.0, 1.0);
}
