/*
 * Turns integer lattice coordinates into pseudo-random values with a multiply-rotate-xor hash,
 * then builds smooth noise from the hashes at the corners of the cell around a point. value2 and
 * value3 blend 4 or 8 corners with a smoothstep weight, fbm2 and fbm3 add octaves of them, and
 * voronoi2 searches nearby cells for jittered feature points. The 2D functions wrap lattice
 * indices by a period before hashing, so a period-sized square repeats; octaves get distinct seeds
 * and voronoi2 uses distinct z slots, so the layers do not correlate.
 */
#include "Noise.h"

#include <cmath>

namespace {

// C++ % keeps the dividend's sign, so -1 % 4 is -1; adding the period maps it to 3, keeping every
// index in [0, period). A period of zero or less returns the index unchanged, which means no
// repetition.
int wrap(int i, int period) {
    if (period <= 0) {
        return i;
    }
    int r = i % period;
    return r < 0 ? r + period : r;
}

// Smoothstep 3t^2 - 2t^3: it is 0 and 1 at the ends with zero slope there, so the interpolated
// noise has no creases at cell borders; t = 0.5 gives 0.5.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}

// Unsigned arithmetic wraps modulo 2^32, so negative coordinates hash without overflow concerns,
// and nearby integers give unrelated results.
float Noise::hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly; dividing by 2^24 gives at most (2^24 -
    // 1) / 2^24, so the result stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float Noise::value2(const glm::vec2& p, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(p.x));
    int y0 = static_cast<int>(std::floor(p.y));
    float fx = smooth(p.x - static_cast<float>(x0));
    float fy = smooth(p.y - static_cast<float>(y0));
    // Each corner is wrapped on its own: with period 4 and x0 = 3, the right corner wraps to 0 and
    // matches the left edge of the next tile.
    float a = hash(wrap(x0, period), wrap(y0, period), 0, seed);
    float b = hash(wrap(x0 + 1, period), wrap(y0, period), 0, seed);
    float c = hash(wrap(x0, period), wrap(y0 + 1, period), 0, seed);
    float d = hash(wrap(x0 + 1, period), wrap(y0 + 1, period), 0, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

float Noise::fbm2(const glm::vec2& p, int period, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float norm = 0.0f;
    float frequency = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // The period doubles along with the frequency, so each octave repeats over the same span
        // of p: period 4 at octave 0, and period 8 at octave 1, which samples at 2p, still repeats
        // every 4 units of p.
        sum += amplitude * value2(p * frequency, period > 0 ? period << i : 0, seed + static_cast<uint32_t>(i) * 101u);
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1] for any octave count.
    return sum / norm;
}

float Noise::value3(const glm::vec3& p, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(p.x));
    int y0 = static_cast<int>(std::floor(p.y));
    int z0 = static_cast<int>(std::floor(p.z));
    glm::vec3 f(smooth(p.x - static_cast<float>(x0)), smooth(p.y - static_cast<float>(y0)),
                smooth(p.z - static_cast<float>(z0)));
    float c[2][2][2];
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                c[k][j][i] = hash(x0 + i, y0 + j, z0 + k, seed);
            }
        }
    }
    float z0v = glm::mix(glm::mix(c[0][0][0], c[0][0][1], f.x), glm::mix(c[0][1][0], c[0][1][1], f.x), f.y);
    float z1v = glm::mix(glm::mix(c[1][0][0], c[1][0][1], f.x), glm::mix(c[1][1][0], c[1][1][1], f.x), f.y);
    return glm::mix(z0v, z1v, f.z);
}

float Noise::fbm3(const glm::vec3& p, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float norm = 0.0f;
    float frequency = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * value3(p * frequency, seed + static_cast<uint32_t>(i) * 101u);
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / norm;
}

Noise::Cell Noise::voronoi2(const glm::vec2& p, int period, uint32_t seed) {
    int cx = static_cast<int>(std::floor(p.x));
    int cy = static_cast<int>(std::floor(p.y));
    // The 1e9 sentinels let the first candidate become the nearest.
    Cell cell{1e9f, 1e9f, 0.0f, glm::vec2(0.0f)};
    // Two cells each way is enough for both distances: the nearest point of a neighbouring cell is
    // at most about 2.04 away, and any point three cells off is at least 2.15 away along that
    // axis.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            int ix = cx + dx;
            int iy = cy + dy;
            int hx = wrap(ix, period);
            int hy = wrap(iy, period);
            // The hash uses the wrapped index and the position uses the real one, so the pattern
            // tiles. Jitter keeps each point within 0.15 to 0.85 of its cell.
            glm::vec2 feature(static_cast<float>(ix) + 0.15f + 0.7f * hash(hx, hy, 1, seed),
                              static_cast<float>(iy) + 0.15f + 0.7f * hash(hx, hy, 2, seed));
            float d = glm::length(feature - p);
            if (d < cell.nearest) {
                // A new nearest demotes the old one to second.
                cell.second = cell.nearest;
                cell.nearest = d;
                cell.id = hash(hx, hy, 3, seed);
                cell.centre = feature;
            } else if (d < cell.second) {
                cell.second = d;
            }
        }
    }
    return cell;
}
