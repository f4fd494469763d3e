#pragma once
// One mesh on the GPU: a vertex array with one tightly packed buffer per
// attribute (not interleaved), an element buffer of 32-bit indices, a model
// matrix for the single draws and a shared Material.
//
// Attribute locations (ShaderInterface): 0 position, 1 normal, 2 texcoord,
// 3 colour (only when the data has colours). The instanced draws re-point
// locations 3..6 at their own per-instance matrix buffer (divisor 1) and leave
// them so: after the first instanced draw, location 3 carries the first matrix
// column, not the colour, for every later draw of this mesh.
//
// Life cycle: built once from a GeometryData (which is not kept), drawn any
// number of times, GL objects deleted in the destructor. Held by shared
// pointers, never copied. Every operation except the static builders needs
// the GL context current on the calling thread.
//
// GL state: every draw ends with no vertex array bound; the instanced draws
// also leave no array buffer bound. drawInstanced enables alpha blending
// (source alpha, one minus source alpha) and leaves it on; drawLinesInstanced
// and the single draws leave blending as they find it.
//
// The data must keep GeometryData's invariants (every index below the vertex
// count, one normal and one texcoord per position): GL does not check them.

#include "GeometryData.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Material;

class Geometry {
public:
    Geometry(glm::mat4 modelMatrix, const GeometryData& data, std::shared_ptr<Material> material);
    ~Geometry();

    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    // Single draws: set "modelMatrix" and "normalMatrix", then the material.
    void draw();
    void draw(const glm::mat4& m);

    // One instanced triangle draw, one instance per matrix (the instance's
    // whole model transform). An empty list draws nothing, silently.
    void drawInstanced(const std::vector<glm::mat4>& matrices);
    // One instanced line draw: each consecutive index pair is one line.
    // No indices or no instances: a warning on standard error, no draw.
    void drawLinesInstanced(const std::vector<glm::mat4>& matrices);

    // modelMatrix = m * modelMatrix (m applied after the current transform).
    void transform(glm::mat4 m);
    void resetModelMatrix();
    void setModelMatrix(const glm::mat4& m);

    const glm::mat4& getModelMatrix() const { return modelMatrix; }
    GLsizei getIndexCount() const { return indexCount; }
    GLuint getVao() const { return vao; }
    GLuint getPositionVbo() const { return positionVbo; }
    GLuint getNormalVbo() const { return normalVbo; }
    GLuint getUvVbo() const { return uvVbo; }
    GLuint getColorVbo() const { return colorVbo; }
    GLuint getEbo() const { return ebo; }
    const std::shared_ptr<Material>& getMaterial() const { return material; }

    // Procedural builders: pure functions of their arguments, no GL.

    // A flat quad in y = 0 centred on the origin; texcoords run 0..repeat.
    static GeometryData createPlaneGeometry(float width, float depth, float textureRepeat);
    // A grid of (segmentsX + 1) x (segmentsZ + 1) vertices in y = 0, centred on
    // the origin; texcoords span 0..1 once. Both counts must be at least 1.
    static GeometryData createSubdividedPlaneGeometry(float width, float depth, uint32_t segmentsX,
                                                      uint32_t segmentsZ);
    // Two quads crossing along the segment start..end, `radius` from its axis.
    // The points must differ and not lie along the z axis of each other.
    static GeometryData createBranchGeometry(glm::vec3 start, glm::vec3 end, float radius);

private:
    // Binds a fresh buffer of the instance matrices and points locations 3..6
    // at it with divisor 1. Expects `vao` bound; returns the buffer to delete.
    GLuint bindInstanceMatrices(const std::vector<glm::mat4>& matrices) const;
    // Unbinds the vertex array and deletes the per-draw instance buffer.
    static void releaseInstanceMatrices(GLuint& instanceVbo);

    GLuint vao = 0;
    GLuint positionVbo = 0;
    GLuint colorVbo = 0;
    GLuint normalVbo = 0;
    GLuint uvVbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;
    std::shared_ptr<Material> material;
    glm::mat4 modelMatrix;
};
