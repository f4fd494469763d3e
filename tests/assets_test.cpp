// The generated asset folder: every file the game names is there and reads
// with the libraries the game uses, each model has the size and orientation
// that the scene's transform for it expects, the textures carry the header
// the texture loader relies on, the sky faces meet without seams, and the
// settings files hold their documented defaults.
#include "DDSReader.h"
#include "INIReader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// Third-party single-file library: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

const fs::path ROOT(FOREST_SOURCE_DIR);

// The game's import flags.
constexpr unsigned IMPORT_FLAGS = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_FlipUVs;

glm::mat4 T(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }
glm::mat4 R(float degrees, const glm::vec3& axis) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis); }
glm::mat4 S(float x, float y, float z) { return glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z)); }
glm::mat4 S(float s) { return S(s, s, s); }
const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// The scene's base matrices for the models.
const glm::mat4 OAK_BASE = R(-90, X) * S(0.05f);
const glm::mat4 MUSHROOM_BASE = S(0.5f);
const glm::mat4 STRAWBERRY_BASE = T(0, 2.2f, 0) * R(-75, X) * S(16.3f);
const glm::mat4 BLUEBERRY_BASE = T(3, 2, 5) * R(-75, X) * S(36.3f);
const glm::mat4 LRRH_BASE = T(115, -1.1f, 62) * R(-90, X) * S(0.3f);
const glm::mat4 PEBBLE_BASE = T(0, 0.75f, 0) * S(1, 0.3f, 2.3f) * R(-80, X) * R(-5, Y);
const glm::mat4 GRASS_BASE = R(-90, X);
const glm::mat4 LOG_BASE = R(-90, X);
// The player's figure as the controller poses it: body centre 0.26 m above
// the ground (capsule radius 0.25 plus half its 0.02 height), facing +z.
const glm::mat4 PLAYER_POSE = T(0, 0.26f, 0) * R(-90, X) * S(0.01f);

struct ImportedModel {
    bool ok = false;
    std::string error;
    std::vector<glm::vec3> positions;  // after the transform, every vertex of every mesh
    size_t triangles = 0;
    bool hasNormals = true;
    bool hasTexCoords = true;
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};
};

// Imports like the game does: node transforms are not applied.
ImportedModel importModel(const std::string& relative, const glm::mat4& transform) {
    ImportedModel model;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((ROOT / relative).string(), IMPORT_FLAGS);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode || scene->mNumMeshes == 0) {
        model.error = importer.GetErrorString();
        return model;
    }
    model.ok = true;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        model.hasNormals = model.hasNormals && mesh->HasNormals();
        model.hasTexCoords = model.hasTexCoords && mesh->HasTextureCoords(0);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            model.triangles += mesh->mFaces[f].mNumIndices == 3 ? 1 : 0;
        }
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            const aiVector3D& v = mesh->mVertices[i];
            glm::vec3 p = glm::vec3(transform * glm::vec4(v.x, v.y, v.z, 1.0f));
            model.positions.push_back(p);
            model.min = glm::min(model.min, p);
            model.max = glm::max(model.max, p);
        }
    }
    return model;
}

