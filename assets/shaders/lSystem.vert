#version 410 core
// The L-system bushes: the merged branch mesh drawn as lines, one instance
// per bush.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
layout(location = 3) in mat4 instanceMatrix;

uniform mat4 viewProjMatrix;

out VertexData {
    vec3 worldPosition;
    vec3 worldNormal;
    vec2 texCoord;
    float height; // of the vertex above the bush's root, in model units
} vert;

void main()
{
    vec4 world = instanceMatrix * vec4(position, 1.0);
    // Bushes are scaled uniformly: the matrix itself carries the normal.
    vert.worldNormal = mat3(instanceMatrix) * normal;
    vert.worldPosition = world.xyz;
    vert.texCoord = texCoord;
    vert.height = position.y;
    gl_Position = viewProjMatrix * world;
}
