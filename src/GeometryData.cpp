#include "GeometryData.h"

void GeometryData::append(const GeometryData& other) {
    const uint32_t offset = static_cast<uint32_t>(positions.size());
    const bool thisHasColors = colors.size() == positions.size();
    const bool otherHasColors = !other.colors.empty() && other.colors.size() == other.positions.size();

    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());

    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t index : other.indices) {
        indices.push_back(index + offset);
    }

    if (thisHasColors && otherHasColors) {
        colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    } else if (!other.positions.empty()) {
        // One side lacks colours: a partial list would break the invariant.
        colors.clear();
    }
}
