#version 410 core
// Phong lighting with one directional and one point light over the diffuse
// texture. Output 0 is the high-dynamic-range colour, output 1 the part of it
// that glows: whatever is brighter than "bloomThreshold", or everything while
// "forceBloom" is on (the fruit), lifted by "emissiveBoost".
in VertexData {
    vec3 worldPosition;
    vec3 worldNormal;
    vec2 texCoord;
} vert;

struct DirectionalLight {
    vec3 color;
    vec3 direction; // the way the light travels
};

struct PointLight {
    vec3 color;
    vec3 position;
    vec3 attenuation; // constant, linear, quadratic
};

uniform DirectionalLight dirL;
uniform PointLight pointL;
uniform vec3 camera_world;

uniform vec3 materialCoefficients; // ambient, diffuse, specular
uniform float specularAlpha;
uniform sampler2D diffuseTexture;

uniform float bloomThreshold = 0.9;
uniform int forceBloom = 0;
uniform float emissiveBoost = 0.0;

uniform int draw_normals = 0;
uniform int draw_texcoords = 0;

layout(location = 0) out vec4 color;
layout(location = 1) out vec4 brightColor;

// Cut-out foliage (grass blades, leaves) has transparent texels.
const float ALPHA_CUTOFF = 0.1;
// How much of the fruit's own colour it emits per unit of boost.
const float EMISSIVE_SCALE = 0.1;
const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);

vec3 phong(vec3 n, vec3 l, vec3 v, vec3 lightColor, vec3 albedo)
{
    float diffuse = max(dot(n, l), 0.0);
    float specular = 0.0;
    if (diffuse > 0.0)
        specular = pow(max(dot(reflect(-l, n), v), 0.0), max(specularAlpha, 1.0));
    return lightColor * (materialCoefficients.y * diffuse * albedo + materialCoefficients.z * specular);
}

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

    vec4 texel = texture(diffuseTexture, vert.texCoord);
    if (texel.a < ALPHA_CUTOFF)
        discard;
    vec3 albedo = texel.rgb;
    vec3 v = normalize(camera_world - vert.worldPosition);
    // Two-sided: thin leaves and grass are seen from both sides.
    if (dot(n, v) < 0.0)
        n = -n;

    vec3 lit = materialCoefficients.x * albedo;
    lit += phong(n, normalize(-dirL.direction), v, dirL.color, albedo);

    vec3 toPoint = pointL.position - vert.worldPosition;
    float d = length(toPoint);
    float falloff = 1.0 / max(pointL.attenuation.x + pointL.attenuation.y * d + pointL.attenuation.z * d * d, 1e-4);
    lit += falloff * phong(n, toPoint / max(d, 1e-4), v, pointL.color, albedo);

    vec3 hdr = lit;
    if (forceBloom == 1)
        hdr += albedo * emissiveBoost * EMISSIVE_SCALE;

    color = vec4(hdr, texel.a);
    bool glows = forceBloom == 1 || dot(hdr, LUMA) > bloomThreshold;
    brightColor = glows ? vec4(hdr, texel.a) : vec4(0.0, 0.0, 0.0, texel.a);
}
