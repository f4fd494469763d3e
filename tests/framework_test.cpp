#include "Framework.h"
#include "GLTestContext.h"
#include "Shader.h"
#include "TeapotData.h"
#include "TempDir.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// While it lives, and when asked for, this process acts as the user nobody
// if it runs as root, so that a folder's missing write access holds it back;
// run by anyone else it changes nothing. Root's rights come back at the end.
class WithoutRootRights {
public:
    explicit WithoutRootRights(bool wanted) : m_dropped(wanted && geteuid() == 0)
    {
        if (!m_dropped)
            return;
        EXPECT_EQ(setegid(NOBODY), 0);
        EXPECT_EQ(seteuid(NOBODY), 0);
    }
    ~WithoutRootRights()
    {
        if (!m_dropped)
            return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

private:
    static constexpr uid_t NOBODY = 65534;
    bool m_dropped;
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

TEST_F(GLTest, ScreenshotGoesWhereAPlainOpenPutsItAndReplacesAnEarlierOneOnlyWhenWrittenWhole)
{
    // A file-size limit makes the write fail part way without root: the
    // 64 by 64 picture overflows the stream's buffer and fails in a write,
    // the 1 by 1 one fits the buffer and fails only at the close.
    const std::string OLD = "the earlier screenshot\n";
    const std::string ONE_BLUE_PIXEL = "P3\n1 1\n255\n  0   0 255 \n";
    const rlim_t NO_LIMIT = RLIM_INFINITY;
    // The longest name a folder takes.
    const std::string LONGEST_BASE(255 - std::string(SCREENSHOT_EXTENSION).size(), 'n');
    enum Place {
        IN_FOLDER,
        // The name is a link into the folder "<folder>-elsewhere", to
        // "target.ppm" there; through a second, relative link "middle.ppm"
        // there for a chain.
        LINK,
        LINK_TO_NOTHING,
        CHAIN_OF_LINKS,
        // The folder refuses new names to the writer, who may write the
        // earlier file: no write access at all, or a shared sticky folder and
        // a file of another user (as root; run by anyone else the file is
        // the writer's own and the rename goes through).
        UNWRITABLE_FOLDER,
        OTHERS_FILE_IN_STICKY_FOLDER,
    };
    struct Case {
        std::string what;
        std::string folder;  // below the temporary directory; created unless "missing"
        Place place;
        bool earlierFile;
        unsigned int size;
        rlim_t fileSizeLimit;
        bool saved;
        std::string base = "shot";
    };
    const std::vector<Case> cases = {
        {"written whole over an earlier file", "replace", IN_FOLDER, true, 1, NO_LIMIT, true},
        {"written whole, no earlier file", "fresh", IN_FOLDER, false, 1, NO_LIMIT, true},
        {"missing folder", "missing", IN_FOLDER, false, 1, NO_LIMIT, false},
        {"fails in a write over an earlier file", "write", IN_FOLDER, true, 64, 1000, false},
        {"fails at the close over an earlier file", "close", IN_FOLDER, true, 1, 10, false},
        {"fails in a write, no earlier file", "nothing", IN_FOLDER, false, 64, 1000, false},
        {"a name of 255 bytes", "long", IN_FOLDER, true, 1, NO_LIMIT, true, LONGEST_BASE},
        {"a link to an earlier file", "link", LINK, true, 1, NO_LIMIT, true},
        {"a link to a file not there yet", "dangling", LINK_TO_NOTHING, false, 1, NO_LIMIT, true},
        {"a chain of relative links", "chain", CHAIN_OF_LINKS, true, 1, NO_LIMIT, true},
        {"fails in a write behind a link", "linkwrite", LINK, true, 64, 1000, false},
        {"a writable file in an unwritable folder", "locked", UNWRITABLE_FOLDER, true, 1, NO_LIMIT, true},
        {"another user's file in a sticky folder", "sticky", OTHERS_FILE_IN_STICKY_FOLDER, true, 1, NO_LIMIT,
         true},
    };
    namespace fs = std::filesystem;
    const fs::perms EVERYONE_WRITES = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    TempDir dir;
    // Without root's rights the writer still needs a way in.
    fs::permissions(dir.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    RenderTarget target(64, 64);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir.path() / c.folder;
        const fs::path elsewhere = dir.path() / (c.folder + "-elsewhere");
        const std::string name = c.base + SCREENSHOT_EXTENSION;
        const bool linked = c.place == LINK || c.place == LINK_TO_NOTHING || c.place == CHAIN_OF_LINKS;
        if (c.folder != "missing")
            fs::create_directory(folder);
        fs::path picture = folder / name;
        std::string linkText;
        std::set<std::string> linksElsewhere;
        if (linked) {
            fs::create_directory(elsewhere);
            picture = elsewhere / "target.ppm";
            linkText = picture.string();
            if (c.place == CHAIN_OF_LINKS) {
                fs::create_symlink("target.ppm", elsewhere / "middle.ppm");
                linkText = "../" + elsewhere.filename().string() + "/middle.ppm";
                linksElsewhere = {"middle.ppm"};
            }
            fs::create_symlink(linkText, folder / name);
        }
        if (c.earlierFile) {
            dir.write(fs::relative(picture, dir.path()).string(), OLD);
            fs::permissions(picture, EVERYONE_WRITES, fs::perm_options::add);
        }
        if (c.place == UNWRITABLE_FOLDER)
            fs::permissions(folder, EVERYONE_WRITES, fs::perm_options::remove);
        if (c.place == OTHERS_FILE_IN_STICKY_FOLDER)
            fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);

        bool saved = false;
        {
            const bool refusingFolder = c.place == UNWRITABLE_FOLDER || c.place == OTHERS_FILE_IN_STICKY_FOLDER;
            WithoutRootRights writer(refusingFolder);
            FileSizeLimit limit(c.fileSizeLimit);
            saved = saveScreenshot((folder / c.base).string(), c.size, c.size);
        }
        if (c.place == UNWRITABLE_FOLDER)
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(saved, c.saved);

        if (c.folder == "missing") {
            EXPECT_FALSE(fs::exists(folder));
            continue;
        }
        // Nothing but the picture, or the earlier one, is left in either
        // folder, and a link stays the link it was.
        const bool pictureThere = c.saved || c.earlierFile;
        if (linked) {
            EXPECT_EQ(fileNames(folder), std::set<std::string>{name});
            EXPECT_TRUE(fs::is_symlink(folder / name));
            std::error_code notALink;
            EXPECT_EQ(fs::read_symlink(folder / name, notALink).string(), linkText);
            std::set<std::string> namesElsewhere = linksElsewhere;
            if (pictureThere)
                namesElsewhere.insert("target.ppm");
            EXPECT_EQ(fileNames(elsewhere), namesElsewhere);
        } else {
            EXPECT_EQ(fileNames(folder), pictureThere ? std::set<std::string>{name} : std::set<std::string>{});
        }
        if (c.saved) {
            EXPECT_EQ(readFile(picture), ONE_BLUE_PIXEL);
        } else if (c.earlierFile) {
            EXPECT_EQ(readFile(picture), OLD);
        }
    }
}

TEST_F(GLTest, ScreenshotIntoAPipeWritesIntoItInsteadOfReplacingIt)
{
    TempDir dir;
    const std::filesystem::path pipe = dir.path() / "shot.ppm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Held open for reading and writing, so that the screenshot's open does
    // not wait for a reader; the picture fits the pipe's buffer.
    const int reader = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RenderTarget target(1, 1);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    EXPECT_TRUE(saveScreenshot((dir.path() / "shot").string(), 1, 1));

    char buffer[64] = {};
    const ssize_t length = read(reader, buffer, sizeof(buffer));
    close(reader);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(length, 0))), "P3\n1 1\n255\n  0   0 255 \n");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(fileNames(dir.path()), std::set<std::string>{"shot.ppm"});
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
