// Model import: the node walk, the vertex data that reaches the GPU, the
// material choice and the failure paths. The model files are written by the
// tests themselves, next to the test executable.
#include "GLTestContext.h"

#include "Geometry.h"
#include "Material.h"
#include "ModelLoader.h"
#include "Shader.h"
#include "TestFiles.h"
#include "Texture.h"
#include "TextureMaterial.h"

#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using gltest::GLTest;
using gltest::RenderTarget;

namespace fs = std::filesystem;

namespace {

// A relative directory. The fixture switches the working directory to the build folder, so these
// relative paths resolve there both when files are written and when ModelLoader opens them.
const char* const MODEL_DIR = "model_loader_test_files";

// ------------------------------------------------------------ file writers

std::string base64(const std::vector<uint8_t>& bytes) {
    // The standard base64 alphabet; the glTF writer embeds its binary buffer in a data URI with
    // it.
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of three bytes becomes four characters, so 4 bytes give 8 characters, ending in
    // "==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero, and the matching characters are replaced by '='
        // padding below.
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// Writes below the build folder; returns the relative path.
std::string writeText(const std::string& relativePath, const std::string& text) {
    writeFileAtomically(fs::path(FOREST_BINARY_DIR) / relativePath, text);
    // The relative path is returned so callers can hand it straight to ModelLoader while the
    // working directory is the build folder.
    return relativePath;
}

// A glTF 2.0 file with one embedded buffer, built primitive by primitive.
class GltfWriter {
public:
    struct Primitive {
        std::vector<float> positions; // xyz
        std::vector<uint32_t> indices;
        std::vector<float> colors; // rgba, optional
        // -1 leaves the primitive without a material entry.
        int material = -1;
    };

    // Returns the mesh number.
    int addMesh(const std::vector<Primitive>& primitives) {
        std::ostringstream mesh;
        mesh << "{\"primitives\":[";
        for (size_t p = 0; p < primitives.size(); ++p) {
            const Primitive& prim = primitives[p];
            // Each primitive's positions, optional colours and indices become accessors in the one
            // shared buffer; the mesh JSON refers to them by accessor number.
            mesh << (p ? "," : "") << "{\"attributes\":{\"POSITION\":" << addPositions(prim.positions);
            if (!prim.colors.empty()) {
                mesh << ",\"COLOR_0\":" << addAccessor(prim.colors, 5126, "VEC4", prim.colors.size() / 4);
            }
            mesh << "},\"indices\":" << addAccessor(prim.indices, 5125, "SCALAR", prim.indices.size());
            if (prim.material >= 0) mesh << ",\"material\":" << prim.material;
            mesh << "}";
        }
        mesh << "]}";
        meshes.push_back(mesh.str());
        // The returned number is what a node's "mesh" member refers to.
        return int(meshes.size()) - 1;
    }

    // Nodes are numbered in the order they are added; node 0 is the scene's only root, so any
    // other node is reached only as some node's child.
    void addNode(const std::string& json) { nodes.push_back(json); }
    // Raw top-level JSON members, such as "materials", "textures" and "images", added to the file
    // as they are.
    void setMaterials(const std::string& json) { extra = json; }

    std::string write(const std::string& relativePath) const {
        std::ostringstream out;
        out << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],";
        out << "\"nodes\":[" << join(nodes) << "],\"meshes\":[" << join(meshes) << "],";
        // The declared length covers the whole buffer, padding included.
        out << "\"buffers\":[{\"byteLength\":" << data.size()
            << ",\"uri\":\"data:application/octet-stream;base64," << base64(data) << "\"}],";
        out << "\"bufferViews\":[" << join(views) << "],\"accessors\":[" << join(accessors) << "]";
        if (!extra.empty()) out << "," << extra;
        out << "}";
        return writeText(relativePath, out.str());
    }

private:
    static std::string join(const std::vector<std::string>& parts) {
        std::string s;
        for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
        return s;
    }

    template <typename T>
    int addAccessor(const std::vector<T>& values, int componentType, const char* type, size_t count,
                    const std::string& bounds = "") {
        // Values are appended at the buffer's current end and then padded to a multiple of 4
        // bytes, so the next view starts aligned. The view's byteLength leaves the padding out.
        const size_t offset = data.size();
        data.resize(offset + values.size() * sizeof(T));
        std::memcpy(data.data() + offset, values.data(), values.size() * sizeof(T));
        while (data.size() % 4) data.push_back(0);
        std::ostringstream view, accessor;
        view << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << values.size() * sizeof(T) << "}";
        views.push_back(view.str());
        // count is the number of elements (vertices for "VEC3", colours for "VEC4"), so callers
        // divide the float count by 3 or 4.
        accessor << "{\"bufferView\":" << views.size() - 1 << ",\"componentType\":" << componentType
                 << ",\"count\":" << count << ",\"type\":\"" << type << "\"" << bounds << "}";
        accessors.push_back(accessor.str());
        return int(accessors.size()) - 1;
    }

    int addPositions(const std::vector<float>& xyz) {
        // The ±1e30 start lets the first point set both bounds.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = 0; i < xyz.size(); i += 3) {
            const glm::vec3 p(xyz[i], xyz[i + 1], xyz[i + 2]);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        std::ostringstream bounds;
        // glTF requires POSITION accessors to carry their min and max.
        bounds << ",\"min\":[" << lo.x << "," << lo.y << "," << lo.z << "],\"max\":[" << hi.x << "," << hi.y
               << "," << hi.z << "]";
        return addAccessor(xyz, 5126, "VEC3", xyz.size() / 3, bounds.str());
    }

    std::vector<uint8_t> data;
    std::vector<std::string> views, accessors, meshes, nodes;
    std::string extra;
};

// `triangles` small triangles side by side, starting at x = `x`.
GltfWriter::Primitive strip(float x, int triangles) {
    // Triangle t has corners (left, 0), (left + 0.1, 0) and (left, 0.1) at z 0, with left = x +
    // 0.1·t. Its indices are 3t to 3t + 2, so no vertex is shared; strip(-0.5, 2), for example,
    // starts triangles at x -0.5 and -0.4.
    GltfWriter::Primitive prim;
    for (int t = 0; t < triangles; ++t) {
        const float left = x + 0.1f * float(t);
        prim.positions.insert(prim.positions.end(), {left, 0, 0, left + 0.1f, 0, 0, left, 0.1f, 0});
        prim.indices.insert(prim.indices.end(), {uint32_t(3 * t), uint32_t(3 * t + 1), uint32_t(3 * t + 2)});
    }
    return prim;
}


// A 4x4 DXT1 file of one colour block.
std::string writeDxt1(const std::string& relativePath) {
    return writeText(relativePath, redDxt1DdsBytes());
}

// ------------------------------------------------------------ GL read-back

template <typename T>
std::vector<T> readBuffer(GLenum target, GLuint buffer) {
    GLint size = 0;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    // The element count comes from the buffer's byte size; the data is fetched only when the
    // buffer is not empty, and the binding is cleared afterwards.
    std::vector<T> values(size_t(size) / sizeof(T));
    if (size > 0) glGetBufferSubData(target, 0, size, values.data());
    glBindBuffer(target, 0);
    return values;
}

std::vector<glm::vec3> positionsOf(const Geometry& g) { return readBuffer<glm::vec3>(GL_ARRAY_BUFFER, g.getPositionVbo()); }
std::vector<glm::vec3> normalsOf(const Geometry& g) { return readBuffer<glm::vec3>(GL_ARRAY_BUFFER, g.getNormalVbo()); }
std::vector<glm::vec2> uvsOf(const Geometry& g) { return readBuffer<glm::vec2>(GL_ARRAY_BUFFER, g.getUvVbo()); }
// Read as vec3 because the loader keeps only the rgb of each colour, as the colour test checks.
std::vector<glm::vec3> colorsOf(const Geometry& g) { return readBuffer<glm::vec3>(GL_ARRAY_BUFFER, g.getColorVbo()); }
std::vector<uint32_t> indicesOf(const Geometry& g) {
    // The element buffer binding is vertex-array state: read it through a
    // throw-away array so that no mesh's array is disturbed.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    std::vector<uint32_t> values = readBuffer<uint32_t>(GL_ELEMENT_ARRAY_BUFFER, g.getEbo());
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    return values;
}

// Only the per-instance matrix at location 3 moves a vertex, so drawing with an identity instance
// puts positions straight into clip space.
const char* const FLAT_VERT = R"(#version 410 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 instanceMatrix;
void main() { gl_Position = instanceMatrix * vec4(position, 1.0); }
)";
// Every fragment gets the material's coefficients, green (0, 1, 0) for the fixture's material, so
// the pixel checks look at the green channel.
const char* const FLAT_FRAG = R"(#version 410 core
uniform vec3 materialCoefficients;
out vec4 color;
void main() { color = vec4(materialCoefficients, 1.0); }
)";

class ModelLoaderGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Without a context from the base fixture, building shaders would fail, so the setup stops
        // here.
        if (HasFatalFailure()) return;
        // Assimp opens model paths relative to the working directory; the
        // framework finds textures and shaders from the executable's.
        previousDir = fs::current_path();
        fs::current_path(FOREST_BINARY_DIR);
        const std::string vert = writeText(std::string(MODEL_DIR) + "/flat.vert", FLAT_VERT);
        const std::string frag = writeText(std::string(MODEL_DIR) + "/flat.frag", FLAT_FRAG);
        // Whatever the shader build prints is captured and thrown away.
        testing::internal::CaptureStdout();
        flat = std::make_shared<Material>(std::make_shared<Shader>(vert, frag), glm::vec3(0, 1, 0), 2.0f);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // The material and its shader are released before the working directory is restored and
        // before the base fixture's teardown.
        flat.reset();
        fs::current_path(previousDir);
        GLTest::TearDown();
    }

    // The fallback materials draw with the scene's texture program.
    static bool sceneShadersPresent() {
        // Tests that rely on the loader's fallback materials skip when these files are absent.
        return fs::exists(fs::path(FOREST_SOURCE_DIR) / "assets/shaders/texture.vert") &&
               fs::exists(fs::path(FOREST_SOURCE_DIR) / "assets/shaders/texture.frag");
    }

    fs::path previousDir;
    std::shared_ptr<Material> flat;
};

