// Mesh data, the procedural builders, the GPU mesh's draws and the materials.
#include "GLTestContext.h"

#include "Geometry.h"
#include "GlmExpectations.h"
#include "GeometryData.h"
#include "LSystem.h"
#include "Material.h"
#include "Shader.h"
#include "ShaderInterface.h"
#include "TestFiles.h"
#include "Texture.h"
#include "TextureMaterial.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using gltest::GLTest;
using gltest::RenderTarget;

namespace {

// ---------------------------------------------------------------- builders

TEST(GeometryBuilders, PlaneIsOneClockwiseQuadWithRepeatedTexcoords) {
    // The plane is 20 by 20 with a repeat of 40, so the corners sit at ±10 on x and z and the
    // texcoords run from 0 to 40; the two triangles 0,1,2 and 2,3,0 share the diagonal from corner
    // 0 to corner 2, every normal points up, and no colours are made.
    const GeometryData plane = Geometry::createPlaneGeometry(20, 20, 40);
    const std::vector<glm::vec3> positions = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    const std::vector<glm::vec2> uvs = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    EXPECT_EQ(plane.positions, positions);
    EXPECT_EQ(plane.uvs, uvs);
    EXPECT_EQ(plane.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(plane.normals, std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)));
    EXPECT_TRUE(plane.colors.empty());
}

TEST(GeometryBuilders, SubdividedPlaneRowsRunAlongXAndCellsCounterClockwise) {
    // Width 2, depth 4, two segments along x and one along z: (2+1)*(1+1) = 6 vertices with x at
    // -1, 0, 1 and z at -2, 2, and uv = (column/2, row/1). Each of the two cells gives two
    // triangles, so there are 12 indices; cell 0 is 0,3,1 and 1,3,4, and cell 1 is 1,4,2 and
    // 2,4,5.
    const GeometryData grid = Geometry::createSubdividedPlaneGeometry(2, 4, 2, 1);
    const std::vector<glm::vec3> positions = {{-1, 0, -2}, {0, 0, -2}, {1, 0, -2},
                                              {-1, 0, 2},  {0, 0, 2},  {1, 0, 2}};
    const std::vector<glm::vec2> uvs = {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}};
    EXPECT_EQ(grid.positions, positions);
    EXPECT_EQ(grid.uvs, uvs);
    EXPECT_EQ(grid.indices, (std::vector<uint32_t>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}));
    EXPECT_EQ(grid.normals, std::vector<glm::vec3>(6, glm::vec3(0, 1, 0)));
    EXPECT_TRUE(grid.colors.empty());

    // Seen from +y the first triangle turns counter-clockwise: its winding
    // normal points up.
    const glm::vec3 n = glm::cross(positions[3] - positions[0], positions[1] - positions[0]);
    // (0,0,4) x (1,0,0) = (0,4,0), so y is 4. A cell whose winding turned the other way would give
    // -4.
    EXPECT_GT(n.y, 0.0f);
}

TEST(GeometryBuilders, PondGridHasItsFullSize) {
    // With 300 by 400 segments there are 301*401 = 120701 vertices and 300*400*6 = 720000 indices.
    // The largest index, 120700, is the last vertex, which sits at the corner (15, 0, 20).
    const GeometryData pond = Geometry::createSubdividedPlaneGeometry(30, 40, 300, 400);
    ASSERT_EQ(pond.positions.size(), 120701u);
    EXPECT_EQ(pond.normals.size(), 120701u);
    EXPECT_EQ(pond.uvs.size(), 120701u);
    EXPECT_EQ(pond.indices.size(), 720000u);
    expectVecNear(pond.positions.front(), {-15, 0, -20});
    expectVecNear(pond.positions.back(), {15, 0, 20});
    EXPECT_EQ(*std::max_element(pond.indices.begin(), pond.indices.end()), 120700u);
}

