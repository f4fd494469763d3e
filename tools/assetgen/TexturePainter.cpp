/*
 * Paints the game's textures as square images, each from a per-pixel function of its texture
 * coordinates. paint() walks every pixel and asks a shader lambda for its colour; grass() and
 * oak() then stamp thousands of small strokes or leaves over that base with blendWrapped(), which
 * wraps coordinates so stamps crossing an edge continue on the far side. Variation comes from the
 * Noise functions, each call given its own fixed seed. Several textures split the square into
 * bands of u or v, each painted differently, and figure() divides it into the FigureAtlas grid of
 * cells.
 */
#include "TexturePainter.h"

#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "FigureAtlas.h"
#include "Noise.h"

namespace {

// Turns a count of cycles into radians: sin(x * 14 * TWO_PI) runs 14 full periods as x goes from 0
// to 1.
constexpr float TWO_PI = glm::two_pi<float>();

// Paints every pixel from its texture coordinates (pixel centres, v = 0 at
// the top row).
Image paint(int size, const std::function<glm::vec3(float u, float v)>& shader) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coordinates are pixel centres, never exactly 0 or 1: with size 4, u takes 0.125,
            // 0.375, 0.625 and 0.875.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            image.setPixel(x, y, shader(u, v));
        }
    }
    return image;
}

// Blends colour into a pixel with wrap-around, for stamped details.
void blendWrapped(Image& image, int x, int y, const glm::vec3& colour, float amount) {
    const int w = image.getWidth();
    const int h = image.getHeight();
    // C++ % keeps the sign of the dividend, so the extra + w is needed for negative offsets: x =
    // -3, w = 512 gives -3, then 509, then 509.
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    glm::vec4 old = image.getPixel(x, y);
    // Only the colour channels are mixed; alpha is kept from the old pixel, and amount 1 replaces
    // the colour outright.
    image.setPixel(x, y, glm::vec4(glm::mix(glm::vec3(old), colour, amount), old.a));
}

// Bark with furrows running along v; x in [0, 1) wraps around the trunk.
glm::vec3 bark(float x, float y, const glm::vec3& light, const glm::vec3& dark, uint32_t seed) {
    glm::vec2 p(x * 4.0f, y * 4.0f);
    float warp = Noise::fbm2(p, 4, 3, seed);
    // The warp noise shifts the phase of a 14-cycle sine across x, so the ridges run along y but
    // wander sideways.
    float ridges = 0.5f + 0.5f * std::sin((x * 14.0f + warp * 2.5f) * TWO_PI);
    float breaks = Noise::fbm2(glm::vec2(x * 16.0f, y * 16.0f), 16, 3, seed + 7u);
    // Low ridge values become dark furrows: ridges 1 with breaks 0 gives 0.8 and smoothstep 1
    // (light); ridges 0.3 with breaks 0 gives 0.24 and smoothstep 0 (dark).
    float furrow = glm::smoothstep(0.25f, 0.75f, ridges * 0.8f + breaks * 0.4f);
    glm::vec3 c = glm::mix(dark, light, furrow);
    float moss = Noise::fbm2(glm::vec2(x * 8.0f, y * 8.0f), 8, 4, seed + 13u);
    // Moss appears only where its noise passes 0.62, reaches full strength at 0.75, and covers at
    // most 60% of the bark colour.
    c = glm::mix(c, glm::vec3(0.22f, 0.30f, 0.12f), glm::smoothstep(0.62f, 0.75f, moss) * 0.6f);
    // For value2 results between 0 and 1 this fine grain scales brightness from 0.85 to 1.15.
    return c * (0.85f + 0.3f * Noise::value2(glm::vec2(x * 64.0f, y * 64.0f), 64, seed + 21u));
}

