#version 410 core
// The glyph bitmap holds its coverage in the red channel; it becomes the alpha
// of the text colour, and the frame's alpha blending lays it over the picture.
in vec2 texCoord;

uniform sampler2D text;
uniform vec3 textColor;

layout(location = 0) out vec4 color;

void main()
{
    float coverage = texture(text, texCoord).r;
    color = vec4(textColor, coverage);
}
