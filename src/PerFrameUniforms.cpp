/*
 * Uploads the camera, the two lights and the two display switches to one scene program per call,
 * addressed by the uniform names of ShaderInterface.
 */
#include "PerFrameUniforms.h"

#include "Shader.h"
#include "ShaderInterface.h"

void setPerFrameUniforms(Shader* shader, const GameCamera& camera, const DirectionalLight& dirLight,
                         const PointLight& pointLight, float aspect, bool drawNormals,
                         bool drawTexcoords) {
    using namespace ShaderInterface;
    shader->use();
    // These are the same clip planes Skybox::draw uses, so the sky and the scene share one
    // projection.
    shader->setUniform(U_VIEW_PROJ, camera.GetViewProjectionMatrix(aspect, GameCamera::NEAR_PLANE,
                                                                   GameCamera::FAR_PLANE));
    shader->setUniform(U_CAMERA_WORLD, camera.GetPosition());
    shader->setUniform(U_DIR_LIGHT_COLOR, dirLight.color);
    shader->setUniform(U_DIR_LIGHT_DIRECTION, dirLight.direction);
    shader->setUniform(U_POINT_LIGHT_COLOR, pointLight.color);
    shader->setUniform(U_POINT_LIGHT_POSITION, pointLight.position);
    shader->setUniform(U_POINT_LIGHT_ATTENUATION, pointLight.attenuation);
    // The switches go out as ints to match the int uniforms the shaders declare.
    shader->setUniform(U_DRAW_NORMALS, drawNormals ? 1 : 0);
    shader->setUniform(U_DRAW_TEXCOORDS, drawTexcoords ? 1 : 0);
}