// Inside test of a lobed oak leaf in its own frame (a along the leaf).
float leafMask(float a, float b, float length, float width) {
    // The leaf spans a from -length to length, so it is 2 * length long; the early return also
    // keeps t within [-1, 1] below.
    if (a < -length || a > length) {
        return 0.0f;
    }
    float t = a / length;
    // The argument is t * 3.5 * pi, so the cosine runs 3.5 cycles over the leaf and the width
    // factor swings between 0.5 and 1, being 1 at the middle.
    float lobes = 0.75f + 0.25f * std::cos(t * 3.5f * TWO_PI / 2.0f);
    // An ellipse outline notched by the lobes: at t = 0.5, sqrt(0.75) = 0.866 and lobes = 0.75 +
    // 0.25 * cos(1.75 pi) = 0.927, so halfWidth = 0.803 * width.
    float halfWidth = width * std::sqrt(std::max(0.0f, 1.0f - t * t)) * lobes;
    return std::fabs(b) < halfWidth ? 1.0f : 0.0f;
}

}

Image TexturePainter::grass() {
    // The base mixes dark and lush green by two noise scales, then lays straw-coloured dry patches
    // and bare soil patches on top.
    Image image = paint(LARGE, [](float u, float v) {
        glm::vec2 p(u, v);
        float large = Noise::fbm2(p * 4.0f, 4, 4, 11u);
        float medium = Noise::fbm2(p * 16.0f, 16, 3, 12u);
        glm::vec3 dark(0.13f, 0.24f, 0.07f);
        glm::vec3 lush(0.28f, 0.44f, 0.13f);
        glm::vec3 c = glm::mix(dark, lush, glm::smoothstep(0.3f, 0.7f, large * 0.6f + medium * 0.4f));
        float dry = Noise::fbm2(p * 8.0f + glm::vec2(3.0f), 8, 3, 13u);
        c = glm::mix(c, glm::vec3(0.40f, 0.36f, 0.18f), glm::smoothstep(0.6f, 0.72f, dry) * 0.7f);
        float soil = Noise::fbm2(p * 8.0f, 8, 4, 14u);
        c = glm::mix(c, glm::vec3(0.24f, 0.19f, 0.11f), glm::smoothstep(0.66f, 0.76f, soil) * 0.6f);
        c *= 0.85f + 0.3f * Noise::value2(p * 128.0f, 128, 15u);
        return c;
    });
    // Short strokes of single blades, light and dark, for a grassy grain.
    for (int i = 0; i < 9000; ++i) {
        // Each blade reads hash(i, k) with k picking the property, so position, angle, length and
        // tone are drawn separately per blade.
        float x = Noise::hash(i, 0, 0, 16u) * LARGE;
        float y = Noise::hash(i, 1, 0, 16u) * LARGE;
        // About -pi/2, pointing toward row 0, the top of the image, turned up to 0.6 radians
        // either way.
        float angle = -1.57f + (Noise::hash(i, 2, 0, 16u) - 0.5f) * 1.2f;
        float length = 4.0f + 6.0f * Noise::hash(i, 3, 0, 16u);
        bool light = Noise::hash(i, 4, 0, 16u) > 0.45f;
        glm::vec3 colour = light ? glm::vec3(0.42f, 0.58f, 0.20f) : glm::vec3(0.07f, 0.14f, 0.04f);
        // Steps of 0.7 pixels along the blade, fading toward the tip: for length 10, s = 0 blends
        // 0.45 and s = 7 blends 0.135.
        for (float s = 0.0f; s < length; s += 0.7f) {
            blendWrapped(image, static_cast<int>(x + std::cos(angle) * s), static_cast<int>(y + std::sin(angle) * s),
                         colour, 0.45f * (1.0f - s / length));
        }
    }
    return image;
}

