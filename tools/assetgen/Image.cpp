/*
 * Stores a picture as four bytes per texel in rows of width texels, found at (y * width + x) * 4.
 * Writes quantise clamped floats to bytes and ignore positions outside the picture. Reads clamp
 * coordinates to the nearest edge and divide by 255. sampleWrapped and blit are built on these
 * two.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t toByte(float c) {
    // Rounds to nearest: 0.5 gives lround(127.5) = 128. Values outside [0, 1] are clamped first.
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}
}

Image::Image(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width) * height * 4, 0) {}

void Image::setPixel(int x, int y, const glm::vec4& colour) {
    // Writes outside the picture are dropped, which lets blit clip for free.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = toByte(colour.r);
    p[1] = toByte(colour.g);
    p[2] = toByte(colour.b);
    p[3] = toByte(colour.a);
}

glm::vec4 Image::getPixel(int x, int y) const {
    // Out-of-range reads return the nearest edge texel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

glm::vec4 Image::sampleWrapped(float u, float v) const {
    u -= std::floor(u);
    v -= std::floor(v);
    // u - floor(u) can round up to exactly 1.0 for tiny negative u, so the index is capped at the
    // last column.
    int x = std::min(width - 1, static_cast<int>(u * width));
    int y = std::min(height - 1, static_cast<int>(v * height));
    return getPixel(x, y);
}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        for (int sx = 0; sx < src.width; ++sx) {
            setPixel(x + sx, y + sy, src.getPixel(sx, sy));
        }
    }
}