// --------------------------------------------------------------- node walk

TEST_F(ModelLoaderGL, WalksNodesDepthFirstWithoutTheirTransforms) {
    GltfWriter gltf;
    // The root node's mesh has two primitives (1 and 2 triangles), and its child's mesh has one
    // with 3, so a depth-first walk yields index counts 3, 6 and 9 in that order.
    const int rootMesh = gltf.addMesh({strip(-0.9f, 1), strip(-0.5f, 2)});
    const int childMesh = gltf.addMesh({strip(0.2f, 3)});
    gltf.addNode("{\"mesh\":" + std::to_string(rootMesh) + ",\"children\":[1]}");
    gltf.addNode("{\"mesh\":" + std::to_string(childMesh) + ",\"translation\":[0,-0.8,0]}");
    const std::string path = gltf.write(std::string(MODEL_DIR) + "/tree/walk.gltf");

    // Each geometry gets this matrix as its model matrix, whatever its node's transform.
    const glm::mat4 start = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -1));
    testing::internal::CaptureStdout();
    ModelLoader loader(path, flat, start);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Read shader"), std::string::npos)
        << "a given material must not make shaders";

    const auto& meshes = loader.getGeometries();
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(meshes[0]->getIndexCount(), 3);
    EXPECT_EQ(meshes[1]->getIndexCount(), 6);
    EXPECT_EQ(meshes[2]->getIndexCount(), 9);
    for (const auto& mesh : meshes) {
        EXPECT_EQ(mesh->getMaterial(), flat);
        EXPECT_EQ(mesh->getModelMatrix(), start);
    }
    // The directory is the model path without its file name.
    EXPECT_EQ(loader.getDirectory(), std::string(MODEL_DIR) + "/tree");

    // The child's node translation is not applied: its triangles stay at y 0..0.1.
    for (const glm::vec3& p : positionsOf(*meshes[2])) {
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 0.1f + 1e-6f);
    }
    RenderTarget target(64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // FLAT_VERT ignores the model matrix, so the start transform has no effect on where the
    // triangles land.
    meshes[2]->drawInstanced({glm::mat4(1.0f)});
    EXPECT_GT(target.pixel(39, 33).g, 200); // x 0.22, y 0.03
    EXPECT_EQ(target.pixel(39, 6).g, 0);    // where the node transform would have put it
}