std::string describe(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// ------------------------------------------------------------------ models

struct ModelCase {
    const char* path;
    glm::mat4 transform;
    // The bounding box after the transform must lie between these corners:
    // min within [minLow, minHigh] and max within [maxLow, maxHigh], per axis.
    glm::vec3 minLow, minHigh, maxLow, maxHigh;
    size_t maxTriangles;  // drawn instanced every frame on a software renderer
};

const ModelCase MODEL_CASES[] = {
    // An oak about 10 m tall whose trunk stands on the ground at its origin;
    // its crown stays within the 10 m spacing of the forest's grid.
    {"assets/obj/Oak_Tree.obj", OAK_BASE, {-6, -0.5f, -6}, {-2, 0.0f, -2}, {2, 9.0f, 2}, {6, 11.0f, 6}, 1500},
    // A cluster of fly agarics up to half a metre high, standing on the ground.
    {"assets/obj/mushrooms/mushrooms.obj", MUSHROOM_BASE, {-0.6f, -0.05f, -0.6f}, {-0.05f, 0.0f, -0.05f},
     {0.05f, 0.2f, 0.05f}, {0.6f, 0.6f, 0.6f}, 300},
    // A strawberry the size of a football floating at 2.2 m, centred on its placement.
    {"assets/obj/strawberry/scene.gltf", STRAWBERRY_BASE, {-0.4f, 1.8f, -0.4f}, {-0.15f, 2.05f, -0.15f},
     {0.15f, 2.35f, 0.15f}, {0.4f, 2.6f, 0.4f}, 600},
    // A sprig of three blueberries around the base's offset (3, 2, 5), off the ground.
    {"assets/obj/blueberry/scene.gltf", BLUEBERRY_BASE, {1.8f, 1.4f, 4.0f}, {2.9f, 2.0f, 5.0f},
     {3.0f, 2.0f, 5.0f}, {4.2f, 2.6f, 6.0f}, 800},
    // The static figure stands on the pebble bank at (115, 62), soles just above
    // the water (0.1), about 1.6 m tall.
    {"assets/obj/little_red_riding_hood/scene.gltf", LRRH_BASE, {114.3f, -0.02f, 61.3f}, {114.9f, 0.15f, 61.9f},
     {115.1f, 1.55f, 62.1f}, {115.7f, 1.8f, 62.7f}, 2500},
    // The player's figure: soles on the ground under the body's centre, about 1.6 m tall.
    {"assets/obj/littleredridinghood/littleredridinghood.fbx", PLAYER_POSE, {-0.5f, -0.02f, -0.5f},
     {-0.15f, 0.02f, -0.15f}, {0.15f, 1.5f, 0.15f}, {0.5f, 1.7f, 0.5f}, 2500},
    // A pebble bank placed as the scene does (y -0.9): a low mound a few metres
    // wide and over ten metres long, its top just above the water at 0.1.
    {"assets/obj/pebble_beach/scene.gltf", T(0, -0.9f, 0) * PEBBLE_BASE, {-3.0f, -0.6f, -9.0f},
     {-1.0f, -0.1f, -5.0f}, {1.0f, 0.12f, 5.0f}, {3.0f, 0.5f, 9.0f}, 3000},
    // A tuft of tall grass placed at y 0.1: rooted in the ground, up to knee or hip height.
    {"assets/obj/grass_01/scene.gltf", T(0, 0.1f, 0) * GRASS_BASE, {-1.0f, -0.1f, -1.0f}, {-0.2f, 0.1f, -0.2f},
     {0.2f, 0.5f, 0.2f}, {1.0f, 1.5f, 1.0f}, 1000},
    // A log lying at y 0.5: 4 m long along z (yaw 0), 1 m thick, resting on the ground.
    {"assets/obj/wood.glb", T(0, 0.5f, 0) * LOG_BASE, {-0.56f, -0.03f, -2.02f}, {-0.45f, 0.03f, -1.98f},
     {0.45f, 0.97f, 1.98f}, {0.56f, 1.03f, 2.02f}, 400},
};

TEST(ModelAssets, ImportWithTheGameFlagsAndFitTheirTransforms) {
    for (const ModelCase& c : MODEL_CASES) {
        SCOPED_TRACE(c.path);
        ImportedModel model = importModel(c.path, c.transform);
        ASSERT_TRUE(model.ok) << model.error;
        EXPECT_TRUE(model.hasNormals);
        EXPECT_TRUE(model.hasTexCoords);
        EXPECT_GT(model.triangles, 0u);
        EXPECT_LE(model.triangles, c.maxTriangles);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(model.min[axis], c.minLow[axis]) << "axis " << axis << ", min " << describe(model.min);
            EXPECT_LE(model.min[axis], c.minHigh[axis]) << "axis " << axis << ", min " << describe(model.min);
            EXPECT_GE(model.max[axis], c.maxLow[axis]) << "axis " << axis << ", max " << describe(model.max);
            EXPECT_LE(model.max[axis], c.maxHigh[axis]) << "axis " << axis << ", max " << describe(model.max);
        }
    }
}

