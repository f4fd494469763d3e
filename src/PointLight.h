#pragma once
// A light at a point in the world, uploaded every frame to the scene programs
// as the struct uniform "pointL". A plain record: the GLSL side does the
// lighting and decides what the three attenuation factors mean.

#include <glm/glm.hpp>

class PointLight {
public:
    PointLight(glm::vec3 color, glm::vec3 position, glm::vec3 attenuation, bool enabled)
        : enabled(enabled), color(color), position(position), attenuation(attenuation) {}

    bool enabled;           // kept for the record; nothing switches the light off
    glm::vec3 color;
    glm::vec3 position;     // world space
    glm::vec3 attenuation;  // passed on to the shaders unchanged
};
