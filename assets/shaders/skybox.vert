#version 410 core
// The sky cube around the camera. "view" carries only the camera's rotation,
// so the sky never moves with it; w is copied into z so that every corner
// lands at depth 1.0, the far plane, behind everything the scene drew.
layout(location = 0) in vec3 position;

uniform mat4 view;
uniform mat4 projection;

out vec3 direction;

void main()
{
    direction = position;
    vec4 clip = projection * view * vec4(position, 1.0);
    gl_Position = clip.xyww;
}