TEST(ModelAssets, OakTrunkStandsInsideItsCollider) {
    // The tree collider is a 4 x 10 x 4 m box standing on the oak's origin;
    // everything below the crown must be trunk inside it, centred on the origin.
    ImportedModel oak = importModel("assets/obj/Oak_Tree.obj", OAK_BASE);
    ASSERT_TRUE(oak.ok) << oak.error;
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const glm::vec3& p : oak.positions) {
        if (p.y < 3.0f) {
            EXPECT_LT(std::fabs(p.x), 2.0f) << describe(p);
            EXPECT_LT(std::fabs(p.z), 2.0f) << describe(p);
            sum += p;
            ++count;
        }
    }
    ASSERT_GT(count, 0);
    glm::vec3 centre = sum / static_cast<float>(count);
    EXPECT_LT(std::fabs(centre.x), 0.25f);
    EXPECT_LT(std::fabs(centre.z), 0.25f);
}

TEST(ModelAssets, LogFillsItsColliderAtAnyYaw) {
    // The scene places a log by T(x, 0.5, z) * R(yaw, Y) * base and gives it a
    // box of half extents (2, 0.5, 0.5) with the transform entry * R(90, Z).
    const glm::vec3 halfExtents(2.0f, 0.5f, 0.5f);
    for (float yaw : {0.0f, 30.0f, -80.0f, 210.0f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        glm::mat4 entry = T(20, 0.5f, 10) * R(yaw, Y) * LOG_BASE;
        glm::mat4 toBox = glm::inverse(entry * R(90, Z));
        ImportedModel log = importModel("assets/obj/wood.glb", entry);
        ASSERT_TRUE(log.ok) << log.error;
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const glm::vec3& p : log.positions) {
            glm::vec3 local = glm::vec3(toBox * glm::vec4(p, 1.0f));
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], -halfExtents[axis], 0.05f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], halfExtents[axis], 0.05f) << "axis " << axis;
        }
        EXPECT_NEAR(log.min.y, 0.0f, 0.05f);  // resting on the ground
    }
}

TEST(ModelAssets, FiguresFaceTheWayTheyWalk) {
    // With yaw 0 the player walks toward +z, and the static figure by the pond
    // looks toward the water (+z from her place at z 62): the toes of both
    // point to +z, so the soles reach further forward than back.
    const struct {
        const char* path;
        glm::mat4 transform;
        float centreZ;
    } figures[] = {{"assets/obj/littleredridinghood/littleredridinghood.fbx", PLAYER_POSE, 0.0f},
                   {"assets/obj/little_red_riding_hood/scene.gltf", LRRH_BASE, 62.0f}};
    for (const auto& f : figures) {
        SCOPED_TRACE(f.path);
        ImportedModel model = importModel(f.path, f.transform);
        ASSERT_TRUE(model.ok) << model.error;
        float front = -1e30f, back = 1e30f;
        for (const glm::vec3& p : model.positions) {
            if (p.y < model.min.y + 0.04f) {
                front = std::max(front, p.z - f.centreZ);
                back = std::min(back, p.z - f.centreZ);
            }
        }
        EXPECT_GT(front, 0.06f);
        EXPECT_GT(front, -back + 0.02f) << "front " << front << ", back " << back;
    }
}

// ---------------------------------------------------------------- textures

const char* const TEXTURES[] = {"grass.dds",      "Oak_Tree_v1_diffuse.dds", "lrrh_baseColor.dds",
                                "Mushrooms 2.dds", "strawberry.dds",          "blueberry.dds",
                                "pebble.dds",     "tallGrass.dds",           "littleredridinghood.dds",
                                "pond_baseColor.dds", "log.dds"};

