#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

// An 8-bit RGBA picture, rows stored top row first. Every texture, sky face
// and preview of the generator is painted into one of these.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const std::vector<uint8_t>& getPixels() const { return pixels; }
    std::vector<uint8_t>& getPixels() { return pixels; }

    // Colours are given as floats in [0, 1] and clamped on the way in.
    void setPixel(int x, int y, const glm::vec4& colour);
    void setPixel(int x, int y, const glm::vec3& colour) { setPixel(x, y, glm::vec4(colour, 1.0f)); }
    glm::vec4 getPixel(int x, int y) const;

    // Nearest sample at texture coordinates (u, v), v = 0 at the top row,
    // both wrapped into [0, 1).
    glm::vec4 sampleWrapped(float u, float v) const;

    // Copies src into this picture with its top-left corner at (x, y); parts
    // outside are dropped.
    void blit(const Image& src, int x, int y);

private:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
