#include "GeometryData.h"

void GeometryData::append(const GeometryData& other) {
    const uint32_t offset = static_cast<uint32_t>(positions.size());
    const bool thisHasColors = colors.size() == positions.size();
    const bool otherHasColors = !other.colors.empty() && other.colors.size() == other.positions.size();

    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());

    // No exact reserve here: merging many small meshes one by one (the bush's
    // twigs) would then reallocate on every call and copy all earlier indices
    // each time. The growth of the vector keeps the merge linear.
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
