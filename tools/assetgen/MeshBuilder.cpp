/*
 * Builds triangle meshes from a few primitives: addEllipsoid and addTube only make a profile and
 * frame and hand them to addLathe, while addTwoSided emits flat triangles directly. Each primitive
 * appends its vertices and indices and then runs smoothNormals over just the range it appended, so
 * normals never blend across parts. projectUv and transform rework vertices already emitted and
 * only make sense after the geometry they target. Normals are averaged over vertices that share a
 * position once rounded to a fine grid.
 */
#include "MeshBuilder.h"

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace {
// Coordinates are multiplied by this and rounded, so 0.12344 and 0.12341 both key to 1234; points
// just either side of a rounding boundary still split. Keys are taken before any later transform,
// so the step is in build units.
constexpr float WELD_GRID = 1.0e4f;  // positions closer than 1e-4 units share a normal
}

// Lays out rings × (sides + 1) vertices: the seam column is duplicated so u can reach u1 there,
// e.g. sides 8 gives 9 columns.
void MeshBuilder::addLathe(const std::vector<glm::vec2>& profile, int sides, const UvRect& uv, const glm::mat4& frame,
                           const Displace& displace, float startDegrees, float sweepDegrees) {
    const size_t firstVertex = vertices.size();
    const size_t firstIndex = indices.size();
    const int rings = static_cast<int>(profile.size());
    const int columns = sides + 1;
    for (int i = 0; i < rings; ++i) {
        // A single-point profile would divide by zero; it gets t = 0 and, having no second ring,
        // no triangles.
        float t = rings > 1 ? static_cast<float>(i) / static_cast<float>(rings - 1) : 0.0f;
        for (int j = 0; j < columns; ++j) {
            float s = static_cast<float>(j) / static_cast<float>(sides);
            float angle = glm::radians(startDegrees + sweepDegrees * s);
            glm::vec3 local(profile[i].x * std::cos(angle), profile[i].x * std::sin(angle), profile[i].y);
            if (displace) {
                // Displacement works in the lathe's local space, before the frame places the
                // vertex.
                local = displace(local);
            }
            Vertex v;
            v.position = glm::vec3(frame * glm::vec4(local, 1.0f));
            // Left zero here; smoothNormals fills it at the end.
            v.normal = glm::vec3(0.0f);
            v.uv = glm::vec2(uv.u0 + (uv.u1 - uv.u0) * s, uv.v0 + (uv.v1 - uv.v0) * t);
            vertices.push_back(v);
        }
    }
    const uint32_t base = static_cast<uint32_t>(firstVertex);
    for (int i = 0; i + 1 < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            // a and b lie on ring i, d and c on ring i + 1; the quad splits into (a, b, c) and (a,
            // c, d), which face outward when the profile's height rises, so a reversed profile (as
            // the linings use) faces inward.
            uint32_t a = base + static_cast<uint32_t>(i * columns + j);
            uint32_t b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(columns) + 1;
            uint32_t d = a + static_cast<uint32_t>(columns);
            // A ring of radius 0 is a pole: one triangle per side instead of two.
            if (profile[i].x > 0.0f) {
                indices.insert(indices.end(), {a, b, c});
            }
            // When ring i + 1 has radius 0, c and d coincide and only the first triangle has area.
            if (profile[i + 1].x > 0.0f) {
                indices.insert(indices.end(), {a, c, d});
            }
        }
    }
    smoothNormals(firstVertex, firstIndex);
}

// Profile points run from the bottom pole (height −1) to the top; with rings 6, i = 3 gives (1, 0)
// at the equator.
void MeshBuilder::addEllipsoid(const glm::vec3& radii, int rings, int sides, const UvRect& uv, const glm::mat4& frame,
                               const Displace& displace) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        // Both poles get radius exactly 0 so addLathe recognises them, because sin(pi) in float is
        // not quite 0.
        profile.emplace_back(i == 0 || i == rings ? 0.0f : std::sin(phi), -std::cos(phi));
    }
    // addLathe maps v0 to the first profile point, the bottom pole; swapping v0 and v1 puts v0 at
    // the top pole.
    UvRect flipped{uv.u0, uv.v1, uv.u1, uv.v0};  // profile runs bottom to top
    glm::mat4 scaled = frame * glm::mat4(glm::vec4(radii.x, 0, 0, 0), glm::vec4(0, radii.y, 0, 0),
                                         glm::vec4(0, 0, radii.z, 0), glm::vec4(0, 0, 0, 1));
    if (displace) {
        // Displacement works on the unscaled unit sphere, so it stays isotropic.
        addLathe(profile, sides, flipped, scaled, displace);
    } else {
        addLathe(profile, sides, flipped, scaled);
    }
}