Image TexturePainter::oak() {
    Image image = paint(LARGE, [](float u, float v) {
        // The left half is bark; doubling u makes bark's x span 0 to 1 across that half.
        if (u < 0.5f) {
            return bark(u * 2.0f, v, glm::vec3(0.36f, 0.31f, 0.25f), glm::vec3(0.10f, 0.08f, 0.06f), 21u);
        }
        glm::vec2 p((u - 0.5f) * 2.0f, v);
        float shade = Noise::fbm2(p * 6.0f, 0, 4, 22u);
        return glm::mix(glm::vec3(0.06f, 0.14f, 0.04f), glm::vec3(0.14f, 0.28f, 0.07f), shade);
    });
    // Overlapping lobed leaves on the foliage half.
    const int half = LARGE / 2;
    for (int i = 0; i < 3200; ++i) {
        // Leaf centres fall only in the right half; parts reaching past either side are dropped at
        // the check below.
        float cx = static_cast<float>(half) + Noise::hash(i, 0, 0, 23u) * half;
        float cy = Noise::hash(i, 1, 0, 23u) * LARGE;
        float angle = Noise::hash(i, 2, 0, 23u) * TWO_PI;
        float length = 7.0f + 6.0f * Noise::hash(i, 3, 0, 23u);
        float width = length * 0.45f;
        float tone = Noise::hash(i, 4, 0, 23u);
        glm::vec3 colour = glm::mix(glm::vec3(0.14f, 0.34f, 0.08f), glm::vec3(0.40f, 0.60f, 0.18f), tone);
        if (Noise::hash(i, 5, 0, 23u) > 0.97f) {
            colour = glm::vec3(0.50f, 0.45f, 0.12f);  // the odd yellowing leaf
        }
        float ca = std::cos(angle);
        float sa = std::sin(angle);
        // Every leaf point lies within length of its centre, since a^2 + b^2 <= length^2 t^2 +
        // width^2 (1 - t^2) and width < length, so a square of half-size length + 1 covers it at
        // any angle.
        int r = static_cast<int>(length) + 1;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // Rotates the pixel offset by -angle into the leaf frame, where a runs along the
                // leaf and b across it.
                float a = dx * ca + dy * sa;
                float b = -dx * sa + dy * ca;
                if (leafMask(a, b, length, width) <= 0.0f) {
                    continue;
                }
                int px = static_cast<int>(cx) + dx;
                int py = static_cast<int>(cy) + dy;
                // Stay on the foliage half; wrap vertically.
                if (px < half || px >= LARGE) {
                    continue;
                }
                // The midrib strip within 0.6 pixels of the axis is darkened to 75%.
                float vein = std::fabs(b) < 0.6f ? 0.75f : 1.0f;
                // Light falls along the leaf from 1.15 at a = -length to 0.8 at a = +length; with
                // amount 1, later leaves fully cover earlier ones.
                float light = 0.8f + 0.35f * (1.0f - (a / length + 1.0f) * 0.5f);
                blendWrapped(image, px, py, colour * vein * light, 1.0f);
            }
        }
    }
    return image;
}