TEST(GeometryBuilders, SubdividedPlaneWithoutSegmentsIsEmpty) {
    // Each pair has at least one zero count. With no cells the builder makes no vertices at all,
    // not even a single row or column of them.
    for (auto counts : {std::pair<uint32_t, uint32_t>{0, 4}, {4, 0}, {0, 0}}) {
        const GeometryData grid = Geometry::createSubdividedPlaneGeometry(1, 1, counts.first, counts.second);
        EXPECT_TRUE(grid.positions.empty());
        EXPECT_TRUE(grid.indices.empty());
    }
}

TEST(GeometryBuilders, BranchIsTwoCrossedQuadsAroundItsAxis) {
    // A vertical branch of radius 0.03. Vertices 0-3 are offset along ±x and vertices 4-7 along
    // ±z, two at the start and two at the end of each set. The 36 indices form twelve triangles:
    // the two crossed quads (0-3 and 4-7), the two quads that join them (0,4,2,6 and 1,5,3,7) and
    // the two that close the start and the end (0,1,4,5 and 2,3,6,7).
    const GeometryData branch = Geometry::createBranchGeometry({0, 0, 0}, {0, 1, 0}, 0.03f);
    const std::vector<glm::vec3> expected = {{0.03f, 0, 0}, {-0.03f, 0, 0}, {0.03f, 1, 0}, {-0.03f, 1, 0},
                                             {0, 0, 0.03f}, {0, 0, -0.03f}, {0, 1, 0.03f}, {0, 1, -0.03f}};
    ASSERT_EQ(branch.positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectVecNear(branch.positions[i], expected[i]);
    }
    EXPECT_EQ(branch.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7,
                                                     0, 4, 2, 2, 4, 6, 1, 5, 3, 3, 5, 7,
                                                     0, 1, 4, 4, 1, 5, 2, 3, 6, 6, 3, 7}));
    EXPECT_EQ(branch.normals, std::vector<glm::vec3>(8, glm::vec3(0, 1, 0)));
    EXPECT_EQ(branch.uvs, std::vector<glm::vec2>(8, glm::vec2(0)));
    EXPECT_TRUE(branch.colors.empty());
}

TEST(GeometryBuilders, TiltedBranchKeepsItsRadiusPerpendicularToTheAxis) {
    // The axis is tilted and of unit length. For each vertex the offset from its own end, the
    // start for i%4 < 2 and the end otherwise, must have length 0.5 and no part along the axis.
    const glm::vec3 start(1, 2, 3);
    const glm::vec3 end = start + glm::normalize(glm::vec3(1, 1, 0.5f));
    const GeometryData branch = Geometry::createBranchGeometry(start, end, 0.5f);
    const glm::vec3 axis = glm::normalize(end - start);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 base = (i % 4) < 2 ? start : end;
        const glm::vec3 offset = branch.positions[i] - base;
        EXPECT_NEAR(glm::length(offset), 0.5f, 1e-5f);
        EXPECT_NEAR(glm::dot(offset, axis), 0.0f, 1e-5f);
    }
    // The two quads cross at a right angle.
    EXPECT_NEAR(glm::dot(branch.positions[0] - start, branch.positions[4] - start), 0.0f, 1e-5f);
}

// ------------------------------------------------------------------ append

TEST(GeometryDataAppend, ShiftsTheIndicesOfEachAppendedMesh) {
    // Appending into an empty mesh copies every list unchanged, because there are no earlier
    // vertices to shift the indices by.
    const GeometryData branch = Geometry::createBranchGeometry({0, 0, 0}, {0, 1, 0}, 0.03f);
    GeometryData merged;
    merged.append(branch);
    EXPECT_EQ(merged.positions, branch.positions);
    EXPECT_EQ(merged.indices, branch.indices);
    EXPECT_EQ(merged.normals, branch.normals);
    EXPECT_EQ(merged.uvs, branch.uvs);

    // The second copy's indices are moved up by the 8 vertices already there. Its first triangle
    // 0,1,2 turns into 8,9,10 at positions 36-38, and its last index 7 turns into 15.
    merged.append(branch);
    ASSERT_EQ(merged.positions.size(), 16u);
    ASSERT_EQ(merged.indices.size(), 72u);
    EXPECT_EQ(std::vector<uint32_t>(merged.indices.begin() + 36, merged.indices.begin() + 39),
              (std::vector<uint32_t>{8, 9, 10}));
    EXPECT_EQ(merged.indices.back(), 15u);
}