uint32_t readU32(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

TEST(TextureAssets, AreDxtBlocksWithTheHeaderTheLoaderReads) {
    const uint32_t DDSD_LINEARSIZE = 0x80000;
    const uint32_t DDPF_FOURCC = 0x4;
    for (const char* name : TEXTURES) {
        SCOPED_TRACE(name);
        const fs::path path = ROOT / "assets/textures" / name;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 128u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DDS ");
        EXPECT_EQ(readU32(bytes, 4), 124u);
        const uint32_t height = readU32(bytes, 12);
        const uint32_t width = readU32(bytes, 16);
        const uint32_t linearSize = readU32(bytes, 20);
        EXPECT_NE(readU32(bytes, 8) & DDSD_LINEARSIZE, 0u);
        EXPECT_EQ(readU32(bytes, 76), 32u);  // pixel format size
        EXPECT_NE(readU32(bytes, 80) & DDPF_FOURCC, 0u);
        const std::string fourCC(bytes.begin() + 84, bytes.begin() + 88);
        ASSERT_TRUE(fourCC == "DXT1" || fourCC == "DXT5") << fourCC;
        for (uint32_t side : {width, height}) {
            EXPECT_TRUE(side >= 256 && side <= 512 && (side & (side - 1)) == 0) << side;
        }
        // The loader uploads the linear-size field's bytes from offset 128 as the top level.
        const uint32_t blockBytes = fourCC == "DXT1" ? 8 : 16;
        EXPECT_EQ(linearSize, (width / 4) * (height / 4) * blockBytes);
        EXPECT_GE(bytes.size(), 128u + linearSize);

        // And the framework's own DDS reader describes it the same way.
        auto description = DDSReader::read(path.string());
        ASSERT_TRUE(description.has_value());
        EXPECT_EQ(description->width, width);
        EXPECT_EQ(description->height, height);
        EXPECT_EQ(description->dataOffset, 128u);
        EXPECT_EQ(DDSReader::blockSize(description->format), blockBytes);
    }
}

// --------------------------------------------------------------------- sky

// The faces in the order the game loads them: +X, -X, +Y, -Y, +Z, -Z.
const char* const SKY_FACES[] = {"right.jpg", "left.jpg", "top.jpg", "bottom.jpg", "front.jpg", "back.jpg"};

struct Face {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    glm::vec3 at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return glm::vec3(p[0], p[1], p[2]);
    }
};

// Decodes like the skybox: stb_image, no vertical flip, three channels.
Face loadFace(const char* name) {
    Face face;
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data =
        stbi_load((ROOT / "assets/images/skybox" / name).string().c_str(), &face.width, &face.height, &channels, 3);
    if (data) {
        face.rgb.assign(data, data + static_cast<size_t>(face.width) * face.height * 3);
        stbi_image_free(data);
    }
    return face;
}

// The direction through texture coordinates (s, t) of a cube-map face, rows
// uploaded top row first (t = 0 at the first row), as OpenGL samples it.
glm::vec3 cubeDirection(int face, float s, float t) {
    float sc = 2 * s - 1, tc = 2 * t - 1;
    switch (face) {
    case 0: return {1, -tc, -sc};
    case 1: return {-1, -tc, sc};
    case 2: return {sc, 1, tc};
    case 3: return {sc, -1, -tc};
    case 4: return {sc, -tc, 1};
    default: return {-sc, -tc, -1};
    }
}

glm::vec3 sampleCube(const std::vector<Face>& faces, const glm::vec3& d) {
    glm::vec3 a = glm::abs(d);
    int face;
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z) {
        ma = a.x, face = d.x > 0 ? 0 : 1, sc = d.x > 0 ? -d.z : d.z, tc = -d.y;
    } else if (a.y >= a.z) {
        ma = a.y, face = d.y > 0 ? 2 : 3, sc = d.x, tc = d.y > 0 ? d.z : -d.z;
    } else {
        ma = a.z, face = d.z > 0 ? 4 : 5, sc = d.z > 0 ? d.x : -d.x, tc = -d.y;
    }
    const Face& f = faces[face];
    float s = (sc / ma + 1) * 0.5f, t = (tc / ma + 1) * 0.5f;
    return f.at(static_cast<int>(s * f.width), static_cast<int>(t * f.height));
}