Image TexturePainter::figure(bool variant) {
    // The variant only changes the red used for the hood and its lining.
    const glm::vec3 red = variant ? glm::vec3(0.70f, 0.06f, 0.07f) : glm::vec3(0.62f, 0.04f, 0.05f);
    return paint(SMALL, [red](float u, float v) {
        const int cells = FigureAtlas::CELLS_PER_ROW;
        // The min keeps the cell index inside the grid should u * cells reach cells.
        int cx = std::min(cells - 1, static_cast<int>(u * cells));
        int cy = std::min(cells - 1, static_cast<int>(v * cells));
        float x = u * cells - static_cast<float>(cx);  // position inside the cell
        float y = v * cells - static_cast<float>(cy);
        glm::vec2 p(u, v);
        float grain = Noise::value2(p * 256.0f, 256, 31u);
        // The cell number is row * cells + column, matched against the FigureAtlas cell constants;
        // cells with no case are grey.
        switch (cy * cells + cx) {
        case FigureAtlas::HOOD: {
            // The weave uses the whole-texture u and v, not the cell-local x and y.
            float weave = 0.9f + 0.1f * std::sin(u * 512.0f * 1.3f) * std::sin(v * 512.0f * 1.3f);
            float folds = 0.75f + 0.35f * Noise::fbm2(glm::vec2(x * 3.0f, y * 6.0f), 0, 3, 32u);
            return red * weave * folds;
        }
        case FigureAtlas::SKIN:
            return glm::vec3(0.93f, 0.74f, 0.62f) * (0.95f + 0.05f * grain);
        case FigureAtlas::DRESS: {
            // The apron is the middle fifth of the cell; the hem is the bottom 12%, in stripes
            // where sin(x * 80) is positive.
            bool apron = std::fabs(x - 0.5f) < 0.1f;
            glm::vec3 c = apron ? glm::vec3(0.92f, 0.90f, 0.84f) : glm::vec3(0.12f, 0.16f, 0.40f);
            if (y > 0.88f && std::sin(x * 80.0f) > 0.0f) {
                c = glm::vec3(0.95f);  // lace hem
            }
            return c * (0.9f + 0.1f * grain);
        }
        case FigureAtlas::BODICE: {
            glm::vec3 c(0.07f, 0.06f, 0.08f);
            float dx = std::fabs(x - 0.5f);
            // The lace offset zigzags between 0 and 0.04 along y: at y = 0.05 it is 0 and draws
            // the centre line, at y = 0 it is 0.04 and draws dx between 0.03 and 0.045, crossing
            // laces down the middle.
            float lace = std::fabs(std::fmod(y * 10.0f, 1.0f) - 0.5f) * 0.08f;
            if (dx < 0.045f && std::fabs(dx - lace) < 0.01f) {
                c = glm::vec3(0.9f, 0.88f, 0.8f);
            }
            return c;
        }
        case FigureAtlas::STOCKING:
            return glm::vec3(0.90f, 0.89f, 0.86f) * (0.93f + 0.07f * std::sin(y * 60.0f));
        case FigureAtlas::SHOE:
            return glm::vec3(0.20f, 0.11f, 0.06f) * (0.85f + 0.15f * grain);
        case FigureAtlas::BASKET: {
            float a = std::sin(x * 40.0f) * std::sin(y * 24.0f);
            float strand = 0.7f + 0.3f * (a > 0 ? 1.0f : 0.4f);
            return glm::vec3(0.58f, 0.40f, 0.19f) * strand;
        }
        case FigureAtlas::FACE: {
            glm::vec3 c = glm::vec3(0.94f, 0.76f, 0.64f);
            // Hair fringe over the forehead and at the back of the head.
            float fringe = 0.22f + 0.04f * std::sin(x * 90.0f);
            // Hair covers the top 18 to 26% of the cell along a wavy edge, and everything beyond
            // 0.28 from the centre on either side.
            if (y < fringe || std::fabs(x - 0.5f) > 0.28f) {
                return glm::vec3(0.33f, 0.18f, 0.08f) * (0.8f + 0.2f * std::sin(x * 200.0f));
            }
            for (float side : {-1.0f, 1.0f}) {
                // Each eye is an ellipse 0.022 wide and 0.04 tall at x = 0.5 +/- 0.055, y = 0.46;
                // returning at once keeps the eyes unaffected by the cheek blend.
                glm::vec2 eye((x - (0.5f + side * 0.055f)) / 0.022f, (y - 0.46f) / 0.04f);
                if (glm::dot(eye, eye) < 1.0f) {
                    return glm::vec3(0.08f, 0.06f, 0.1f);
                }
                glm::vec2 cheek((x - (0.5f + side * 0.085f)) / 0.03f, (y - 0.56f) / 0.04f);
                if (glm::dot(cheek, cheek) < 1.0f) {
                    c = glm::mix(c, glm::vec3(0.95f, 0.5f, 0.5f), 0.5f);
                }
            }
            float mx = (x - 0.5f) / 0.035f;
            // The mouth is a thin parabola 0.07 wide, at y = 0.615 in the middle and 0.627 at its
            // ends.
            float my = y - (0.615f + 0.012f * mx * mx);
            if (std::fabs(mx) < 1.0f && std::fabs(my) < 0.008f) {
                c = glm::vec3(0.7f, 0.15f, 0.15f);
            }
            return c;
        }
        case FigureAtlas::HAIR:
            return glm::vec3(0.33f, 0.18f, 0.08f) * (0.75f + 0.25f * std::sin(x * 160.0f + grain));
        case FigureAtlas::CLOTH: {
            // An 8 by 8 checkerboard inside the cell.
            bool check = (static_cast<int>(x * 8.0f) + static_cast<int>(y * 8.0f)) % 2 == 0;
            return check ? glm::vec3(0.85f, 0.12f, 0.12f) : glm::vec3(0.95f, 0.94f, 0.9f);
        }
        case FigureAtlas::HOOD_LINING:
            return red * 0.55f * (0.9f + 0.1f * grain);
        default:
            return glm::vec3(0.5f, 0.5f, 0.5f);
        }
    });
}

