#version 410 core
// Bush twigs: the grass texture tinted from bark brown at the root to leaf
// green at the tips, lit by both lights. Lines have no real surface, so the
// lighting is soft (half-Lambert) and two-sided.
in VertexData {
    vec3 worldPosition;
    vec3 worldNormal;
    vec2 texCoord;
    float height;
} vert;

struct DirectionalLight {
    vec3 color;
    vec3 direction;
};

struct PointLight {
    vec3 color;
    vec3 position;
    vec3 attenuation;
};

uniform DirectionalLight dirL;
uniform PointLight pointL;
uniform vec3 camera_world;

uniform vec3 materialCoefficients; // ambient, diffuse, specular
uniform float specularAlpha;
uniform sampler2D diffuseTexture;

uniform float bloomThreshold = 0.9;
uniform int draw_normals = 0;
uniform int draw_texcoords = 0;

layout(location = 0) out vec4 color;
layout(location = 1) out vec4 brightColor;

const vec3 BARK = vec3(0.30, 0.20, 0.10);
const vec3 LEAF = vec3(0.45, 0.75, 0.30);
const float CROWN_HEIGHT = 4.0; // model units from root to the outer twigs
const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);

void main()
{
    vec3 n = normalize(vert.worldNormal);
    if (draw_normals == 1) {
        color = vec4(n * 0.5 + 0.5, 1.0);
        brightColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    if (draw_texcoords == 1) {
        color = vec4(fract(vert.texCoord), 0.0, 1.0);
        brightColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }

    vec3 tint = mix(BARK, LEAF, clamp(vert.height / CROWN_HEIGHT, 0.0, 1.0));
    vec3 albedo = tint * (0.5 + texture(diffuseTexture, vert.texCoord).rgb);

    vec3 v = normalize(camera_world - vert.worldPosition);
    if (dot(n, v) < 0.0)
        n = -n;
    vec3 l = normalize(-dirL.direction);
    float wrap = 0.5 * dot(n, l) + 0.5;

    vec3 toPoint = pointL.position - vert.worldPosition;
    float d = length(toPoint);
    float falloff = 1.0 / max(pointL.attenuation.x + pointL.attenuation.y * d + pointL.attenuation.z * d * d, 1e-4);
    float pointWrap = 0.5 * dot(n, toPoint / max(d, 1e-4)) + 0.5;

    vec3 hdr = albedo * (materialCoefficients.x + materialCoefficients.y * (wrap * dirL.color + falloff * pointWrap * pointL.color));
    color = vec4(hdr, 1.0);
    brightColor = dot(hdr, LUMA) > bloomThreshold ? vec4(hdr, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
