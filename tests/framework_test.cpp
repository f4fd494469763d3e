#include "Framework.h"
#include "GLTestContext.h"
#include "Shader.h"
#include "TeapotData.h"
#include "TempDir.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using gltest::GLTest;
using gltest::RenderTarget;

namespace {

GLint currentProgram()
{
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Teapot colour of the built-in shader, 0.96 / 0.663 / 0.722 in bytes.
const glm::u8vec4 TEAPOT_COLOUR(245, 169, 184, 255);

bool isTeapot(const glm::u8vec4& p)
{
    return std::abs(p.r - TEAPOT_COLOUR.r) <= 1 && std::abs(p.g - TEAPOT_COLOUR.g) <= 1 &&
           std::abs(p.b - TEAPOT_COLOUR.b) <= 1;
}

// The names of the entries of a folder.
std::set<std::string> fileNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// While it lives, files this process writes cannot grow past `bytes` (nor
// past the limit already in force), and a write past that fails with EFBIG
// instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = std::min(bytes, m_previous.rlim_cur);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

// Sets one pixel of the bound framebuffer through a scissored clear.
void paintPixel(int x, int y, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

// Runs first: the framework's state is per process.
TEST_F(GLTest, DrawTeapotBeforeInitDrawsNothing)
{
    RenderTarget target(16, 16);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Shader basic;
    basic.use();
    drawTeapot();
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5)
            EXPECT_EQ(target.pixel(x, y), glm::u8vec4(0, 0, 0, 255));
    // The fixture's tear-down checks that no GL error was raised.
}

TEST(TeapotTable, MatchesTheReferenceRowsBoundsAndRepeats)
{
    auto vertex = [](int i) {
        return glm::vec3(teapotVertices[3 * i], teapotVertices[3 * i + 1], teapotVertices[3 * i + 2]);
    };
    const float tolerance = 1e-6f;
    const std::vector<std::pair<int, glm::vec3>> rows = {
        {0, {-0.0112664f, 0.188986f, -0.392027f}},
        {1, {0.187941f, 0.188986f, -0.339176f}},
        {3, {0.38076f, 0.188986f, -9.72432e-10f}},
        {511, {0.884795f, 0.188986f, -9.72432e-10f}},
    };
    for (const auto& [index, expected] : rows) {
        const glm::vec3 v = vertex(index);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], expected[k], tolerance) << "vertex " << index << " axis " << k;
    }
    EXPECT_FLOAT_EQ(vertex(3).z, -9.72432e-10f);

    glm::vec3 low(1e9f), high(-1e9f);
    std::set<std::tuple<float, float, float>> distinct;
    for (int i = 0; i < TEAPOT_VERTEX_COUNT; ++i) {
        const glm::vec3 v = vertex(i);
        low = glm::min(low, v);
        high = glm::max(high, v);
        distinct.emplace(v.x, v.y, v.z);
    }
    EXPECT_EQ(distinct.size(), 301u);
    const glm::vec3 expectedLow(-0.851324f, -0.48306f, -0.560038f);
    const glm::vec3 expectedHigh(0.949096f, 0.399f, 0.560038f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(low[k], expectedLow[k], tolerance) << "axis " << k;
        EXPECT_NEAR(high[k], expectedHigh[k], tolerance) << "axis " << k;
    }
}

TEST(TeapotTable, IndicesSplitEveryGridCellIntoTwoTriangles)
{
    ASSERT_EQ(TEAPOT_INDEX_COUNT, 1728);
    int n = 0;
    for (unsigned p = 0; p < 32; ++p)
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned c = 0; c < 3; ++c) {
                const unsigned a = 16 * p + 4 * r + c;
                const unsigned expected[6] = {a, a + 5, a + 4, a, a + 1, a + 5};
                for (unsigned e : expected)
                    ASSERT_EQ(teapotIndices[n++], e) << "patch " << p << " cell " << r << "," << c;
            }
}

TEST(Framework, ModelMatrixAndVersion)
{
    EXPECT_EQ(vykGetTeapotModelMatrix(), glm::mat4(glm::vec4(0.8f, 0, 0, 0), glm::vec4(0, 0.8f, 0, 0),
                                                   glm::vec4(0, 0, -0.8f, 0), glm::vec4(0, 0, 0, 1)));
    EXPECT_EQ(getVersion(), "VYK Framework; Version VYK LX17; Step 6");
}

