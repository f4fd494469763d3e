#pragma once
// A Material with a diffuse texture: setUniforms() also binds the texture to
// unit 0 and points the sampler "diffuseTexture" at that unit. An invalid
// texture binds nothing, so unit 0 keeps whatever was bound before.

#include "Material.h"

#include <memory>

class Texture;

class TextureMaterial : public Material {
public:
    TextureMaterial(std::shared_ptr<Shader> shader, glm::vec3 materialCoefficients,
                    float specularAlpha, std::shared_ptr<Texture> texture);
    ~TextureMaterial() override;

    void setUniforms() override;

    const std::shared_ptr<Texture>& getTexture() const { return diffuseTexture; }

private:
    std::shared_ptr<Texture> diffuseTexture;
};
