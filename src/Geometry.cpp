/*
 * Builds one mesh on the GPU from a GeometryData and draws it. The constructor binds a fresh
 * vertex array and then uploads each attribute list and the index list into buffers of their own,
 * so the array records every pointer and the element buffer. The single draws set the model and
 * normal matrices and then the material's uniforms. The instanced draws attach a temporary
 * per-instance matrix buffer to the array, draw, and delete it. The static builders only fill a
 * GeometryData on the CPU, which a caller then passes to the constructor.
 */
#include "Geometry.h"

#include "Material.h"
#include "Shader.h"
#include "ShaderInterface.h"

#include <iostream>
#include <utility>

namespace {

// Byte sizes of the instance layout: one mat4 of floats is 64 bytes, the stride between instances,
// and one vec4 column is 16 bytes, the step between columns.
constexpr GLsizeiptr MAT4_BYTES = sizeof(glm::mat4);
constexpr GLsizeiptr VEC4_BYTES = sizeof(glm::vec4);
constexpr GLfloat LINE_WIDTH = 2.0f;

// The normal given to every vertex built here.
const glm::vec3 UP(0.0f, 1.0f, 0.0f);
// Reference axis crossed with a branch's direction to get its first side vector.
const glm::vec3 AXIS_Z(0.0f, 0.0f, 1.0f);

// Warnings printed by drawLinesInstanced when it skips its draw.
const char* const MSG_NO_ELEMENTS = "\xE2\x9A\xA0\xEF\xB8\x8F Kein Element zum Zeichnen vorhanden!";
const char* const MSG_NO_INSTANCES = "\xE2\x9A\xA0\xEF\xB8\x8F Keine Instanzen zum Zeichnen vorhanden!";

// Uploads one attribute list into a new buffer and points `location` at it.
// Leaves the buffer bound as the array buffer.
template <typename T>
GLuint uploadAttribute(const std::vector<T>& values, GLuint location, GLint components) {
    // Stride 0 means tightly packed, e.g. 12 bytes per vec3 with 3 components.
    // glVertexAttribPointer stores the currently bound array buffer in the bound vertex array, so
    // the caller must bind its vertex array first. An empty list gives a buffer of size 0.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(T)),
                 values.empty() ? nullptr : values.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    return buffer;
}

} // namespace