TEST_F(ModelLoaderGL, MoveAssignmentAndSetTransform) {
    GltfWriter gltf;
    gltf.addNode("{\"mesh\":" + std::to_string(gltf.addMesh({strip(0, 1), strip(0.5f, 1)})) + "}");
    const std::string path = gltf.write(std::string(MODEL_DIR) + "/two.gltf");

    const glm::mat4 start = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // A default-constructed loader has no geometries; the test expects setTransform and
    // drawInstance on it to do nothing harmful.
    ModelLoader held; // as the scene holds its loaders: empty first, then replaced
    EXPECT_TRUE(held.getGeometries().empty());
    held.setTransform(start); // an empty loader ignores it
    held.drawInstance({glm::mat4(1.0f)});

    // Move assignment from a temporary replaces the empty loader's contents.
    held = ModelLoader(path, flat, start);
    ASSERT_EQ(held.getGeometries().size(), 2u);
    EXPECT_EQ(held.getMaterial(), flat);
    EXPECT_EQ(held.getTransform(), start);
    EXPECT_EQ(held.getDirectory(), MODEL_DIR);

    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    held.setTransform(moved);
    for (const auto& mesh : held.getGeometries()) EXPECT_EQ(mesh->getModelMatrix(), moved);
    // setTransform moves each geometry's model matrix but leaves the loader's own reported
    // transform at the construction value.
    EXPECT_EQ(held.getTransform(), start);
}

// ------------------------------------------------------------- vertex data

TEST_F(ModelLoaderGL, MissingNormalsAreSmoothedAndMissingTexcoordsAreZero) {
    // Two triangles folded along the x axis: one faces +z, one faces +y.
    const std::string path = writeText(std::string(MODEL_DIR) + "/fold.obj",
                                       "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                                       "f 1 2 3\nf 1 4 2\n");
    // Face 1 2 3 lies in the z = 0 plane and faces +z; face 1 4 2 lies in y = 0, and (0,0,1) ×
    // (1,0,0) = (0,1,0), so it faces +y. The two vertices on the x axis belong to both faces and
    // get the average, normalize(0, 1, 1).
    ModelLoader loader(path, flat, glm::mat4(1.0f));
    ASSERT_EQ(loader.getGeometries().size(), 1u);
    const Geometry& mesh = *loader.getGeometries()[0];
    const auto positions = positionsOf(mesh);
    const auto normals = normalsOf(mesh);
    const auto uvs = uvsOf(mesh);
    ASSERT_EQ(normals.size(), positions.size());
    ASSERT_EQ(uvs.size(), positions.size());
    // A model without colours has no colour buffer, shown by the id 0.
    EXPECT_EQ(mesh.getColorVbo(), 0u);

    const glm::vec3 shared = glm::normalize(glm::vec3(0, 1, 1));
    for (size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-4f);
        const glm::vec3& p = positions[i];
        // Only (0, 1, 0) has y > 0.5, and it belongs to the +z face alone; only (0, 0, 1) has z >
        // 0.5, and it belongs to the +y face alone.
        const glm::vec3 expected = p.y > 0.5f ? glm::vec3(0, 0, 1) : p.z > 0.5f ? glm::vec3(0, 1, 0) : shared;
        EXPECT_NEAR(glm::distance(normals[i], expected), 0.0f, 1e-4f);
        EXPECT_EQ(uvs[i], glm::vec2(0));
    }
}

