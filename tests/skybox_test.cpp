/*
 * Checks Skybox's cube map and drawing against solid-coloured face images written as PNG into a
 * per-process temporary folder. Each test renders into a 64x64 offscreen target after clearing it
 * to grey, points a GameCamera along one of six axis directions and compares the centre pixel with
 * the colour expected for that face. Further tests read the cube map back through GL to check face
 * sizes, texel bytes and internal format under bad inputs: a wrong number of paths, missing or
 * undecodable files, four-channel images, odd row lengths and faces of mismatched size. SetUp
 * fixes the GL state the sky must cope with, and the tests check what state Skybox leaves behind.
 */
#include "GLTestContext.h"
#include "TempDir.h"
#include "GameCamera.h"
#include "Shader.h"
#include "Skybox.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using gltest::GLTest;
using gltest::RenderTarget;

namespace {

namespace fs = std::filesystem;

// Faces are 16x16 and the target is 64x64; the centre pixel (32, 32) is where the camera looks.
constexpr int FACE_SIZE = 16;
constexpr int SCREEN = 64;

// One solid colour per face, in the order +X, -X, +Y, -Y, +Z, -Z.
const glm::u8vec3 FACE_COLOURS[6] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
};
// These names serve both as file stems and as failure labels, and share their index with
// FACE_COLOURS and LOOK; a pitch of ±89 rather than ±90 keeps the view direction from lying along
// the world up vector given to the camera.
const char* const FACE_NAMES[6] = {"right", "left", "top", "bottom", "front", "back"};

// Camera angles (yaw, pitch) looking along +X, -X, +Y, -Y, +Z, -Z.
const glm::vec2 LOOK[6] = {{0, 0}, {180, 0}, {-90, 89}, {-90, -89}, {90, 0}, {-90, 0}};

// CTest runs every test of this file as its own process, several at once:
// each process writes and reads its faces in a folder of its own.
fs::path faceDir()
{
    // Static, so one folder serves every call in this process and is removed when the process
    // ends.
    static const TempDir dir;
    return dir.path();
}

// The game's faces are JPEG; these are lossless PNG so that the colours
// compare exactly (stb_image decodes both through the same call, and its JPEG
// writer trips the undefined-behaviour sanitizer).
std::string writeFace(const std::string& fileName, int width, int height,
                      const std::vector<unsigned char>& rgb)
{
    // Creating the folder is a no-op when it already exists, so every write can call it.
    fs::create_directories(faceDir());
    const std::string path = (faceDir() / fileName).string();
    // A stride of width*3 means rows are tightly packed; stbi_write_png returns 0 on failure,
    // which is recorded as a non-fatal failure, and the path is still returned.
    EXPECT_NE(stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3), 0);
    return path;
}

std::vector<std::string> writeFaces()
{
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        std::vector<unsigned char> rgb;
        // Each face is FACE_SIZE² texels of its one colour: 16*16*3 = 768 bytes.
        for (int p = 0; p < FACE_SIZE * FACE_SIZE; ++p)
            rgb.insert(rgb.end(), {FACE_COLOURS[i].r, FACE_COLOURS[i].g, FACE_COLOURS[i].b});
        paths.push_back(writeFace(std::string(FACE_NAMES[i]) + ".png", FACE_SIZE, FACE_SIZE, rgb));
    }
    return paths;
}

// One face of a cube map as GL holds it: its size and its texels, tightly
// packed RGB.
struct FaceTexels {
    GLint width = 0;
    GLint height = 0;
    std::vector<unsigned char> rgb;
};

// Binds the cube map, reads the size and texels of mip level 0 of one face, and unbinds again;
// `face` 0..5 follows the +X, -X, +Y, -Y, +Z, -Z target order.
FaceTexels readFace(GLuint cubeMap, int face)
{
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
    FaceTexels texels;
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &texels.width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &texels.height);
    texels.rgb.resize(static_cast<size_t>(texels.width) * static_cast<size_t>(texels.height) * 3);
    // With alignment 1, GL writes rows without padding, matching the buffer size of
    // width*height*3; at the default of 4, a 5-texel RGB row of 15 bytes would be padded to 16 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.rgb.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texels;
}

class SkyboxTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        faces = writeFaces();
        // The text renderer leaves this so in the game, before the sky loads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Culling off and GL_LESS form the baseline every test starts from; tests that need
        // something else set it themselves.
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    }

    static std::shared_ptr<Shader> skyShader()
    {
        // Relative paths, resolved by the framework's asset lookup; each call builds a new Shader,
        // so tests that loop share one explicitly.
        return std::make_shared<Shader>("assets/shaders/skybox.vert", "assets/shaders/skybox.frag");
    }

    // Clears to grey at `depth`, draws the sky looking along `look` from
    // `position` and returns the centre pixel.
    static glm::u8vec4 centreOfSky(Skybox& sky, const RenderTarget& target, glm::vec2 look,
                                   glm::vec3 position = glm::vec3(0.0f), float depth = 1.0f)
    {
        target.bind();
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        // A clear depth below 1.0 covers the whole screen as if scene geometry were there; it is
        // reset to 1.0 so later clears are unaffected.
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        sky.draw(GameCamera(position, glm::vec3(0, 1, 0), look.x, look.y), 1.0f);
        return target.pixel(SCREEN / 2, SCREEN / 2);
    }

    std::vector<std::string> faces;
};

void expectColour(const glm::u8vec4& pixel, const glm::u8vec3& expected, const std::string& what)
{
    // A tolerance of 1 absorbs rounding: the 0.5 grey clear comes back as 127 or 128.
    EXPECT_NEAR(pixel.r, expected.r, 1) << what;
    EXPECT_NEAR(pixel.g, expected.g, 1) << what;
    EXPECT_NEAR(pixel.b, expected.b, 1) << what;
}

TEST_F(SkyboxTest, ShowsEachFaceInItsDirectionWhereverTheCameraStands)
{
    Skybox sky(faces, skyShader());
    ASSERT_NE(sky.getTextureID(), 0u);
    RenderTarget target(SCREEN, SCREEN);
    for (int i = 0; i < 6; ++i) {
        const glm::u8vec4 atOrigin = centreOfSky(sky, target, LOOK[i]);
        expectColour(atOrigin, FACE_COLOURS[i], FACE_NAMES[i]);
        // The whole image taken at the origin must match byte for byte after the camera moves to
        // (100, 50, -30), so the sky ignores camera position.
        const auto whole = target.pixels();
        centreOfSky(sky, target, LOOK[i], glm::vec3(100.0f, 50.0f, -30.0f));
        EXPECT_EQ(target.pixels(), whole) << FACE_NAMES[i] << ": the sky moved with the camera";
    }
}

TEST_F(SkyboxTest, FillsOnlyWhatTheSceneLeftAtTheFarPlaneAndRestoresLess)
{
    Skybox sky(faces, skyShader());
    RenderTarget target(SCREEN, SCREEN);
    // Each depth function is set before drawing; with depth cleared to 1.0 the sky must show under
    // every one of them, and GL_LESS must be current afterwards.
    for (const GLenum before : {GLenum(GL_LESS), GLenum(GL_GREATER), GLenum(GL_ALWAYS)}) {
        glDepthFunc(before);
        expectColour(centreOfSky(sky, target, LOOK[0]), FACE_COLOURS[0], "cleared depth");
        GLint after = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &after);
        EXPECT_EQ(after, GL_LESS) << before;
    }
    // Anything nearer than the far plane hides the sky.
    const glm::u8vec4 hidden = centreOfSky(sky, target, LOOK[0], glm::vec3(0.0f), 0.999f);
    expectColour(hidden, {128, 128, 128}, "scene in front");
}

TEST_F(SkyboxTest, EveryFaceIsABackFaceFromInside)
{
    Skybox sky(faces, skyShader());
    RenderTarget target(SCREEN, SCREEN);
    // With back faces culled, every face vanishes, so from inside the cube only the back side of
    // each face is seen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (int i = 0; i < 6; ++i)
        expectColour(centreOfSky(sky, target, LOOK[i]), {128, 128, 128}, FACE_NAMES[i]);
    // Restored so later draws and TearDown see the fixture's baseline.
    glDisable(GL_CULL_FACE);
}

