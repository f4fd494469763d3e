#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

// A triangle mesh under construction: positions, normals and texture
// coordinates per vertex, three indices per counter-clockwise triangle.
//
// Texture coordinates are kept in picture terms: (u, v) with v = 0 at the top
// row of the texture as the generator paints it. ModelExporter turns them
// into Assimp's convention on the way out.
//
// Each primitive computes smooth normals over its own vertices only, so that
// separate parts (a cap on a stem, the two faces of a leaf) keep their edges.
class MeshBuilder {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };

    // A rectangle of the texture atlas: u from u0 to u1, v from v0 to v1.
    struct UvRect {
        float u0, v0, u1, v1;
    };

    // Optional reshaping of a primitive's local position before it is placed.
    using Displace = std::function<glm::vec3(const glm::vec3&)>;

    // Surface of revolution about the local z axis. `profile` holds (radius,
    // height) pairs from bottom to top; a radius of 0 closes that end. The
    // ring runs `sweepDegrees` from `startDegrees` (angle 0 on local +x,
    // counter-clockwise seen from +z). u follows the angle across the rect,
    // v the profile from v0 (first point) to v1 (last point).
    void addLathe(const std::vector<glm::vec2>& profile, int sides, const UvRect& uv, const glm::mat4& frame,
                  const Displace& displace = nullptr, float startDegrees = 0.0f, float sweepDegrees = 360.0f);

    // Ellipsoid with the given radii about the frame's origin; u around z,
    // v from the top pole (v0) to the bottom pole (v1).
    void addEllipsoid(const glm::vec3& radii, int rings, int sides, const UvRect& uv, const glm::mat4& frame,
                      const Displace& displace = nullptr);

    // Tapered tube from a to b, radius ra at a and rb at b, closed at b when
    // closeEnd is set.
    void addTube(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides, const UvRect& uv,
                 bool closeEnd);

    // A flat piece given as a triangle list of corners (with their texture
    // coordinates), emitted with both faces so that it shows from either side.
    void addTwoSided(const std::vector<glm::vec3>& corners, const std::vector<glm::vec2>& uvs);

    // Replaces the texture coordinates of the vertices from `firstVertex` on
    // by a planar projection: uv = uvOrigin + (dot(p, uAxis), dot(p, vAxis)).
    void projectUv(size_t firstVertex, const glm::vec3& uAxis, const glm::vec3& vAxis, const glm::vec2& uvOrigin);

    // Applies m to every position (and its inverse transpose to the normals).
    void transform(const glm::mat4& m);

    const std::vector<Vertex>& getVertices() const { return vertices; }
    const std::vector<uint32_t>& getIndices() const { return indices; }
    size_t triangleCount() const { return indices.size() / 3; }

    // A frame whose local z axis points from `origin` along `axis`.
    static glm::mat4 frameAlong(const glm::vec3& origin, const glm::vec3& axis);

private:
    void smoothNormals(size_t firstVertex, size_t firstIndex);

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};