// indexCount is taken from the data here. Every later draw uses it, because the GeometryData
// itself is not kept.
Geometry::Geometry(glm::mat4 modelMatrix, const GeometryData& data,
                   std::shared_ptr<Material> material)
    : indexCount(static_cast<GLsizei>(data.indices.size())), material(std::move(material)),
      modelMatrix(modelMatrix) {
    using namespace ShaderInterface;

    // The vertex array must be bound before the uploads so that it records each attribute pointer.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    positionVbo = uploadAttribute(data.positions, ATTRIB_POSITION, POSITION_COMPONENTS);
    normalVbo = uploadAttribute(data.normals, ATTRIB_NORMAL, NORMAL_COMPONENTS);
    uvVbo = uploadAttribute(data.uvs, ATTRIB_TEXCOORD, TEXCOORD_COMPONENTS);
    // colorVbo stays 0 when there are no colours, and the destructor uses that 0 to skip deleting
    // it.
    if (!data.colors.empty()) {
        colorVbo = uploadAttribute(data.colors, ATTRIB_COLOR, COLOR_COMPONENTS);
    }

    glGenBuffers(1, &ebo);
    // Binding the element buffer while the vertex array is bound makes it part of that array's
    // state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.empty() ? nullptr : data.indices.data(), GL_STATIC_DRAW);

    // Vertex array first, so that it keeps `ebo` as its element buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Deletes every buffer and the vertex array and zeroes each handle.
Geometry::~Geometry() {
    glDeleteBuffers(1, &positionVbo);
    positionVbo = 0;
    glDeleteBuffers(1, &normalVbo);
    normalVbo = 0;
    glDeleteBuffers(1, &uvVbo);
    uvVbo = 0;
    if (colorVbo != 0) {
        glDeleteBuffers(1, &colorVbo);
        colorVbo = 0;
    }
    glDeleteBuffers(1, &ebo);
    ebo = 0;
    glDeleteVertexArrays(1, &vao);
    vao = 0;
    // Drops only this mesh's share of the material; other holders keep it alive.
    material.reset();
}

void Geometry::draw() {
    draw(modelMatrix);
}

// The normal matrix is the inverse transpose cut to 3x3. This keeps normals perpendicular to
// surfaces under non-uniform scale: with a scale of (2,1,1), normals are scaled by (0.5,1,1)
// instead.
void Geometry::draw(const glm::mat4& m) {
    Shader* shader = material->getShader();
    shader->use();
    shader->setUniform(ShaderInterface::U_MODEL_MATRIX, m);
    shader->setUniform(ShaderInterface::U_NORMAL_MATRIX, glm::mat3(glm::transpose(glm::inverse(m))));
    material->setUniforms();

    glBindVertexArray(vao);
    // Draws indexCount indices as triangles, three per triangle: a plane's 6 indices give 2
    // triangles.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// Each of the four locations reads one column: divisor 1 advances per instance, with stride 64 and
// offset column * 16. Column 2 of instance 5 is read at byte 5*64 + 32 = 352.
GLuint Geometry::bindInstanceMatrices(const std::vector<glm::mat4>& matrices) const {
    using namespace ShaderInterface;

    GLuint instanceVbo = 0;
    glGenBuffers(1, &instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // glm stores matrices column-major: each list entry is four vec4 columns.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size()) * MAT4_BYTES,
                 matrices.empty() ? nullptr : matrices.data(), GL_STATIC_DRAW);
    for (GLuint column = 0; column < INSTANCE_MATRIX_COLUMNS; ++column) {
        const GLuint location = ATTRIB_INSTANCE_MATRIX + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, INSTANCE_COLUMN_COMPONENTS, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(MAT4_BYTES),
                              reinterpret_cast<const void*>(column * VEC4_BYTES));
        glVertexAttribDivisor(location, 1);
    }
    return instanceVbo;
}

void Geometry::drawInstanced(const std::vector<glm::mat4>& matrices) {
    // No model matrix uniform is set here, because each instance's matrix comes from the instance
    // buffer instead.
    material->getShader()->use();
    material->setUniforms();

    // Blending is switched on before the draw so the material's alpha mixes with what is already
    // drawn.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(vao);
    GLuint instanceVbo = bindInstanceMatrices(matrices);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(matrices.size()));
    releaseInstanceMatrices(instanceVbo);
}

void Geometry::drawLinesInstanced(const std::vector<glm::mat4>& matrices) {
    material->getShader()->use();
    // Both checks run after the shader is made current, so a skipped draw still leaves that
    // program in use.
    if (indexCount == 0) {
        std::cerr << MSG_NO_ELEMENTS << std::endl;
        return;
    }
    if (matrices.empty()) {
        std::cerr << MSG_NO_INSTANCES << std::endl;
        return;
    }
    material->setUniforms();

    glBindVertexArray(vao);
    GLuint instanceVbo = bindInstanceMatrices(matrices);
    // A forward-compatible core context refuses widths above 1 with
    // GL_INVALID_VALUE; the lines are then drawn one pixel wide.
    glLineWidth(LINE_WIDTH);
    // GL_LINES pairs consecutive indices, so 6 indices give 3 lines per instance.
    glDrawElementsInstanced(GL_LINES, indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(matrices.size()));
    releaseInstanceMatrices(instanceVbo);
}

// Static, because it needs no member. The caller's handle is zeroed through the reference.
void Geometry::releaseInstanceMatrices(GLuint& instanceVbo) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    // The vertex array still names the buffer; GL keeps its storage until the
    // next instanced draw re-points locations 3..6.
    glDeleteBuffers(1, &instanceVbo);
    instanceVbo = 0;
}

void Geometry::transform(glm::mat4 m) {
    // m is on the left, so it acts in world space: a rotation passed here turns an already
    // translated mesh about the world origin, not about its own centre.
    modelMatrix = m * modelMatrix;
}

void Geometry::resetModelMatrix() {
    modelMatrix = glm::mat4(1.0f);
}

void Geometry::setModelMatrix(const glm::mat4& m) {
    modelMatrix = m;
}

