/*
 * Builds a material from a shared shader and fixed lighting values, and later uploads those values
 * to the shader while a mesh is drawn.
 */
#include "Material.h"

#include "Shader.h"
#include "ShaderInterface.h"

#include <utility>

Material::Material(std::shared_ptr<Shader> shader, glm::vec3 materialCoefficients,
                   float specularAlpha)
    : shader(std::move(shader)), materialCoefficients(materialCoefficients),
      specularAlpha(specularAlpha) {}

Material::Material(std::shared_ptr<Shader> shader, glm::vec3 color, glm::vec3 materialCoefficients,
                   float specularAlpha)
    : shader(std::move(shader)), color(color), materialCoefficients(materialCoefficients),
      specularAlpha(specularAlpha) {}

Material::~Material() = default;

// Sends only the coefficients and specularAlpha; the colour given to the second constructor is
// stored but never uploaded.
void Material::setUniforms() {
    shader->setUniform(ShaderInterface::U_MATERIAL_COEFFICIENTS, materialCoefficients);
    shader->setUniform(ShaderInterface::U_SPECULAR_ALPHA, specularAlpha);
}
