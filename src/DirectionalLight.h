#pragma once
// A light from infinitely far away, uploaded every frame to the scene programs
// as the struct uniform "dirL". A plain record: the GLSL side does the lighting.

#include <glm/glm.hpp>

class DirectionalLight {
public:
    // Stores the direction normalised; it must not be the zero vector.
    DirectionalLight(glm::vec3 color, glm::vec3 direction, bool enabled)
        : enabled(enabled), color(color), direction(glm::normalize(direction)) {}

    bool enabled;         // kept for the record; nothing switches the light off
    glm::vec3 color;
    glm::vec3 direction;  // unit length, pointing the way the light travels
};