TEST(GeometryDataAppend, ForestBushMergesAllItsBranches) {
    // Each generation turns every F into seven F's, so after four generations there are 7^4 = 2401
    // segments. At 8 vertices and 36 indices per branch that gives 19208 vertices and 86436
    // indices, with the last vertex at index 19207.
    LSystem plant("F", {{'F', "F[+F][-F][&F][^F][\\F][/F]"}}, 4);
    plant.generate();
    plant.interpret(25.0f, 1.0f);
    ASSERT_EQ(plant.getLines().size(), 2401u);

    GeometryData bush;
    for (const auto& segment : plant.getLines()) {
        bush.append(Geometry::createBranchGeometry(segment.first, segment.second, 0.03f));
    }
    EXPECT_EQ(bush.positions.size(), 19208u);
    EXPECT_EQ(bush.normals.size(), 19208u);
    EXPECT_EQ(bush.uvs.size(), 19208u);
    EXPECT_EQ(bush.indices.size(), 86436u);
    EXPECT_EQ(*std::max_element(bush.indices.begin(), bush.indices.end()), 19207u);
    EXPECT_TRUE(bush.colors.empty());
    for (const glm::vec3& p : bush.positions) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

// Colours stay one per vertex or vanish: a partial list would make the GPU
// read past the colour buffer.
TEST(GeometryDataAppend, ColoursSurviveOnlyWhenEveryVertexHasOne) {
    // A mesh that has colours for its 4 vertices is combined with one that has none, in both
    // orders, and also with another coloured copy.
    GeometryData coloured = Geometry::createPlaneGeometry(1, 1, 1);
    coloured.colors.assign(4, glm::vec3(1, 0, 0));
    const GeometryData plain = Geometry::createPlaneGeometry(1, 1, 1);

    GeometryData bothColoured;
    bothColoured.append(coloured);
    bothColoured.append(coloured);
    EXPECT_EQ(bothColoured.colors.size(), 8u);

    GeometryData mixed;
    mixed.append(coloured);
    mixed.append(plain);
    EXPECT_TRUE(mixed.colors.empty());

    GeometryData mixedOtherWay;
    mixedOtherWay.append(plain);
    mixedOtherWay.append(coloured);
    EXPECT_TRUE(mixedOtherWay.colors.empty());
    EXPECT_EQ(mixedOtherWay.positions.size(), 8u);
}

// ------------------------------------------------------------------ GL draws

// Test programs are written next to the test executable, where the asset
// lookup finds them first (and only there).
const char* const SHADER_DIR = "geometry_test_shaders";

// The mat4 at location 3 fills the attribute locations 3 to 6, one column in each, and places
// every copy without a model matrix.
const char* const INSTANCED_VERT = R"(#version 410 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 instanceMatrix;
void main() { gl_Position = instanceMatrix * vec4(position, 1.0); }
)";

const char* const SINGLE_VERT = R"(#version 410 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 modelMatrix;
uniform mat3 normalMatrix;
out vec3 vNormal;
void main() { vNormal = normalMatrix * normal; gl_Position = modelMatrix * vec4(position, 1.0); }
)";

// The fragment colour is the material's coefficients, with specularAlpha as alpha. The green
// material below therefore draws (0,1,0,1) and stays opaque when blending is on.
const char* const FLAT_FRAG = R"(#version 410 core
uniform vec3 materialCoefficients;
uniform float specularAlpha;
out vec4 color;
void main() { color = vec4(materialCoefficients, specularAlpha); }
)";

