#version 410 core
// The pond's surface: the sky's cube map reflected about the rippled normal,
// blended with the pond texture by a Fresnel term (more sky at grazing
// angles), plus the lights' highlights. Output 1 carries the glints.
in VertexData {
    vec3 worldPosition;
    vec3 worldNormal;
    vec2 texCoord;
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
uniform samplerCube skybox;

uniform float bloomThreshold = 0.9;
uniform int draw_normals = 0;
uniform int draw_texcoords = 0;

layout(location = 0) out vec4 color;
layout(location = 1) out vec4 brightColor;

const float WATER_F0 = 0.02;         // reflectance of water seen head-on
const float MIN_REFLECTION = 0.35;   // keep the pond looking wet from above
const float HIGHLIGHT_EXPONENT = 64.0;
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

    vec3 v = normalize(camera_world - vert.worldPosition);
    vec3 sky = texture(skybox, reflect(-v, n)).rgb;
    vec3 albedo = texture(diffuseTexture, vert.texCoord).rgb;

    float cosTheta = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = WATER_F0 + (1.0 - WATER_F0) * pow(1.0 - cosTheta, 5.0);
    float reflection = max(fresnel, MIN_REFLECTION);

    vec3 l = normalize(-dirL.direction);
    vec3 body = albedo * (materialCoefficients.x + materialCoefficients.y * max(dot(n, l), 0.0)) * dirL.color;

    vec3 toPoint = pointL.position - vert.worldPosition;
    float d = length(toPoint);
    float falloff = 1.0 / max(pointL.attenuation.x + pointL.attenuation.y * d + pointL.attenuation.z * d * d, 1e-4);
    body += falloff * albedo * materialCoefficients.y * max(dot(n, toPoint / max(d, 1e-4)), 0.0) * pointL.color;

    float shininess = max(specularAlpha, HIGHLIGHT_EXPONENT);
    vec3 highlight = dirL.color * pow(max(dot(reflect(-l, n), v), 0.0), shininess);

    vec3 hdr = mix(body, sky, reflection) + highlight;
    color = vec4(hdr, 1.0);
    brightColor = dot(hdr, LUMA) > bloomThreshold ? vec4(hdr, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
