#version 410 core
// Textured, lit scene objects. Every draw is instanced: the instance's whole
// model transform arrives as a per-instance matrix (four columns at 3..6).
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
layout(location = 3) in mat4 instanceMatrix;

uniform mat4 viewProjMatrix;

out VertexData {
    vec3 worldPosition;
    vec3 worldNormal;
    vec2 texCoord;
} vert;

void main()
{
    vec4 world = instanceMatrix * vec4(position, 1.0);
    // The pebble beaches are scaled unevenly, so normals need the
    // inverse transpose rather than the matrix itself.
    mat3 normalMatrix = transpose(inverse(mat3(instanceMatrix)));
    vert.worldPosition = world.xyz;
    vert.worldNormal = normalMatrix * normal;
    vert.texCoord = texCoord;
    gl_Position = viewProjMatrix * world;
}
