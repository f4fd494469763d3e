#pragma once
// The scene's two fixed lights and the upload of everything that changes at
// most once a frame (camera, lights, display switches) to one scene program.
//
// The frame loop calls setPerFrameUniforms every frame, in every game state,
// for each of the three scene programs. The uniform names are those of
// ShaderInterface; a program may declare any subset of them.

#include "DirectionalLight.h"
#include "GameCamera.h"
#include "PointLight.h"

#include <glm/glm.hpp>

class Shader;

// Four components each; the lights take the first three.
inline const glm::vec4 DIRLIGHT_COLOR(1.0f, 0.95f, 0.8f, 0.0f);
inline const glm::vec4 DIRLIGHT_DIR(-0.3f, -1.0f, -0.2f, 0.0f);
inline const glm::vec4 POINTLIGHT_COLOR(1.0f, 1.0f, 1.0f, 0.0f);
inline const glm::vec4 POINTLIGHT_POS(0.0f, 0.0f, 0.0f, 1.0f);
inline const glm::vec4 POINTLIGHT_ATTENUATION(1.0f, 0.4f, 0.1f, 0.0f);

// Makes `shader` current (it stays current) and sets, by name and in this
// order: the camera's view-projection with `aspect` and the game's clip
// planes, the camera position, the directional light's colour and direction,
// the point light's colour, position and attenuation, and the two display
// switches as 0 or 1. `aspect` must be a finite, positive number.
void setPerFrameUniforms(Shader* shader, const GameCamera& camera, const DirectionalLight& dirLight,
                         const PointLight& pointLight, float aspect, bool drawNormals,
                         bool drawTexcoords);
