#version 410 core
// The pond: a finely subdivided plane whose vertices ripple gently with
// "time". The ripple's slope tilts the normal so the reflection moves too.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
layout(location = 3) in mat4 instanceMatrix;

uniform mat4 viewProjMatrix;
uniform float time = 0.0;

out VertexData {
    vec3 worldPosition;
    vec3 worldNormal;
    vec2 texCoord;
} vert;

// Two crossing waves, a few centimetres high: calm water, not surf.
const float AMPLITUDE = 0.03;
const vec2 WAVE_A = vec2(0.9, 0.4);  // direction times spatial frequency, 1/m
const vec2 WAVE_B = vec2(-0.3, 1.1);
const float SPEED_A = 1.3;           // radians per second
const float SPEED_B = 0.9;

void main()
{
    vec4 world = instanceMatrix * vec4(position, 1.0);
    float phaseA = dot(WAVE_A, world.xz) + SPEED_A * time;
    float phaseB = dot(WAVE_B, world.xz) + SPEED_B * time;
    world.y += AMPLITUDE * (sin(phaseA) + sin(phaseB));

    // Height field h(x, z): the normal is (-dh/dx, 1, -dh/dz).
    vec2 slope = AMPLITUDE * (cos(phaseA) * WAVE_A + cos(phaseB) * WAVE_B);
    mat3 normalMatrix = transpose(inverse(mat3(instanceMatrix)));
    vec3 base = normalize(normalMatrix * normal);
    vert.worldNormal = normalize(base + vec3(-slope.x, 0.0, -slope.y));
    vert.worldPosition = world.xyz;
    vert.texCoord = texCoord;
    gl_Position = viewProjMatrix * world;
}