Image TexturePainter::mushroom() {
    return paint(SMALL, [](float u, float v) {
        glm::vec2 p(u, v);
        // v in [0, 0.5) is the cap, [0.5, 0.75) a band of 64 stripes around, and the rest the
        // stem.
        if (v < 0.5f) {
            float t = v / 0.5f;  // 0 at the apex, 1 at the rim
            glm::vec3 c = glm::mix(glm::vec3(0.62f, 0.04f, 0.03f), glm::vec3(0.88f, 0.22f, 0.06f), t * t);
            c *= 0.9f + 0.15f * Noise::fbm2(p * 16.0f, 16, 3, 41u);
            Noise::Cell cell = Noise::voronoi2(glm::vec2(u * 10.0f, t * 5.0f), 0, 42u);
            // Spot radius grows with the cell id from 0.12 to 0.24; cells with id up to 0.25 get
            // no spot.
            float spotSize = 0.12f + 0.12f * cell.id;
            if (cell.nearest < spotSize && cell.id > 0.25f) {
                // The blend is 1 inside 0.6 of the radius and fades to 0 at the radius, softening
                // the spot's edge.
                float edge = glm::smoothstep(spotSize, spotSize * 0.6f, cell.nearest);
                c = glm::mix(c, glm::vec3(0.96f, 0.94f, 0.86f), edge);
            }
            return c;
        }
        if (v < 0.75f) {
            float lines = 0.5f + 0.5f * std::sin(u * TWO_PI * 64.0f);
            return glm::mix(glm::vec3(0.78f, 0.72f, 0.58f), glm::vec3(0.95f, 0.92f, 0.82f), lines);
        }
        float t = (v - 0.75f) / 0.25f;
        glm::vec3 c(0.93f, 0.91f, 0.84f);
        c *= 0.9f + 0.1f * std::sin(u * TWO_PI * 30.0f + Noise::value2(p * 40.0f, 0, 43u) * 3.0f);
        // The ring band spans t from 0.14 to 0.22.
        if (std::fabs(t - 0.18f) < 0.04f) {
            c *= 0.85f;  // the ring below the cap
        }
        return c * (1.0f - 0.25f * t);  // darker toward the soil
    });
}