// Corners go (-x,-z), (+x,-z), (+x,+z), (-x,+z). A width of 4 spans x from -2 to 2. Indices 0,1,2
// and 2,3,0 make the two triangles, and a textureRepeat of 3 makes the texcoords run from 0 to 3.
GeometryData Geometry::createPlaneGeometry(float width, float depth, float textureRepeat) {
    const float hw = width / 2.0f;
    const float hd = depth / 2.0f;
    GeometryData data;
    data.positions = {{-hw, 0.0f, -hd}, {hw, 0.0f, -hd}, {hw, 0.0f, hd}, {-hw, 0.0f, hd}};
    data.normals.assign(4, UP);
    data.uvs = {{0.0f, 0.0f}, {textureRepeat, 0.0f}, {textureRepeat, textureRepeat},
                {0.0f, textureRepeat}};
    data.indices = {0, 1, 2, 2, 3, 0};
    return data;
}

// Vertices go row by row along z, with x varying fastest. For segmentsX = 2 and segmentsZ = 1
// there are 3 x 2 = 6 vertices and rowLength is 3. Cell (k 0, l 0) has a = 0, b = 1, c = 3 and e =
// 4, and gives triangles (0,3,1) and (1,3,4). Two cells give 12 indices.
GeometryData Geometry::createSubdividedPlaneGeometry(float width, float depth, uint32_t segmentsX,
                                                     uint32_t segmentsZ) {
    GeometryData data;
    if (segmentsX == 0 || segmentsZ == 0) {
        return data; // no cells: an empty mesh rather than a division by zero
    }
    // The product is taken in size_t, so it does not multiply in 32 bits.
    const size_t vertexCount = size_t(segmentsX + 1) * (segmentsZ + 1);
    data.positions.reserve(vertexCount);
    data.normals.reserve(vertexCount);
    data.uvs.reserve(vertexCount);
    for (uint32_t i = 0; i <= segmentsZ; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(segmentsZ);
        for (uint32_t j = 0; j <= segmentsX; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segmentsX);
            data.positions.emplace_back(width * u - width / 2.0f, 0.0f, depth * v - depth / 2.0f);
            data.normals.push_back(UP);
            data.uvs.emplace_back(u, v);
        }
    }

    data.indices.reserve(size_t(segmentsX) * segmentsZ * 6);
    const uint32_t rowLength = segmentsX + 1;
    for (uint32_t k = 0; k < segmentsZ; ++k) {
        for (uint32_t l = 0; l < segmentsX; ++l) {
            const uint32_t a = k * rowLength + l;
            const uint32_t b = a + 1;
            const uint32_t c = (k + 1) * rowLength + l;
            const uint32_t e = c + 1;
            data.indices.insert(data.indices.end(), {a, c, b, b, c, e});
        }
    }
    return data;
}

// side is perpendicular to the direction and to z, and second is perpendicular to both, so the two
// quads cross at right angles. For start (0,0,0) and end (0,1,0), side is (1,0,0) and second is
// (0,0,1): vertices 0..3 lie at plus or minus x and vertices 4..7 at plus or minus z.
GeometryData Geometry::createBranchGeometry(glm::vec3 start, glm::vec3 end, float radius) {
    const glm::vec3 dir = glm::normalize(end - start);
    const glm::vec3 side = glm::normalize(glm::cross(dir, AXIS_Z));
    const glm::vec3 second = glm::normalize(glm::cross(side, dir));

    GeometryData data;
    data.positions = {
        start + side * radius,   start - side * radius,   end + side * radius,   end - side * radius,
        start + second * radius, start - second * radius, end + second * radius, end - second * radius,
    };
    // All eight vertices share the up normal and texcoord (0,0). This keeps one entry per
    // position, as GeometryData requires.
    data.normals.assign(data.positions.size(), UP);
    data.uvs.assign(data.positions.size(), glm::vec2(0.0f));
    data.indices = {
        0, 1, 2, 2, 1, 3, // quad along `side`
        4, 5, 6, 6, 5, 7, // quad along `second`
        0, 4, 2, 2, 4, 6, // long face between +side and +second
        1, 5, 3, 3, 5, 7, // long face between -side and -second
        0, 1, 4, 4, 1, 5, // end face at start
        2, 3, 6, 6, 3, 7, // end face at end
    };
    return data;
}