TEST_F(SkyboxTest, WrongFaceCountGivesASkyThatDrawsNothing)
{
    RenderTarget target(SCREEN, SCREEN);
    for (const size_t count : {size_t(5), size_t(7), size_t(0)}) {
        std::vector<std::string> paths = faces;
        // resize cuts the list to 5 or 0 paths, or pads it to 7 with copies of the first face.
        paths.resize(count, faces[0]);
        testing::internal::CaptureStderr();
        Skybox sky(paths, skyShader());
        const std::string err = testing::internal::GetCapturedStderr();
        // This message goes to stderr, while the image-load failures below go to stdout.
        EXPECT_EQ(err, "Skybox benötigt exakt 6 Texturpfade!\n") << count;
        // Texture id 0, and drawing must leave the grey clear untouched.
        EXPECT_EQ(sky.getTextureID(), 0u);
        expectColour(centreOfSky(sky, target, LOOK[0]), {128, 128, 128}, "no sky");
    }
}

TEST_F(SkyboxTest, UnreadableFaceShowsBlackAndTheOthersStillShow)
{
    const std::string notAnImage = (faceDir() / "notes.txt").string();
    std::ofstream(notAnImage) << "not a picture\n";
    const std::string missing = (faceDir() / "missing.png").string();
    // Makes sure the path does not exist, whatever the folder held before.
    fs::remove(missing);

    RenderTarget target(SCREEN, SCREEN);
    for (const std::string& bad : {missing, notAnImage}) {
        std::vector<std::string> paths = faces;
        paths[2] = bad;  // top
        testing::internal::CaptureStdout();
        Skybox sky(paths, skyShader());
        const std::string out = testing::internal::GetCapturedStdout();
        // Searched for rather than compared, since other output may surround the message.
        EXPECT_NE(out.find("Failed to load texture: " + bad + "\n"), std::string::npos) << out;
        // One bad face does not abandon the cube map: the other five load, and the bad face
        // samples black.
        EXPECT_NE(sky.getTextureID(), 0u);

        for (int i = 0; i < 6; ++i) {
            const glm::u8vec3 expected = i == 2 ? glm::u8vec3(0, 0, 0) : FACE_COLOURS[i];
            expectColour(centreOfSky(sky, target, LOOK[i]), expected, bad + " " + FACE_NAMES[i]);
        }
    }
}

TEST_F(SkyboxTest, FourChannelFaceIsUploadedAsRgbWithoutAlpha)
{
    // Alpha 0 makes a kept alpha channel visible: RGB storage reads back 255 instead.
    const glm::u8vec4 texel(200, 100, 50, 0);
    std::vector<unsigned char> rgba;
    for (int p = 0; p < FACE_SIZE * FACE_SIZE; ++p)
        rgba.insert(rgba.end(), {texel.r, texel.g, texel.b, texel.a});
    std::vector<std::string> paths = faces;
    paths[0] = (faceDir() / "right_rgba.png").string();
    ASSERT_NE(stbi_write_png(paths[0].c_str(), FACE_SIZE, FACE_SIZE, 4, rgba.data(),
                             FACE_SIZE * 4),
              0);

    Skybox sky(paths, skyShader());
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.getTextureID());
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_INTERNAL_FORMAT,
                             &internalFormat);
    // Drivers may report either the generic or the sized RGB format.
    EXPECT_TRUE(internalFormat == GL_RGB || internalFormat == GL_RGB8) << internalFormat;
    std::vector<unsigned char> readBack(FACE_SIZE * FACE_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading an RGB texture as RGBA fills alpha with 255, so 255 in every texel shows that no
    // alpha was stored.
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    for (int p = 0; p < FACE_SIZE * FACE_SIZE; ++p) {
        ASSERT_EQ(glm::u8vec4(readBack[p * 4], readBack[p * 4 + 1], readBack[p * 4 + 2],
                              readBack[p * 4 + 3]),
                  glm::u8vec4(texel.r, texel.g, texel.b, 255))
            << "texel " << p;
    }
}

