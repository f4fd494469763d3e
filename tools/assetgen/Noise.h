#pragma once

#include <cstdint>

#include <glm/glm.hpp>

// Deterministic lattice noise for the procedural textures, the sky and the
// mesh jitter. Everything is derived from integer hashes, so the generator
// paints the same pixels on every run and every machine with IEEE floats.
// The periodic variants wrap their lattice, so that a texture painted from
// them tiles without a seam.
class Noise {
public:
    // A hash of up to three integers and a seed, mapped to [0, 1).
    static float hash(int x, int y, int z, uint32_t seed);

    // Value noise in [0, 1]; the lattice repeats every `period` cells on each
    // axis (period <= 0: no repetition).
    static float value2(const glm::vec2& p, int period, uint32_t seed);
    // Fractal sum of `octaves` layers, doubling frequency and period each time.
    static float fbm2(const glm::vec2& p, int period, int octaves, uint32_t seed);

    static float value3(const glm::vec3& p, uint32_t seed);
    static float fbm3(const glm::vec3& p, int octaves, uint32_t seed);

    // Cellular noise on a periodic lattice: distance to the nearest and the
    // second-nearest feature point, and an id in [0, 1) of the nearest cell.
    struct Cell {
        float nearest;
        float second;
        float id;
        glm::vec2 centre;
    };
    static Cell voronoi2(const glm::vec2& p, int period, uint32_t seed);
};
