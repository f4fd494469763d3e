#version 410 core
// Full-screen quad of the bloom stage's final pass.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoordIn;

out vec2 texCoord;

void main()
{
    texCoord = texCoordIn;
    gl_Position = vec4(position, 1.0);
}
