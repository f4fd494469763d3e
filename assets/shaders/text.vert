#version 410 core
// One glyph quad of the text overlay: xy in window pixels, zw the glyph
// texture coordinate (v = 0 at the bitmap's top row).
layout(location = 0) in vec4 vertex;

uniform mat4 projection;

out vec2 texCoord;

void main()
{
    gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);
    texCoord = vertex.zw;
}
