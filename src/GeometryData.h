#pragma once
// CPU-side vertex data of one mesh: parallel lists that Geometry uploads to
// the GPU, one buffer per list.
//
// Invariants every producer keeps:
//  - `normals` and `uvs` have exactly one entry per entry of `positions`;
//  - `colors` is either empty or has one entry per position;
//  - every index is smaller than the number of positions.
// Geometry relies on them: an index past the vertex lists would make the GPU
// read outside the vertex buffers.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class GeometryData {
public:
    GeometryData() = default;

    // Merges `other` (which must be a different object) into this mesh: its
    // vertices go after ours, its indices are shifted by our old vertex
    // count. Colours are carried over only when both sides have one per
    // vertex (an empty receiver counts as having them); otherwise the result
    // has no colours, so the colour invariant holds either way.
    void append(const GeometryData& other);

    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    std::vector<glm::vec3> colors;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
};
