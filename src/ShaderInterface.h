#pragma once
// The contract between the C++ side and the three scene programs
// (texture, environment map, L-system). The GLSL files are assets; they must
// declare their inputs, uniforms and outputs with exactly these locations and
// names. Keep this header and the shader files in step: a uniform name that a
// program does not declare is skipped silently by Shader::setUniform, so a
// typo here shows up only as a wrong picture, never as an error.
//
// Every scene draw is instanced: the model transform of an instance comes from
// the per-instance matrix at ATTRIB_INSTANCE_MATRIX .. +3, not from a uniform.
// ATTRIB_COLOR shares location 3 with the first matrix column; a mesh's vertex
// colours therefore reach a shader only in single draws made before its first
// instanced draw.

#include <GL/glew.h>

namespace ShaderInterface {

// ---- shader files (asset names as given to the asset lookup) -------------
constexpr const char* TEXTURE_VERT = "assets/shaders/texture.vert";
constexpr const char* TEXTURE_FRAG = "assets/shaders/texture.frag";
constexpr const char* ENV_MAP_VERT = "assets/shaders/env_map.vert";
constexpr const char* ENV_MAP_FRAG = "assets/shaders/env_map.frag";
constexpr const char* LSYSTEM_VERT = "assets/shaders/lSystem.vert";
constexpr const char* LSYSTEM_FRAG = "assets/shaders/lSystem.frag";

// ---- vertex inputs ---------------------------------------------------------
constexpr GLuint ATTRIB_POSITION = 0;        // vec3
constexpr GLuint ATTRIB_NORMAL = 1;          // vec3
constexpr GLuint ATTRIB_TEXCOORD = 2;        // vec2
constexpr GLuint ATTRIB_COLOR = 3;           // vec3, single draws only (see above)
constexpr GLuint ATTRIB_INSTANCE_MATRIX = 3; // mat4: four vec4 columns at 3, 4, 5, 6
constexpr GLuint INSTANCE_MATRIX_COLUMNS = 4;

constexpr GLint POSITION_COMPONENTS = 3;
constexpr GLint NORMAL_COMPONENTS = 3;
constexpr GLint TEXCOORD_COMPONENTS = 2;
constexpr GLint COLOR_COMPONENTS = 3;
constexpr GLint INSTANCE_COLUMN_COMPONENTS = 4;

// ---- texture units -----------------------------------------------------------
constexpr GLint UNIT_DIFFUSE = 0; // material texture, sampler "diffuseTexture"
constexpr GLint UNIT_SKYBOX = 1;  // the sky's cube map, sampler "skybox"

// ---- fragment outputs of programs drawn in the bloom stage's scene pass ----
constexpr GLuint OUT_COLOR = 0;  // high-dynamic-range colour
constexpr GLuint OUT_BRIGHT = 1; // its bright part

// ---- uniforms: per frame, all three programs (lights) ----------------------
constexpr const char* U_VIEW_PROJ = "viewProjMatrix";   // mat4
constexpr const char* U_CAMERA_WORLD = "camera_world";  // vec3
constexpr const char* U_DIR_LIGHT_COLOR = "dirL.color";          // vec3
constexpr const char* U_DIR_LIGHT_DIRECTION = "dirL.direction";  // vec3
constexpr const char* U_POINT_LIGHT_COLOR = "pointL.color";              // vec3
constexpr const char* U_POINT_LIGHT_POSITION = "pointL.position";        // vec3
constexpr const char* U_POINT_LIGHT_ATTENUATION = "pointL.attenuation";  // vec3
constexpr const char* U_DRAW_NORMALS = "draw_normals";      // int, display switch
constexpr const char* U_DRAW_TEXCOORDS = "draw_texcoords";  // int, display switch

// ---- uniforms: per draw, set by the material -------------------------------
constexpr const char* U_MATERIAL_COEFFICIENTS = "materialCoefficients"; // vec3
constexpr const char* U_SPECULAR_ALPHA = "specularAlpha";               // float
constexpr const char* U_DIFFUSE_TEXTURE = "diffuseTexture";             // sampler2D, unit 0

// ---- uniforms: single (non-instanced) draws only ---------------------------
constexpr const char* U_MODEL_MATRIX = "modelMatrix";   // mat4
constexpr const char* U_NORMAL_MATRIX = "normalMatrix"; // mat3

// ---- uniforms: texture program --------------------------------------------
constexpr const char* U_BLOOM_THRESHOLD = "bloomThreshold"; // float, set once at load
constexpr const char* U_FORCE_BLOOM = "forceBloom";         // int, around the fruit
constexpr const char* U_EMISSIVE_BOOST = "emissiveBoost";   // float, around the fruit

// ---- uniforms: environment-map program --------------------------------------
constexpr const char* U_SKYBOX = "skybox"; // samplerCube, unit 1
constexpr const char* U_TIME = "time";     // float, seconds, drives the pond's motion

} // namespace ShaderInterface