void MeshBuilder::addTube(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides, const UvRect& uv,
                          bool closeEnd) {
    float length = glm::length(b - a);
    // The tube starts at height 0 with ra and ends at the length of b − a with rb; the ra end
    // stays open.
    std::vector<glm::vec2> profile{{ra, 0.0f}, {rb, length}};
    if (closeEnd) {
        // The closing apex sits half of rb beyond b, giving a blunt cone instead of a flat lid.
        profile.emplace_back(0.0f, length + rb * 0.5f);
    }
    addLathe(profile, sides, uv, frameAlong(a, b - a));
}

// Corners are read three at a time; leftovers short of a full triangle are dropped, and uvs needs
// an entry for every used corner.
void MeshBuilder::addTwoSided(const std::vector<glm::vec3>& corners, const std::vector<glm::vec2>& uvs) {
    for (int side = 0; side < 2; ++side) {
        const size_t firstVertex = vertices.size();
        const size_t firstIndex = indices.size();
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                // The second pass reverses each triangle (k becomes 2 − k) so it faces the other
                // way.
                size_t src = t + static_cast<size_t>(side == 0 ? k : 2 - k);
                Vertex v{corners[src], glm::vec3(0.0f), uvs[src]};
                indices.push_back(static_cast<uint32_t>(vertices.size()));
                vertices.push_back(v);
            }
        }
        // Each side is smoothed alone: both sides share positions, so smoothing them together
        // would sum opposite normals to zero.
        smoothNormals(firstVertex, firstIndex);
    }
}

void MeshBuilder::projectUv(size_t firstVertex, const glm::vec3& uAxis, const glm::vec3& vAxis,
                            const glm::vec2& uvOrigin) {
    // Touches every vertex from firstVertex to the end, so call it right after the primitive whose
    // first vertex that is; with an axis (0.4, 0, 0), x = 2.5 gives u = uvOrigin.x + 1.
    for (size_t i = firstVertex; i < vertices.size(); ++i) {
        const glm::vec3& p = vertices[i].position;
        vertices[i].uv = uvOrigin + glm::vec2(glm::dot(p, uAxis), glm::dot(p, vAxis));
    }
}

void MeshBuilder::transform(const glm::mat4& m) {
    // The inverse transpose keeps normals perpendicular under non-uniform scale; they are
    // renormalised afterwards, and a zero normal stays zero.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (Vertex& v : vertices) {
        v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
        glm::vec3 n = normalMatrix * v.normal;
        float len = glm::length(n);
        v.normal = len > 0.0f ? n / len : n;
    }
}

glm::mat4 MeshBuilder::frameAlong(const glm::vec3& origin, const glm::vec3& axis) {
    glm::vec3 z = glm::normalize(axis);
    // The helper switches away from +z when the axis is near z, so the cross product below cannot
    // vanish.
    glm::vec3 helper = std::fabs(z.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // For axis (0, 0, 1) this gives x = (0, −1, 0) and y = (1, 0, 0), a right-handed frame.
    glm::vec3 x = glm::normalize(glm::cross(helper, z));
    glm::vec3 y = glm::cross(z, x);
    return glm::mat4(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4(origin, 1));
}

void MeshBuilder::smoothNormals(size_t firstVertex, size_t firstIndex) {
    using Key = std::tuple<long, long, long>;
    std::map<Key, glm::vec3> sums;
    auto keyOf = [](const glm::vec3& p) {
        return Key(std::lround(p.x * WELD_GRID), std::lround(p.y * WELD_GRID), std::lround(p.z * WELD_GRID));
    };
    // Only triangles from firstIndex on are summed, so earlier primitives do not influence the new
    // normals.
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = vertices[indices[i]].position;
        const glm::vec3& b = vertices[indices[i + 1]].position;
        const glm::vec3& c = vertices[indices[i + 2]].position;
        // The cross product's length is twice the triangle's area, so larger triangles weigh more.
        glm::vec3 n = glm::cross(b - a, c - a);  // area weighted
        for (int k = 0; k < 3; ++k) {
            sums[keyOf(vertices[indices[i + k]].position)] += n;
        }
    }
    for (size_t v = firstVertex; v < vertices.size(); ++v) {
        glm::vec3 n = sums[keyOf(vertices[v].position)];
        float len = glm::length(n);
        // A vertex whose sum vanishes, for example one used by no triangle, falls back to +z.
        vertices[v].normal = len > 0.0f ? n / len : glm::vec3(0, 0, 1);
    }
}