TEST_F(ModelLoaderGL, TexcoordsAreFlippedAndColoursLoseTheirAlpha) {
    const std::string obj = writeText(std::string(MODEL_DIR) + "/uv.obj",
                                      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.125\nvt 1 0\nvt 0 1\n"
                                      "f 1/1 2/2 3/3\n");
    ModelLoader flipped(obj, flat, glm::mat4(1.0f));
    ASSERT_EQ(flipped.getGeometries().size(), 1u);
    const auto uvs = uvsOf(*flipped.getGeometries()[0]);
    ASSERT_EQ(uvs.size(), 3u);
    // v becomes 1 - v: 0.125 → 0.875, 0 → 1 and 1 → 0, while u is unchanged.
    EXPECT_EQ(uvs[0], glm::vec2(0.25f, 0.875f));
    EXPECT_EQ(uvs[1], glm::vec2(1, 1));
    EXPECT_EQ(uvs[2], glm::vec2(0, 0));

    GltfWriter gltf;
    GltfWriter::Primitive prim = strip(0, 1);
    // RGBA with alphas 0.5, 0.25 and 1; each comes back as a plain rgb triple.
    prim.colors = {1, 0, 0, 0.5f, 0, 1, 0, 0.25f, 0, 0, 1, 1};
    gltf.addNode("{\"mesh\":" + std::to_string(gltf.addMesh({prim})) + "}");
    ModelLoader coloured(gltf.write(std::string(MODEL_DIR) + "/colours.gltf"), flat, glm::mat4(1.0f));
    ASSERT_EQ(coloured.getGeometries().size(), 1u);
    const Geometry& mesh = *coloured.getGeometries()[0];
    ASSERT_NE(mesh.getColorVbo(), 0u);
    const auto colours = colorsOf(mesh);
    ASSERT_EQ(colours.size(), positionsOf(mesh).size());
    EXPECT_EQ(colours, (std::vector<glm::vec3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

// ---------------------------------------------------------------- failures

TEST_F(ModelLoaderGL, UnreadableFilesLeaveAnEmptyLoaderAndAMessage) {
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", std::string(MODEL_DIR) + "/nothing/here.gltf"},
        {"garbage glTF", writeText(std::string(MODEL_DIR) + "/garbage.gltf", "{ this is not json")},
        {"unknown format", writeText(std::string(MODEL_DIR) + "/noise.xyz123", std::string(64, '\x01'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        ModelLoader loader(c.path, flat, glm::mat4(1.0f));
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 is a starts-with test.
        EXPECT_EQ(err.rfind("ERROR::ASSIMP::", 0), 0u) << err;
        // Longer than the bare prefix and its newline, so some reason from the importer follows
        // the prefix.
        EXPECT_GT(err.size(), std::string("ERROR::ASSIMP::\n").size()) << "the importer's reason is missing";
        EXPECT_EQ(err.back(), '\n');
        EXPECT_TRUE(loader.getGeometries().empty());
        // Drawing an empty loader must not fail or stop the test.
        loader.drawInstance({glm::mat4(1.0f)}); // and the run goes on
        loader.draw();
    }
}

// However a file's bad indices reach us, none may reach the GPU; a format
// that passes them on (PLY) is refused before Assimp's own normal
// generation would read past the vertices.
TEST_F(ModelLoaderGL, IndicesPastTheVerticesNeverReachTheGpu) {
    GltfWriter gltf;
    GltfWriter::Primitive prim = strip(0, 2);
    // Index 4 is the second triangle's middle corner; 99 points far past the strip's 6 vertices.
    prim.indices[4] = 99;
    gltf.addNode("{\"mesh\":" + std::to_string(gltf.addMesh({prim})) + "}");
    const struct {
        const char* name;
        std::string path;
        bool refused;
    } cases[] = {
        {"glTF", gltf.write(std::string(MODEL_DIR) + "/bad_indices.gltf"), false},
        {"OBJ", writeText(std::string(MODEL_DIR) + "/bad_indices.obj",
                          "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n"), true},
        {"PLY", writeText(std::string(MODEL_DIR) + "/bad_indices.ply",
                          "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                          "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n"
                          "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 7\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        ModelLoader loader(c.path, flat, glm::mat4(1.0f));
        const std::string err = testing::internal::GetCapturedStderr();
        // glTF is not refused, so its loader may keep meshes; the loop below still requires every
        // kept index to be below that mesh's vertex count. The OBJ face "1 2 9" and the PLY face
        // "0 1 7" each name a vertex past the 3 they have.
        if (c.refused) {
            EXPECT_EQ(err.rfind("ERROR::ASSIMP::", 0), 0u) << err;
            EXPECT_TRUE(loader.getGeometries().empty());
        }
        for (const auto& mesh : loader.getGeometries()) {
            const size_t vertexCount = positionsOf(*mesh).size();
            for (uint32_t index : indicesOf(*mesh)) EXPECT_LT(index, vertexCount);
        }
    }
}

// A scene as an importer might hand it over: the face that points past the
// mesh's vertices is dropped, the good ones pass unchanged.
TEST_F(ModelLoaderGL, ProcessMeshDropsFacesPastTheVertexList) {
    aiScene scene;
    scene.mNumMaterials = 1;
    // The arrays are made with new and new[], because the destructors of aiScene, aiMesh and
    // aiFace delete them when the scene leaves scope.
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial()};
    aiMesh* mesh = new aiMesh();
    mesh->mName = "broken";
    mesh->mNumVertices = 4;
    mesh->mVertices = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // The middle face names vertex 4 of a 4-vertex list (valid 0 to 3), so only it is dropped,
    // leaving 0 1 2 2 1 3.
    const unsigned int faces[3][3] = {{0, 1, 2}, {2, 1, 4}, {2, 1, 3}};
    mesh->mNumFaces = 3;
    mesh->mFaces = new aiFace[3];
    for (int f = 0; f < 3; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned int[3]{faces[f][0], faces[f][1], faces[f][2]};
    }
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh*[1]{mesh};

    testing::internal::CaptureStderr();
    // A loader for a missing file just provides an object to call processMesh on; its import error
    // is captured and discarded so it does not mix with processMesh's own message.
    ModelLoader loader(std::string(MODEL_DIR) + "/absent.gltf", flat, glm::mat4(1.0f));
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    std::shared_ptr<Geometry> geometry = loader.processMesh(mesh, &scene);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(geometry);
    EXPECT_EQ(indicesOf(*geometry), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    // The message names the mesh the face was dropped from.
    EXPECT_NE(err.find("broken"), std::string::npos) << err;
    // The hand-built mesh has no normals, and processMesh gives each of its 4 vertices a zero
    // normal instead of smoothing them.
    EXPECT_EQ(normalsOf(*geometry), std::vector<glm::vec3>(4, glm::vec3(0)));
}

// ---------------------------------------------------------- file materials

TEST_F(ModelLoaderGL, WithoutAMaterialEachMeshGetsOneFromTheFile) {
    if (!sceneShadersPresent()) GTEST_SKIP() << "the scene's texture shader is not in assets/shaders yet";

    // A diffuse texture: textured material, path beside the model.
    const std::string dir = std::string(MODEL_DIR) + "/tree";
    writeDxt1(dir + "/bark.dds");
    GltfWriter textured;
    GltfWriter::Primitive a = strip(0, 1), b = strip(0.5f, 1);
    // Both primitives name the same file material 0.
    a.material = b.material = 0;
    textured.addNode("{\"mesh\":" + std::to_string(textured.addMesh({a, b})) + "}");
    // The image path is relative, so the texture is found beside the model in the tree directory.
    textured.setMaterials("\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
                          "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"bark.dds\"}]");
    testing::internal::CaptureStdout();
    // With no material given, each mesh's material comes from the file.
    ModelLoader tree(textured.write(dir + "/model.gltf"), nullptr, glm::mat4(1.0f));
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(tree.getGeometries().size(), 2u);
    for (const auto& mesh : tree.getGeometries()) {
        auto* material = dynamic_cast<TextureMaterial*>(mesh->getMaterial().get());
        ASSERT_NE(material, nullptr);
        // The captured output is shown if the texture failed to load.
        ASSERT_TRUE(material->getTexture()->isValid()) << out;
        EXPECT_EQ(material->getMaterialCoefficients(), glm::vec3(1));
        EXPECT_EQ(material->getSpecularAlpha(), 1.0f);
    }
    // Meshes sharing a file material still get their own.
    EXPECT_NE(tree.getGeometries()[0]->getMaterial(), tree.getGeometries()[1]->getMaterial());
    EXPECT_NE(tree.getGeometries()[0]->getMaterial()->getShader(),
              tree.getGeometries()[1]->getMaterial()->getShader());

    // A diffuse colour: plain material with that colour as coefficients.
    writeText(std::string(MODEL_DIR) + "/coloured.mtl", "newmtl paint\nKd 0.25 0.5 0.75\n");
    const std::string obj = writeText(std::string(MODEL_DIR) + "/coloured.obj",
                                      "mtllib coloured.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
    testing::internal::CaptureStdout();
    ModelLoader painted(obj, nullptr, glm::mat4(1.0f));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(painted.getGeometries().size(), 1u);
    const Material* paint = painted.getGeometries()[0]->getMaterial().get();
    EXPECT_EQ(dynamic_cast<const TextureMaterial*>(paint), nullptr);
    EXPECT_EQ(paint->getMaterialCoefficients(), glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(paint->getSpecularAlpha(), 1.0f);
}

TEST_F(ModelLoaderGL, FileMaterialWithoutTextureOrColourIsRed) {
    if (!sceneShadersPresent()) GTEST_SKIP() << "the scene's texture shader is not in assets/shaders yet";
    aiScene scene;
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial()};
    aiMesh* mesh = new aiMesh();
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh*[1]{mesh};

    // processMesh is called on a default-constructed loader with a material that has neither
    // texture nor colour.
    ModelLoader loader;
    testing::internal::CaptureStdout();
    std::shared_ptr<Geometry> geometry = loader.processMesh(mesh, &scene);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(geometry);
    // Such a material falls back to red coefficients.
    EXPECT_EQ(geometry->getMaterial()->getMaterialCoefficients(), glm::vec3(1, 0, 0));
}

// ------------------------------------------------------ the game's models

// Every model under assets/obj imports cleanly: no message, at least one
// mesh, indices within their vertices, unit normals, one texcoord per vertex.
TEST_F(ModelLoaderGL, EveryProjectModelImportsCleanly) {
    const fs::path root = fs::path(FOREST_SOURCE_DIR) / "assets" / "obj";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::vector<fs::path> models;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        // Only these four extensions count as models.
        if (ext == ".gltf" || ext == ".glb" || ext == ".obj" || ext == ".fbx") models.push_back(entry.path());
    }
    // Sorted so models are imported in a stable order, whatever order the directory listing gives.
    std::sort(models.begin(), models.end());
    ASSERT_FALSE(models.empty()) << "no models under " << root;

    for (const fs::path& model : models) {
        SCOPED_TRACE(model.string());
        testing::internal::CaptureStderr();
        ModelLoader loader(model.string(), flat, glm::mat4(1.0f));
        // A clean import prints nothing at all to stderr.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_FALSE(loader.getGeometries().empty());
        for (const auto& mesh : loader.getGeometries()) {
            const auto positions = positionsOf(*mesh);
            const auto normals = normalsOf(*mesh);
            ASSERT_FALSE(positions.empty());
            EXPECT_EQ(normals.size(), positions.size());
            EXPECT_EQ(uvsOf(*mesh).size(), positions.size());
            EXPECT_GT(mesh->getIndexCount(), 0);
            EXPECT_EQ(mesh->getIndexCount() % 3, 0);
            for (uint32_t index : indicesOf(*mesh)) ASSERT_LT(index, positions.size());
            size_t badNormals = 0;
            // Each normal whose length is more than 1e-3 away from 1 adds one to the count.
            for (const glm::vec3& n : normals) badNormals += std::abs(glm::length(n) - 1.0f) > 1e-3f;
            EXPECT_EQ(badNormals, 0u);
        }
    }
}

} // namespace