TEST_F(GLTest, InitOnAFreshContextMakesTheBasicShaderCurrentAndDrawsTheTeapot)
{
    glUseProgram(0);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(initFramework());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const GLint program = currentProgram();
    ASSERT_NE(program, 0);

    // Uploaded positions are the table scaled by the model matrix.
    GLint vbo = 0, vao = 0, ibo = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vbo);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &ibo);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(ibo, 0);
    ASSERT_NE(vbo, 0);
    std::vector<float> uploaded(TEAPOT_VERTEX_COUNT * 3);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uploaded.size() * sizeof(float)), uploaded.data());
    for (int i = 0; i < TEAPOT_VERTEX_COUNT * 3; i += 3) {
        ASSERT_FLOAT_EQ(uploaded[i], 0.8f * teapotVertices[i]) << i / 3;
        ASSERT_FLOAT_EQ(uploaded[i + 1], 0.8f * teapotVertices[i + 1]) << i / 3;
        ASSERT_FLOAT_EQ(uploaded[i + 2], -0.8f * teapotVertices[i + 2]) << i / 3;
    }

    // Positions are clip coordinates: the silhouette spans the scaled bounds.
    const int size = 200;
    RenderTarget target(size, size);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawTeapot();
    EXPECT_TRUE(isTeapot(target.pixel(size / 2, size / 2)));
    const std::vector<uint8_t> rgba = target.pixels();
    int minX = size, maxX = -1, minY = size, maxY = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            const glm::u8vec4 colour(p[0], p[1], p[2], p[3]);
            if (isTeapot(colour)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            } else {
                ASSERT_EQ(colour, glm::u8vec4(0, 0, 0, 255)) << x << "," << y;
            }
        }
    auto toPixel = [size](float ndc) { return (ndc + 1.0f) * 0.5f * size; };
    EXPECT_NEAR(minX, toPixel(0.8f * -0.851324f), 1.5);
    EXPECT_NEAR(maxX + 1, toPixel(0.8f * 0.949096f), 1.5);
    EXPECT_NEAR(minY, toPixel(0.8f * -0.48306f), 1.5);
    EXPECT_NEAR(maxY + 1, toPixel(0.8f * 0.399f), 1.5);

    destroyFramework();
    EXPECT_EQ(currentProgram(), 0);
    EXPECT_FALSE(glIsProgram(static_cast<GLuint>(program)));
    EXPECT_FALSE(glIsBuffer(static_cast<GLuint>(vbo)));

    // Drawing after the stop is as harmless as before the start.
    glClear(GL_COLOR_BUFFER_BIT);
    drawTeapot();
    EXPECT_EQ(target.pixel(size / 2, size / 2), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(GLTest, InitKeepsAProgramThatIsAlreadyCurrent)
{
    Shader own;
    own.use();
    ASSERT_TRUE(initFramework());
    EXPECT_EQ(currentProgram(), static_cast<GLint>(own.getProgram()));
    destroyFramework();
    EXPECT_EQ(currentProgram(), static_cast<GLint>(own.getProgram()));
    EXPECT_TRUE(glIsProgram(own.getProgram()));
}

TEST_F(GLTest, InitRefusesWithoutContextOrGL30)
{
    GLFWwindow* window = glfwGetCurrentContext();
    glfwMakeContextCurrent(nullptr);
    ::testing::internal::CaptureStdout();
    const bool withoutContext = initFramework();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No context available. Exiting.\n");
    EXPECT_FALSE(withoutContext);
    glfwMakeContextCurrent(window);

    const GLboolean had30 = __GLEW_VERSION_3_0;
    __GLEW_VERSION_3_0 = GL_FALSE;
    ::testing::internal::CaptureStdout();
    const bool withoutGL30 = initFramework();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "GLEW not available. Exiting.\n");
    __GLEW_VERSION_3_0 = had30;
    EXPECT_FALSE(withoutGL30);
}

