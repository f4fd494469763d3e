/*
 * Adds a diffuse texture to a Material's uniforms. The shader and the texture are shared, and the
 * destructor only drops this material's reference to the texture.
 */
#include "TextureMaterial.h"

#include "Shader.h"
#include "ShaderInterface.h"
#include "Texture.h"

#include <utility>

TextureMaterial::TextureMaterial(std::shared_ptr<Shader> shader, glm::vec3 materialCoefficients,
                                 float specularAlpha, std::shared_ptr<Texture> texture)
    : Material(std::move(shader), materialCoefficients, specularAlpha),
      diffuseTexture(std::move(texture)) {}

TextureMaterial::~TextureMaterial() {
    diffuseTexture.reset();
}

void TextureMaterial::setUniforms() {
    Material::setUniforms();
    // The base uniforms are set first. Then the texture is bound and the sampler is set to the
    // same unit constant, so both calls must name one unit.
    diffuseTexture->bind(ShaderInterface::UNIT_DIFFUSE);
    shader->setUniform(ShaderInterface::U_DIFFUSE_TEXTURE, ShaderInterface::UNIT_DIFFUSE);
}