const char* const SINGLE_FRAG = R"(#version 410 core
in vec3 vNormal;
uniform vec3 materialCoefficients;
uniform float specularAlpha;
uniform sampler2D diffuseTexture;
out vec4 color;
void main() {
    // The normal takes part so that the compiler keeps "normalMatrix".
    color = vec4(materialCoefficients * texture(diffuseTexture, vec2(0.5)).rgb, specularAlpha)
          + vec4(1e-6 * vNormal, 0.0);
}
)";

// The file is written under the build directory, but the function returns the relative name
// "<dir>/<name>" that the shader's asset lookup resolves.
std::string writeShaderFile(const std::string& name, const char* source) {
    writeFileAtomically(std::filesystem::path(FOREST_BINARY_DIR) / SHADER_DIR / name, source);
    return std::string(SHADER_DIR) + "/" + name;
}

std::shared_ptr<Shader> makeShader(const char* vertName, const char* vert, const char* fragName,
                                   const char* frag) {
    return std::make_shared<Shader>(writeShaderFile(vertName, vert), writeShaderFile(fragName, frag));
}

// A square of side 2 * half in the xy plane around the origin.
GeometryData squareData(float half) {
    GeometryData data;
    data.positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    data.normals.assign(4, glm::vec3(0, 0, 1));
    data.uvs.assign(4, glm::vec2(0));
    data.indices = {0, 1, 2, 2, 3, 0};
    return data;
}

// Attribute state belongs to each VAO, so the VAO is bound for the query. It is then unbound so
// that later checks of the current binding still see 0.
GLint attribInt(GLuint vao, GLuint location, GLenum what) {
    GLint value = 0;
    glBindVertexArray(vao);
    glGetVertexAttribiv(location, what, &value);
    glBindVertexArray(0);
    return value;
}

class GeometryGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        instanced = makeShader("instanced.vert", INSTANCED_VERT, "flat.frag", FLAT_FRAG);
        green = std::make_shared<Material>(instanced, glm::vec3(0, 1, 0), 1.0f);
    }
    void TearDown() override {
        green.reset();
        instanced.reset();
        GLTest::TearDown();
    }

    // Only the green channel is tested, because the green material is the only thing these tests
    // draw.
    bool lit(const glm::u8vec4& p) const { return p.g > 200; }

    std::shared_ptr<Shader> instanced;
    std::shared_ptr<Material> green;
};

TEST_F(GeometryGL, InstancedDrawPlacesOneCopyPerMatrix) {
    // Each square has a half size of 0.1 clip units, which is about 3.2 pixels of the 64. The
    // three copies lie on the diagonal.
    RenderTarget target(64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Geometry square(glm::mat4(1.0f), squareData(0.1f), green);
    const std::vector<glm::mat4> matrices = {
        glm::translate(glm::mat4(1.0f), glm::vec3(-0.6f, -0.6f, 0)),
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0)),
        glm::translate(glm::mat4(1.0f), glm::vec3(0.6f, 0.6f, 0)),
    };
    square.drawInstanced(matrices);

    // Clip x -0.6, 0, 0.6 are pixels 12.8, 32, 51.2 of 64.
    EXPECT_TRUE(lit(target.pixel(13, 13)));
    EXPECT_TRUE(lit(target.pixel(32, 32)));
    EXPECT_TRUE(lit(target.pixel(51, 51)));
    // Nothing between the copies, nothing where no matrix put one.
    EXPECT_FALSE(lit(target.pixel(22, 22)));
    EXPECT_FALSE(lit(target.pixel(51, 13)));
    EXPECT_FALSE(lit(target.pixel(13, 51)));

    // After the draw it must leave neither a VAO nor an array buffer bound.
    GLint vao = -1, arrayBuffer = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(arrayBuffer, 0);
}