TEST_F(SkyboxTest, RowsOfAnyLengthArriveIntactWhateverUnpackAlignmentWasSet)
{
    // Five RGB texels make rows of 15 bytes, which any alignment above 1 pads;
    // every texel differs, so a shifted row shows.
    constexpr int ODD_SIZE = 5;
    std::vector<std::vector<unsigned char>> images;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        std::vector<unsigned char> rgb;
        for (int b = 0; b < ODD_SIZE * ODD_SIZE * 3; ++b)
            rgb.push_back(static_cast<unsigned char>(i * 37 + b * 3));
        paths.push_back(
            writeFace(std::string(FACE_NAMES[i]) + "_odd.png", ODD_SIZE, ODD_SIZE, rgb));
        images.push_back(rgb);
    }

    const auto shader = skyShader();
    for (const GLint alignment : {4, 8}) {
        // Sets the unpack alignment the loader must cope with; the check below also requires that
        // Skybox leaves it as set.
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        Skybox sky(paths, shader);
        GLint after = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &after);
        EXPECT_EQ(after, alignment);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(readFace(sky.getTextureID(), i).rgb, images[i])
                << "alignment " << alignment << ", " << FACE_NAMES[i];
    }
}

TEST_F(SkyboxTest, FaceOfAnotherSizeShowsBlackAtTheSizeMostFacesShare)
{
    struct OddFace {
        const char* what;
        int face;
        int width;
        int height;
    };
    // A small face after five good ones, a large face before five good ones, and a non-square
    // face: the size kept must not depend on which face comes first.
    const OddFace cases[] = {
        {"smaller last face", 5, FACE_SIZE / 2, FACE_SIZE / 2},
        {"larger first face", 0, FACE_SIZE * 2, FACE_SIZE * 2},
        {"face not square", 2, FACE_SIZE, FACE_SIZE / 2},
    };
    // What a refused face must contain: 16*16 RGB texels, all zero.
    const std::vector<unsigned char> black(FACE_SIZE * FACE_SIZE * 3, 0);
    const auto shader = skyShader();
    RenderTarget target(SCREEN, SCREEN);
    for (const OddFace& odd : cases) {
        std::vector<std::string> paths = faces;
        // White, so that an odd face that got through would show.
        paths[odd.face] = writeFace(std::string("odd_") + FACE_NAMES[odd.face] + "_" +
                                        std::to_string(odd.width) + "x" +
                                        std::to_string(odd.height) + ".png",
                                    odd.width, odd.height,
                                    std::vector<unsigned char>(odd.width * odd.height * 3, 255));
        testing::internal::CaptureStdout();
        Skybox sky(paths, shader);
        // Exactly one failure line, naming the odd file.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Failed to load texture: " + paths[odd.face] + "\n")
            << odd.what;

        const FaceTexels refused = readFace(sky.getTextureID(), odd.face);
        // The refused face takes the size the other five share, 16x16, not its own size.
        EXPECT_EQ(refused.width, FACE_SIZE) << odd.what;
        EXPECT_EQ(refused.height, FACE_SIZE) << odd.what;
        EXPECT_EQ(refused.rgb, black) << odd.what;
        // An incomplete cube map would sample black in every direction.
        for (int i = 0; i < 6; ++i) {
            const glm::u8vec3 expected = i == odd.face ? glm::u8vec3(0, 0, 0) : FACE_COLOURS[i];
            expectColour(centreOfSky(sky, target, LOOK[i]), expected,
                         std::string(odd.what) + " " + FACE_NAMES[i]);
        }
    }
}

}  // namespace

namespace {

// The game's own sky: six JPEG faces that all decode into one complete cube map.
TEST_F(SkyboxTest, GameSkyFacesMakeACompleteCubeMap)
{
    std::vector<std::string> gameFaces;
    // The game's JPEG faces are read from the source tree, at the path built from
    // FOREST_SOURCE_DIR.
    for (const char* name : FACE_NAMES)
        gameFaces.push_back(std::string(FOREST_SOURCE_DIR) + "/assets/images/skybox/" + name +
                            ".jpg");
    testing::internal::CaptureStdout();
    Skybox sky(gameFaces, skyShader());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Failed to load texture"), std::string::npos) << out;

    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.getTextureID());
    GLint size = 0;
    // The +X width is the reference; every face, +X included, must match it in both width and
    // height, which also makes every face square.
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &size);
    EXPECT_GT(size, 0);
    for (GLenum face = 0; face < 6; ++face) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT,
                                 &height);
        EXPECT_EQ(width, size) << FACE_NAMES[face];
        EXPECT_EQ(height, size) << FACE_NAMES[face];
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

}  // namespace
