#pragma once

#include <glm/glm.hpp>

#include "Image.h"

// The evening sky around the forest, painted as the six faces of a cube map.
// Every pixel is the colour of the sky in the direction through it, so the
// faces meet without seams.
class SkyPainter {
public:
    static constexpr int FACE_SIZE = 512;
    static constexpr int FACE_COUNT = 6;

    // Face i in the order +X, -X, +Y, -Y, +Z, -Z (right, left, top, bottom,
    // front, back), laid out as OpenGL samples a cube map whose faces are
    // uploaded top row first.
    static Image face(int index, int size = FACE_SIZE);

    // The direction through texture coordinates (s, t) of face i, each in [0, 1].
    static glm::vec3 direction(int face, float s, float t);

    // The sky colour in a (unit) direction.
    static glm::vec3 colour(const glm::vec3& direction);
};
