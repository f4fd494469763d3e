#pragma once
// Which program draws a mesh, and that program's per-material uniforms.
//
// Contract:
//  - Immutable after construction; always held through shared pointers, so
//    one material (and its shader) can serve many meshes.
//  - setUniforms() is the only place a material touches GL state. The caller
//    (Geometry) has already made getShader() current; setUniforms() does not
//    call use() again.
//  - Uniform names the current program lacks are skipped by Shader.

#include <glm/glm.hpp>

#include <memory>

class Shader;

class Material {
public:
    Material(std::shared_ptr<Shader> shader, glm::vec3 materialCoefficients, float specularAlpha);
    // `color` is kept for callers that want it; no draw reads it.
    Material(std::shared_ptr<Shader> shader, glm::vec3 color, glm::vec3 materialCoefficients,
             float specularAlpha);
    virtual ~Material();

    // Non-owning: the material keeps the shader alive.
    Shader* getShader() const { return shader.get(); }

    // Uploads "materialCoefficients" and "specularAlpha".
    virtual void setUniforms();

    const glm::vec3& getMaterialCoefficients() const { return materialCoefficients; }
    float getSpecularAlpha() const { return specularAlpha; }

protected:
    std::shared_ptr<Shader> shader;
    glm::vec3 color = glm::vec3(0.0f);
    glm::vec3 materialCoefficients;
    float specularAlpha;
};