TEST(SkyAssets, SixSquareFacesDecodeAndMeetWithoutSeams) {
    std::vector<Face> faces;
    for (const char* name : SKY_FACES) {
        SCOPED_TRACE(name);
        faces.push_back(loadFace(name));
        ASSERT_FALSE(faces.back().rgb.empty()) << stbi_failure_reason();
        EXPECT_EQ(faces.back().width, faces.back().height);
        EXPECT_EQ(faces.back().width, faces.front().width);
    }
    // Every border pixel of every face against the pixel just across the
    // edge on the neighbouring face: a turned or mirrored face would differ
    // wherever the sky is not uniform.
    const int n = faces[0].width;
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(SKY_FACES[f]);
        double difference = 0.0;
        int samples = 0;
        for (int i = 0; i < n; ++i) {
            const int border[4][2] = {{i, 0}, {i, n - 1}, {0, i}, {n - 1, i}};
            for (const auto& b : border) {
                glm::vec3 inside = faces[f].at(b[0], b[1]);
                // Step a pixel and a half outward, past the face's edge.
                float s = (static_cast<float>(b[0]) + 0.5f) / n, t = (static_cast<float>(b[1]) + 0.5f) / n;
                float outS = s + (b[0] == 0 ? -1.5f : b[0] == n - 1 ? 1.5f : 0.0f) / n;
                float outT = t + (b[1] == 0 ? -1.5f : b[1] == n - 1 ? 1.5f : 0.0f) / n;
                glm::vec3 across = sampleCube(faces, cubeDirection(f, outS, outT));
                difference += glm::length(inside - across);
                ++samples;
            }
        }
        EXPECT_LT(difference / samples, 8.0) << "mean colour step across the edges";
    }
}

TEST(SkyAssets, ShowAnEveningSky) {
    std::vector<Face> faces;
    for (const char* name : SKY_FACES) {
        faces.push_back(loadFace(name));
        ASSERT_FALSE(faces.back().rgb.empty());
    }
    // Dark blue overhead, warm light low over the horizon on the sunset side,
    // and brighter at the horizon than overhead.
    glm::vec3 zenith = sampleCube(faces, {0, 1, 0});
    EXPECT_GT(zenith.b, zenith.r);
    EXPECT_LT(zenith.r + zenith.g + zenith.b, 3 * 110.0f);
    glm::vec3 warmest(0.0f);
    for (int a = 0; a < 360; a += 5) {
        float r = glm::radians(static_cast<float>(a));
        glm::vec3 c = sampleCube(faces, glm::normalize(glm::vec3(std::sin(r), 0.03f, -std::cos(r))));
        if (c.r - c.b > warmest.r - warmest.b) warmest = c;
    }
    EXPECT_GT(warmest.r, warmest.b + 60.0f);
    EXPECT_GT(warmest.r + warmest.g, zenith.r + zenith.g);
}

// ------------------------------------------------------- font and settings