Image TexturePainter::strawberry() {
    return paint(SMALL, [](float u, float v) {
        if (v < 0.75f) {
            float t = v / 0.75f;  // 0 at the calyx, 1 at the tip
            glm::vec3 c = glm::mix(glm::vec3(0.82f, 0.07f, 0.08f), glm::vec3(0.93f, 0.16f, 0.10f), t);
            if (t < 0.08f) {
                c = glm::mix(glm::vec3(0.85f, 0.75f, 0.55f), c, t / 0.08f);  // pale shoulder
            }
            // Seeds on a staggered grid: 14 around, 10 along.
            const float columns = 14.0f;
            const float rows = 10.0f;
            float row = t * rows;
            int ri = static_cast<int>(row);
            // Odd rows shift by half a column, staggering the seeds.
            float col = u * columns + ((ri % 2) ? 0.5f : 0.0f);
            glm::vec2 d((col - std::floor(col) - 0.5f) / 0.5f, (row - static_cast<float>(ri) - 0.5f) / 0.5f);
            // d runs from -1 to 1 across each grid cell, and its v part is stretched by 1.3: d =
            // (0.4, 0) gives r2 = 0.16 and d = (0, 0.3) gives 0.152, both in the dimple ring.
            float r2 = glm::dot(d * glm::vec2(1.0f, 1.3f), d * glm::vec2(1.0f, 1.3f));
            if (r2 < 0.12f) {
                return glm::vec3(0.96f, 0.86f, 0.32f);
            }
            if (r2 < 0.3f) {
                return c * 0.72f;  // the little dimple around each seed
            }
            return c * (0.92f + 0.1f * Noise::value2(glm::vec2(u, v) * 64.0f, 64, 51u));
        }
        float t = (v - 0.75f) / 0.25f;
        // |sin| nears zero twice per cycle, so five cycles give ten vein lines around.
        float vein = std::fabs(std::sin(u * TWO_PI * 5.0f)) < 0.12f ? 1.2f : 1.0f;
        return glm::vec3(0.16f, 0.42f, 0.10f) * vein * (0.8f + 0.3f * t);
    });
}

Image TexturePainter::blueberry() {
    return paint(SMALL, [](float u, float v) {
        glm::vec2 p(u, v);
        if (v < 0.75f) {
            float t = v / 0.75f;  // 0 at the crown, 1 at the bottom
            if (t < 0.09f) {
                // A five-point star fades in over the top 9% of the berry.
                float star = 0.5f + 0.5f * std::cos(u * TWO_PI * 5.0f);
                return glm::mix(glm::vec3(0.10f, 0.05f, 0.12f), glm::vec3(0.30f, 0.20f, 0.30f), star * (t / 0.09f));
            }
            float bloom = Noise::fbm2(p * 24.0f, 24, 4, 61u);
            glm::vec3 c = glm::mix(glm::vec3(0.10f, 0.12f, 0.34f), glm::vec3(0.38f, 0.45f, 0.66f),
                                   glm::smoothstep(0.35f, 0.75f, bloom));
            return c;
        }
        float t = (v - 0.75f) / 0.25f;
        float vein = std::fabs(t - 0.5f) < 0.03f ? 1.25f : 1.0f;
        return glm::vec3(0.14f, 0.38f, 0.12f) * vein * (0.85f + 0.2f * Noise::value2(p * 32.0f, 0, 62u));
    });
}

Image TexturePainter::pebbles() {
    return paint(LARGE, [](float u, float v) {
        const int period = 10;
        glm::vec2 p(u * period, v * period);
        Noise::Cell cell = Noise::voronoi2(p, period, 71u);
        // The gap between the nearest and second-nearest distances shrinks toward cell borders;
        // below 0.08 it is sand, and from 0.08 to 0.2 sand blends into stone.
        float gap = cell.second - cell.nearest;
        static const glm::vec3 stones[] = {{0.55f, 0.54f, 0.52f}, {0.66f, 0.60f, 0.50f}, {0.42f, 0.40f, 0.40f},
                                           {0.58f, 0.50f, 0.42f}, {0.48f, 0.50f, 0.54f}, {0.72f, 0.70f, 0.66f}};
        // The % 6 keeps the index within the table should cell.id reach 1.
        glm::vec3 stone = stones[static_cast<int>(cell.id * 6.0f) % 6];
        float speckle = Noise::value2(glm::vec2(u, v) * 256.0f, 256, 72u);
        glm::vec3 sand = glm::vec3(0.50f, 0.44f, 0.33f) * (0.8f + 0.3f * speckle);
        if (gap < 0.08f) {
            return sand;
        }
        // Rounded shading: lighter toward the upper left of each stone.
        glm::vec2 d = p - cell.centre;
        // -(d.x + d.y) grows toward lower u and v, the upper left with v = 0 at the top; the clamp
        // limits light to the range 0.6 to 1.1.
        float light = 0.85f + 0.25f * glm::clamp(-(d.x + d.y) * 0.8f, -1.0f, 1.0f);
        float rim = glm::smoothstep(0.08f, 0.2f, gap);
        return glm::mix(sand, stone * light * (0.9f + 0.15f * speckle), rim);
    });
}