TEST_F(GLTest, ScreenshotWritesTopRowFirstWithExactRowsForAnyWidth)
{
    struct Case {
        int width, height;
        std::vector<std::tuple<int, int, float, float, float>> pixels;  // x, y, r, g, b
        std::string expected;
    };
    const std::vector<Case> cases = {
        {2, 1, {{0, 0, 1, 0, 0}}, "P3\n2 1\n255\n255   0   0   0   0   0 \n"},
        // Odd width: rows of 9 bytes would be padded under any wider alignment.
        {3, 2,
         {{0, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {2, 0, 0, 0, 1}, {0, 1, 1, 1, 1}, {2, 1, 1, 1, 0}},
         "P3\n3 2\n255\n"
         "255 255 255   0   0   0 255 255   0 \n"
         "255   0   0   0 255   0   0   0 255 \n"},
        {0, 2, {}, "P3\n0 2\n255\n\n\n"},
        {3, 0, {}, "P3\n3 0\n255\n"},
    };
    TempDir dir;
    RenderTarget target(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const auto& [x, y, r, g, b] : c.pixels)
            paintPixel(x, y, r, g, b);
        glPixelStorei(GL_PACK_ALIGNMENT, 8);
        const std::filesystem::path base = dir.path() / "shot";
        EXPECT_TRUE(saveScreenshot(base.string(), static_cast<unsigned>(c.width), static_cast<unsigned>(c.height)));
        EXPECT_EQ(readFile(dir.path() / "shot.ppm"), c.expected);
        GLint alignment = 0;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 8);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST_F(GLTest, ScreenshotAppendsTheExtensionAndReplacesAnOldFile)
{
    TempDir dir;
    RenderTarget target(1, 1);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    dir.write("a.ppm.ppm", "old content that is longer than the new one\n");
    EXPECT_TRUE(saveScreenshot((dir.path() / "a.ppm").string(), 1, 1));
    EXPECT_EQ(readFile(dir.path() / "a.ppm.ppm"), "P3\n1 1\n255\n  0   0 255 \n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.ppm"));
}

TEST_F(GLTest, ScreenshotReplacesAnEarlierOneOnlyWhenWrittenWhole)
{
    // A file-size limit makes the write fail part way without root: the
    // 64 by 64 picture overflows the stream's buffer and fails in a write,
    // the 1 by 1 one fits the buffer and fails only at the close.
    const std::string OLD = "the earlier screenshot\n";
    const std::string ONE_BLUE_PIXEL = "P3\n1 1\n255\n  0   0 255 \n";
    const rlim_t NO_LIMIT = RLIM_INFINITY;
    struct Case {
        std::string what;
        std::string folder;  // below the temporary directory; created unless "missing"
        bool earlierFile;
        unsigned int size;
        rlim_t fileSizeLimit;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"written whole over an earlier file", "replace", true, 1, NO_LIMIT, true},
        {"written whole, no earlier file", "fresh", false, 1, NO_LIMIT, true},
        {"missing folder", "missing", false, 1, NO_LIMIT, false},
        {"fails in a write over an earlier file", "write", true, 64, 1000, false},
        {"fails at the close over an earlier file", "close", true, 1, 10, false},
        {"fails in a write, no earlier file", "nothing", false, 64, 1000, false},
    };
    TempDir dir;
    RenderTarget target(64, 64);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path folder = dir.path() / c.folder;
        if (c.folder != "missing")
            std::filesystem::create_directory(folder);
        if (c.earlierFile)
            dir.write(c.folder + "/shot.ppm", OLD);

        bool saved = false;
        {
            FileSizeLimit limit(c.fileSizeLimit);
            saved = saveScreenshot((folder / "shot").string(), c.size, c.size);
        }
        EXPECT_EQ(saved, c.saved);

        if (c.folder == "missing") {
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        const std::set<std::string> expectedNames =
            c.saved || c.earlierFile ? std::set<std::string>{"shot.ppm"} : std::set<std::string>{};
        EXPECT_EQ(fileNames(folder), expectedNames);
        if (c.saved) {
            EXPECT_EQ(readFile(folder / "shot.ppm"), ONE_BLUE_PIXEL);
        } else if (c.earlierFile) {
            EXPECT_EQ(readFile(folder / "shot.ppm"), OLD);
        }
    }
}

TEST_F(GLTest, ScreenshotTooLargeToHoldWritesNothing)
{
    // The size comes from the window settings, which may ask for anything.
    const unsigned int largestGLsizei = 2147483647u;
    const std::vector<std::pair<unsigned int, unsigned int>> sizes = {
        {largestGLsizei, largestGLsizei},  // about 1.4e19 bytes: the allocation fails
        {largestGLsizei + 1u, 1u},         // wider than GL can read
        {1u, 4294967295u},                 // higher than GL can read
    };
    TempDir dir;
    RenderTarget target(2, 2);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::filesystem::path base = dir.path() / "huge";
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_FALSE(saveScreenshot(base.string(), width, height));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "huge.ppm"));
    }
    // The next screenshot of a sensible size works as ever.
    EXPECT_TRUE(saveScreenshot(base.string(), 1, 1));
    EXPECT_EQ(readFile(dir.path() / "huge.ppm"), "P3\n1 1\n255\n  0 255   0 \n");
}
