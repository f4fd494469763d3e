#pragma once
// One rasterised glyph of the text overlay's font.

#include <glm/vec2.hpp>

#include <cstdint>

struct Character {
    // GL name of the single-channel texture that holds the glyph's bitmap
    // (coverage in the red channel, first row at the top).
    uint32_t textureId = 0;
    // Bitmap width and rows in pixels; (0, 0) for a blank glyph like the space.
    glm::ivec2 size{0, 0};
    // From the pen position to the bitmap's left edge, and from the baseline up
    // to its top row, in pixels.
    glm::ivec2 bearing{0, 0};
    // Horizontal pen advance in 1/64 pixel.
    uint32_t advance = 0;
};