Image TexturePainter::tallGrass() {
    return paint(SMALL, [](float u, float v) {
        // Scaling u by 48 and v by 3 stretches the noise into streaks along v.
        float streak = Noise::value2(glm::vec2(u * 48.0f, v * 3.0f), 0, 81u);
        glm::vec3 tip(0.58f, 0.62f, 0.26f);
        glm::vec3 base(0.10f, 0.22f, 0.06f);
        // v = 0 is the pale tip colour and v = 1 the dark base.
        glm::vec3 c = glm::mix(tip, base, glm::smoothstep(0.0f, 1.0f, v));
        c *= 0.8f + 0.35f * streak;
        float rib = std::fabs(u - 0.5f) < 0.02f ? 1.15f : 1.0f;
        return c * rib;
    });
}

Image TexturePainter::water() {
    return paint(SMALL, [](float u, float v) {
        glm::vec2 p(u, v);
        float depth = Noise::fbm2(p * 4.0f, 4, 4, 91u);
        // 24 ripple bands along v, pushed about by noise so they do not run straight.
        float ripple = 0.5f + 0.5f * std::sin((v * 24.0f + Noise::fbm2(p * 8.0f, 8, 3, 92u) * 4.0f) * TWO_PI);
        glm::vec3 c = glm::mix(glm::vec3(0.03f, 0.10f, 0.13f), glm::vec3(0.09f, 0.24f, 0.28f), depth);
        return c * (0.9f + 0.15f * ripple);
    });
}

Image TexturePainter::logWood() {
    return paint(LARGE, [](float u, float v) {
        glm::vec3 barkColour = bark(u * 2.0f, v, glm::vec3(0.40f, 0.29f, 0.18f), glm::vec3(0.12f, 0.08f, 0.05f), 101u);
        // The bark is used on the left half and outside the end-grain disc of radius 0.25 centred
        // at (0.75, 0.5).
        if (u < 0.5f) {
            return barkColour;
        }
        glm::vec2 d((u - 0.75f) / 0.25f, (v - 0.5f) / 0.25f);
        float r = glm::length(d);
        if (r > 1.0f) {
            return barkColour;
        }
        // The outer tenth of the disc is a dark rim.
        if (r > 0.9f) {
            return glm::vec3(0.22f, 0.15f, 0.09f);
        }
        float wobble = Noise::fbm2(d * 3.0f + glm::vec2(5.0f), 0, 3, 102u) * 0.06f;
        float rings = 0.5f + 0.5f * std::sin((r + wobble) * TWO_PI * 11.0f);
        glm::vec3 c = glm::mix(glm::vec3(0.80f, 0.62f, 0.40f), glm::vec3(0.58f, 0.40f, 0.22f), rings * rings);
        // The crack runs along the angle 0.7 radians, within 0.02 of it, from r = 0.2 outward.
        if (std::fabs(std::atan2(d.y, d.x) - 0.7f) < 0.02f && r > 0.2f) {
            c *= 0.6f;  // a drying crack
        }
        return c * (1.0f - 0.15f * r);
    });
}
