#include "SkyPainter.h"

#include <cmath>

#include "Noise.h"

namespace {

// The sun has just set a little to the left of the view the game opens with
// (the camera looks along -z).
const glm::vec3 SUN_DIRECTION = glm::normalize(glm::vec3(-0.26f, 0.035f, -1.0f));

const glm::vec3 ZENITH(0.07f, 0.09f, 0.24f);
const glm::vec3 HIGH(0.22f, 0.22f, 0.45f);
const glm::vec3 HORIZON(0.95f, 0.55f, 0.32f);
const glm::vec3 HORIZON_AWAY(0.55f, 0.38f, 0.50f);
const glm::vec3 GLOW(1.0f, 0.72f, 0.35f);
const glm::vec3 BELOW(0.10f, 0.09f, 0.14f);

}

glm::vec3 SkyPainter::direction(int face, float s, float t) {
    float sc = 2.0f * s - 1.0f;
    float tc = 2.0f * t - 1.0f;
    switch (face) {
    case 0: return glm::normalize(glm::vec3(1.0f, -tc, -sc));
    case 1: return glm::normalize(glm::vec3(-1.0f, -tc, sc));
    case 2: return glm::normalize(glm::vec3(sc, 1.0f, tc));
    case 3: return glm::normalize(glm::vec3(sc, -1.0f, -tc));
    case 4: return glm::normalize(glm::vec3(sc, -tc, 1.0f));
    default: return glm::normalize(glm::vec3(-sc, -tc, -1.0f));
    }
}

glm::vec3 SkyPainter::colour(const glm::vec3& d) {
    float elevation = d.y;
    float sunward = glm::dot(d, SUN_DIRECTION);  // 1 toward the sun
    float towardSun = 0.5f + 0.5f * glm::dot(glm::normalize(glm::vec3(d.x, 0.0f, d.z) + glm::vec3(1e-6f)),
                                             glm::normalize(glm::vec3(SUN_DIRECTION.x, 0.0f, SUN_DIRECTION.z)));
    glm::vec3 horizon = glm::mix(HORIZON_AWAY, HORIZON, towardSun * towardSun);
    glm::vec3 sky;
    if (elevation >= 0.0f) {
        float h = std::pow(elevation, 0.45f);
        sky = glm::mix(horizon, HIGH, glm::smoothstep(0.0f, 0.55f, h));
        sky = glm::mix(sky, ZENITH, glm::smoothstep(0.45f, 1.0f, h));
    } else {
        // Below the horizon: a dusky haze over the forest's edge.
        sky = glm::mix(horizon * 0.6f, BELOW, glm::smoothstep(0.0f, 0.25f, -elevation));
    }
    // The afterglow around the set sun.
    float glow = std::pow(glm::max(sunward, 0.0f), 8.0f) * 0.55f + std::pow(glm::max(sunward, 0.0f), 64.0f) * 0.6f;
    sky += GLOW * glow * glm::smoothstep(-0.15f, 0.05f, elevation);

    // Streaks of cloud in the upper sky, lit pink from below near the sun.
    if (elevation > 0.0f) {
        glm::vec3 onPlane = d / (elevation + 0.12f);  // project onto a cloud layer
        glm::vec3 p(onPlane.x * 1.3f, 0.0f, onPlane.z * 3.5f);
        float n = Noise::fbm3(p + glm::vec3(0.0f, 5.0f, 0.0f), 5, 601u);
        float cover = glm::smoothstep(0.52f, 0.72f, n) * glm::smoothstep(0.0f, 0.12f, elevation);
        glm::vec3 lit = glm::mix(glm::vec3(0.45f, 0.30f, 0.45f), glm::vec3(1.0f, 0.55f, 0.45f),
                                 glm::clamp(sunward * 0.8f + 0.2f, 0.0f, 1.0f));
        lit = glm::mix(lit, glm::vec3(0.20f, 0.18f, 0.32f), glm::smoothstep(0.3f, 0.9f, elevation));
        sky = glm::mix(sky, lit, cover * 0.85f);
    }
    // A few early stars high up, away from the afterglow.
    if (elevation > 0.35f) {
        glm::vec3 cell = glm::floor(d * 160.0f);
        float h = Noise::hash(static_cast<int>(cell.x), static_cast<int>(cell.y), static_cast<int>(cell.z), 602u);
        if (h > 0.9975f) {
            sky += glm::vec3(0.6f) * glm::smoothstep(0.35f, 0.8f, elevation) * (1.0f - glm::max(sunward, 0.0f));
        }
    }
    return glm::clamp(sky, 0.0f, 1.0f);
}

Image SkyPainter::face(int index, int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            image.setPixel(x, y, colour(direction(index, s, t)));
        }
    }
    return image;
}