TEST_F(GeometryGL, InstancedDrawSwitchesBlendingOnAndAnEmptyListDrawsNothing) {
    RenderTarget target(16, 16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Blending is turned off and set to ONE/ZERO before the draw, so the checks below show that
    // drawInstanced itself set it up, even though the list is empty.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);

    Geometry square(glm::mat4(1.0f), squareData(1.0f), green);
    testing::internal::CaptureStderr();
    square.drawInstanced({});
    // A triangle draw with no instances prints nothing to stderr, unlike the line draw in the next
    // test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(lit(target.pixel(8, 8)));

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GeometryGL, LineDrawWarnsAndSkipsWithoutIndicesOrInstances) {
    struct Case {
        const char* name;
        bool withIndices;
        size_t instances;
        const char* message;
    };
    // Each case expects its own warning on stderr. With indices, an empty list gives the first
    // message. Without indices, the second message appears whatever the number of instances.
    const Case cases[] = {
        {"indices, empty list", true, 0, "\xE2\x9A\xA0\xEF\xB8\x8F Keine Instanzen zum Zeichnen vorhanden!\n"},
        {"no indices, empty list", false, 0, "\xE2\x9A\xA0\xEF\xB8\x8F Kein Element zum Zeichnen vorhanden!\n"},
        {"no indices, one instance", false, 1, "\xE2\x9A\xA0\xEF\xB8\x8F Kein Element zum Zeichnen vorhanden!\n"},
    };
    RenderTarget target(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GeometryData data = squareData(1.0f);
        if (!c.withIndices) data.indices.clear();
        Geometry square(glm::mat4(1.0f), data, green);

        testing::internal::CaptureStderr();
        square.drawLinesInstanced(std::vector<glm::mat4>(c.instances, glm::mat4(1.0f)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_FALSE(lit(target.pixel(8, 8)));
    }
}

// Blending is off here so that the last check can show the line draw never turns it on.
TEST_F(GeometryGL, LineDrawPairsIndicesAndLeavesBlendingAlone) {
    RenderTarget target(64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    // Indices 0,1 then 2,3: two horizontal lines at y = -0.5 and y = +0.5.
    GeometryData data;
    data.positions = {{-0.9f, -0.5f, 0}, {0.9f, -0.5f, 0}, {-0.9f, 0.5f, 0}, {0.9f, 0.5f, 0}};
    data.normals.assign(4, glm::vec3(0, 0, 1));
    data.uvs.assign(4, glm::vec2(0));
    // As lines, indices 0,1 and 2,3 make two separate segments. Drawn as triangles, these points
    // would instead cover the middle of the square.
    data.indices = {0, 1, 2, 3};
    Geometry lines(glm::mat4(1.0f), data, green);

    testing::internal::CaptureStderr();
    lines.drawLinesInstanced({glm::mat4(1.0f)});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The forward-compatible context refuses a line width of 2; that error is
    // expected and the lines come out one pixel wide.
    const GLenum lineWidthError = glGetError();
    EXPECT_TRUE(lineWidthError == GL_NO_ERROR || lineWidthError == GL_INVALID_VALUE);

    // y = -0.5 maps to row (−0.5+1)/2*64 = 16 and y = 0.5 to row 48. One row either way is allowed
    // for how the line is rasterised.
    auto columnHasLineNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (lit(target.pixel(x, y + dy))) return true;
        return false;
    };
    EXPECT_TRUE(columnHasLineNear(32, 16));
    EXPECT_TRUE(columnHasLineNear(32, 48));
    EXPECT_FALSE(lit(target.pixel(32, 32))); // not a triangle fill
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// With no colours there is no colour buffer and location 3 stays off. With colours, location 3
// holds them as 3 floats per vertex with divisor 0.
TEST_F(GeometryGL, ColoursSitAtLocationThreeUntilTheFirstInstancedDraw) {
    GeometryData plain = squareData(0.5f);
    GeometryData coloured = plain;
    coloured.colors.assign(4, glm::vec3(1, 0, 1));

    Geometry withoutColours(glm::mat4(1.0f), plain, green);
    EXPECT_EQ(withoutColours.getColorVbo(), 0u);
    EXPECT_EQ(attribInt(withoutColours.getVao(), 3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);

    Geometry withColours(glm::mat4(1.0f), coloured, green);
    ASSERT_NE(withColours.getColorVbo(), 0u);
    const GLuint vao = withColours.getVao();
    EXPECT_EQ(attribInt(vao, 3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribInt(vao, 3, GL_VERTEX_ATTRIB_ARRAY_SIZE), 3);
    EXPECT_EQ(attribInt(vao, 3, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
              static_cast<GLint>(withColours.getColorVbo()));
    EXPECT_EQ(attribInt(vao, 3, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 0);

    RenderTarget target(8, 8);
    withColours.drawInstanced({glm::mat4(1.0f)});
    // After an instanced draw, locations 3-6 hold the instance matrix: 4 floats per column, a
    // stride of 64 bytes (one mat4) and a divisor of 1 so that they advance once per copy.
    for (GLuint location = 3; location <= 6; ++location) {
        SCOPED_TRACE(location);
        EXPECT_EQ(attribInt(vao, location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(attribInt(vao, location, GL_VERTEX_ATTRIB_ARRAY_SIZE), 4);
        EXPECT_EQ(attribInt(vao, location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 64);
        EXPECT_EQ(attribInt(vao, location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 1);
    }
    // The per-vertex attributes are untouched.
    EXPECT_EQ(attribInt(vao, 0, GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 0);
    EXPECT_EQ(attribInt(vao, 2, GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);
}

TEST_F(GeometryGL, ModelMatrixEditsComposeLeftToRight) {
    Geometry square(glm::mat4(1.0f), squareData(0.5f), green);
    const glm::mat4 m = glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4));
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    square.setModelMatrix(m);
    // transform puts t on the left, so the result is t * m and a point is first scaled by m, then
    // moved by t.
    square.transform(t);
    EXPECT_EQ(square.getModelMatrix(), t * m);
    square.resetModelMatrix();
    EXPECT_EQ(square.getModelMatrix(), glm::mat4(1.0f));
}

class SingleDrawGL : public GLTest {
protected:
    // SINGLE_VERT and SINGLE_FRAG declare the normal matrix, the coefficients and the sampler.
    // These tests read each of them back from the program after a draw.
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        shader = makeShader("single.vert", SINGLE_VERT, "single.frag", SINGLE_FRAG);
    }
    void TearDown() override {
        shader.reset();
        GLTest::TearDown();
    }

    // The value read is the one the last draw uploaded. The program keeps it until the next
    // upload.
    glm::mat3 normalMatrix() const {
        glm::mat3 value(0.0f);
        const GLint location = glGetUniformLocation(shader->getProgram(), ShaderInterface::U_NORMAL_MATRIX);
        glGetUniformfv(shader->getProgram(), location, glm::value_ptr(value));
        return value;
    }
    glm::vec3 coefficients() const {
        glm::vec3 value(0.0f);
        const GLint location =
            glGetUniformLocation(shader->getProgram(), ShaderInterface::U_MATERIAL_COEFFICIENTS);
        glGetUniformfv(shader->getProgram(), location, glm::value_ptr(value));
        return value;
    }

    std::shared_ptr<Shader> shader;
};

TEST_F(SingleDrawGL, NormalMatrixUndoesScaleAndIgnoresTranslation) {
    RenderTarget target(8, 8);
    auto material = std::make_shared<Material>(shader, glm::vec3(1), 1.0f);
    Geometry square(glm::mat4(1.0f), squareData(0.5f), material);

    square.draw();
    EXPECT_EQ(normalMatrix(), glm::mat3(1.0f));

    square.draw(glm::translate(glm::mat4(1.0f), glm::vec3(5, -3, 2)));
    EXPECT_EQ(normalMatrix(), glm::mat3(1.0f));

    // The normal matrix is the inverse transpose of the upper 3x3. For a scale of (2, 4, 0.5) that
    // is (0.5, 0.25, 2) on the diagonal, with zeros off it. A translation lives only in the fourth
    // column, so it leaves the identity unchanged.
    square.draw(glm::scale(glm::mat4(1.0f), glm::vec3(2, 4, 0.5f)));
    const glm::mat3 n = normalMatrix();
    EXPECT_FLOAT_EQ(n[0][0], 0.5f);
    EXPECT_FLOAT_EQ(n[1][1], 0.25f);
    EXPECT_FLOAT_EQ(n[2][2], 2.0f);
    EXPECT_FLOAT_EQ(n[1][0] + n[2][0] + n[0][1] + n[2][1] + n[0][2] + n[1][2], 0.0f);
    // draw(m) leaves the mesh's own matrix alone.
    EXPECT_EQ(square.getModelMatrix(), glm::mat4(1.0f));

    GLint vao = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(vao, 0);
}

// Both materials use one program, so the uniform keeps only the value of the last material
// applied.
TEST_F(SingleDrawGL, MaterialsSharingAShaderEachUploadTheirOwnCoefficients) {
    RenderTarget target(8, 8);
    auto first = std::make_shared<Material>(shader, glm::vec3(0.1f, 0.7f, 0.1f), 2.0f);
    auto second = std::make_shared<Material>(shader, glm::vec3(0.1f, 0.1f, 0.1f), 2.0f);
    Geometry a(glm::mat4(1.0f), squareData(0.5f), first);
    Geometry b(glm::mat4(1.0f), squareData(0.5f), second);

    a.draw();
    EXPECT_EQ(coefficients(), glm::vec3(0.1f, 0.7f, 0.1f));
    // The draw with an empty instance list still applies the second material and uploads its
    // coefficients, even though it draws nothing.
    b.drawInstanced({});
    EXPECT_EQ(coefficients(), glm::vec3(0.1f, 0.1f, 0.1f));
}

// Writes a 4x4 pure red DXT1 file next to the test executable.
std::string writeDxt1(const std::string& name) {
    writeFileAtomically(std::filesystem::path(FOREST_BINARY_DIR) / SHADER_DIR / name, redDxt1DdsBytes());
    return std::string(SHADER_DIR) + "/" + name;
}

TEST_F(SingleDrawGL, TextureMaterialBindsUnitZeroAndPlainMaterialLeavesIt) {
    RenderTarget target(8, 8);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto texture = std::make_shared<Texture>(writeDxt1("red.dds"));
    ASSERT_TRUE(texture->isValid());
    auto textured = std::make_shared<TextureMaterial>(shader, glm::vec3(1), 2.0f, texture);
    auto plain = std::make_shared<Material>(shader, glm::vec3(1), 2.0f);
    Geometry a(glm::mat4(1.0f), squareData(1.0f), textured);
    Geometry b(glm::mat4(1.0f), squareData(1.0f), plain);

    // Unit 0 is cleared first, so a later binding of the texture can only come from the draw.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    a.draw();
    GLint bound = 0, sampler = -1;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture->getHandle());
    glGetUniformiv(shader->getProgram(),
                   glGetUniformLocation(shader->getProgram(), ShaderInterface::U_DIFFUSE_TEXTURE), &sampler);
    EXPECT_EQ(sampler, 0);
    // The coefficients are 1 and the texel sampled at the centre is red, so the pixel comes out
    // red.
    const glm::u8vec4 p = target.pixel(4, 4);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 50);

    // Another texture is bound to unit 0. The plain material's draw must leave this binding in
    // place instead of clearing it or putting back the earlier one.
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    b.draw();
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), other);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);
}

} // namespace