TEST(FontAsset, IsDejaVuSansWithItsLicenceAndEveryPrintableGlyph) {
    const fs::path font = ROOT / "assets/fonts/font2.ttf";
    ASSERT_TRUE(fs::exists(font));
    EXPECT_TRUE(fs::exists(ROOT / "assets/fonts/font2.LICENSE.txt"));
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, font.string().c_str(), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 48), 0);
    for (int c = 32; c < 127; ++c) {
        EXPECT_NE(FT_Get_Char_Index(face, static_cast<FT_ULong>(c)), 0u) << "code " << c;
        EXPECT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER), 0) << "code " << c;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(SettingsAssets, HoldTheDocumentedKeysAndDefaults) {
    // Read through the framework's reader and lookup, with defaults that
    // differ from the expected values, so each value must come from the file.
    INIReader window("assets/settings/window.ini");
    ASSERT_EQ(window.ParseError(), 0);
    EXPECT_EQ(window.GetInteger("window", "width", -1), 800);
    EXPECT_EQ(window.GetInteger("window", "height", -1), 800);
    EXPECT_EQ(window.GetInteger("window", "refresh_rate", -1), 60);
    EXPECT_FALSE(window.GetBoolean("window", "fullscreen", true));
    EXPECT_EQ(window.Get("window", "title", "?"), "VYK 2024");

    INIReader renderer("assets/settings/renderer_standard.ini");
    ASSERT_EQ(renderer.ParseError(), 0);
    for (const char* key : {"wireframe", "backface_culling", "normals", "texcoords"}) {
        EXPECT_FALSE(renderer.GetBoolean("renderer", key, true)) << key;
    }
    EXPECT_TRUE(renderer.GetBoolean("renderer", "depthtest", false));

    INIReader camera("assets/settings/camera_front.ini");
    EXPECT_EQ(camera.ParseError(), 0);
}

TEST(AssetFolder, HoldsEveryNamedFileAndStaysSmall) {
    const char* const named[] = {"assets/images/skybox/right.jpg",
                                 "assets/images/skybox/left.jpg",
                                 "assets/images/skybox/top.jpg",
                                 "assets/images/skybox/bottom.jpg",
                                 "assets/images/skybox/front.jpg",
                                 "assets/images/skybox/back.jpg",
                                 "assets/fonts/font2.ttf",
                                 "assets/obj/strawberry/scene.gltf",
                                 "assets/obj/blueberry/scene.gltf",
                                 "assets/obj/pebble_beach/scene.gltf",
                                 "assets/obj/grass_01/scene.gltf",
                                 "assets/obj/little_red_riding_hood/scene.gltf",
                                 "assets/obj/Oak_Tree.obj",
                                 "assets/obj/mushrooms/mushrooms.obj",
                                 "assets/obj/littleredridinghood/littleredridinghood.fbx",
                                 "assets/obj/wood.glb",
                                 "assets/settings/window.ini",
                                 "assets/settings/camera_front.ini",
                                 "assets/settings/renderer_standard.ini"};
    for (const char* path : named) {
        EXPECT_TRUE(fs::is_regular_file(ROOT / path)) << path;
    }
    for (const char* name : TEXTURES) {
        EXPECT_TRUE(fs::is_regular_file(ROOT / "assets/textures" / name)) << name;
    }
    uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ROOT / "assets")) {
        if (entry.is_regular_file()) {
            total += entry.file_size();
        }
    }
    EXPECT_LT(total, 10u * 1024u * 1024u) << total << " bytes";
}

// The committed files are exactly what the generator writes: a change to the
// generator that was not followed by scripts/regenerate-assets.sh shows here.
TEST(AssetFolder, IsWhatTheGeneratorWrites) {
    const fs::path generator = fs::path(FOREST_BINARY_DIR) / "assetgen";
    if (!fs::exists(generator)) {
        GTEST_SKIP() << "the asset generator is not built in " << FOREST_BINARY_DIR;
    }
    // A scratch project root outside the build folder (the generator only
    // writes into a folder that holds a CMakeLists.txt).
    const fs::path scratch = fs::temp_directory_path() / ("forest_assets_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::ofstream(scratch / "CMakeLists.txt") << "# scratch root for the asset generator\n";
    const std::string command = "\"" + generator.string() + "\" \"" + scratch.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch / "assets")) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), scratch);
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(ROOT / relative)) << "generated but not committed";
        EXPECT_TRUE(bytes(entry.path()) == bytes(ROOT / relative)) << "differs from the generator's output";
        ++compared;
    }
    // 11 textures, 6 sky faces, and the models with their .bin and .mtl files.
    EXPECT_EQ(compared, 11 + 6 + 16);
    fs::remove_all(scratch);
}

}  // namespace
