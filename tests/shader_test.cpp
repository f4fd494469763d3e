/*
 * Exercises Shader against the one shared GL context: building from stage files written beside the
 * executable, the built-in shader, every uniform setter, the location cache, which program the
 * setters write to, and the fatal stops on bad input. The ShaderTest fixture writes a probe vertex
 * and fragment source whose uniforms cover every setter type, and makeProbe builds a Shader from
 * them with its console output swallowed. Values are checked by reading them back through GL
 * rather than through Shader. The death tests rerun the test in a child process, and each child
 * expects exit code 1 and a message naming the failing file.
 */
#include "ExecutableDirAssets.h"
#include "GLTestContext.h"
#include "Shader.h"
#include "TempDir.h"

#include <glm/gtc/type_ptr.hpp>

#include <filesystem>
#include <memory>
#include <string>

using gltest::GLTest;

namespace {

// Every uniform type the setters know, each read by the output so that the
// compiler keeps it, plus an array of structs for the array setters.
const char* const PROBE_VERT = R"(#version 410 core
layout(location = 0) in vec3 position;
uniform mat4 model;
uniform mat3 normalMatrix;
void main()
{
    gl_Position = model * vec4(normalMatrix * position, 1.0);
}
)";

const char* const PROBE_FRAG = R"(#version 410 core
struct Light { vec3 color; float power; };
uniform int count;
uniform uint mask;
uniform float gain;
uniform vec2 offset;
uniform vec3 tint;
uniform vec4 fog;
uniform Light lights[3];
out vec4 color;
void main()
{
    float sum = float(count) + float(mask) + gain + offset.x + offset.y + fog.w;
    for (int i = 0; i < 3; ++i)
        sum += lights[i].power + lights[i].color.r;
    color = vec4(tint * sum, 1.0) + fog;
}
)";

// Counts the location queries GL receives while a test runs.
int g_locationQueries = 0;
// Holds the real entry point while the counting wrapper is installed, so the wrapper can forward
// to it and the test can put it back afterwards.
PFNGLGETUNIFORMLOCATIONPROC g_realGetUniformLocation = nullptr;

// Forwards every call unchanged, so the shader under test still gets real locations; the counter
// is the only thing the wrapper adds.
GLint APIENTRY countingGetUniformLocation(GLuint program, const GLchar* name)
{
    ++g_locationQueries;
    return g_realGetUniformLocation(program, name);
}

// Each test gets the probe sources written to its own asset folder; the GL context comes from
// GLTest.
class ShaderTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Written after GLTest::SetUp, so a missing context fails first; the returned strings are
        // lookup names relative to the executable directory, not absolute paths.
        vert = assets.write("probe.vert", PROBE_VERT);
        frag = assets.write("probe.frag", PROBE_FRAG);
    }

    std::unique_ptr<Shader> makeProbe()
    {
        ::testing::internal::CaptureStdout();
        // Building from files prints one "Read shader" line per stage; capturing keeps those lines
        // out of the test log, and the captured text is thrown away.
        auto shader = std::make_unique<Shader>(vert, frag);
        ::testing::internal::GetCapturedStdout();
        return shader;
    }

    ExecutableDirAssets assets;
    std::string vert;
    std::string frag;
};

GLint currentProgram()
{
    // Starts at -1, which is no valid program name, so a query that failed to write would show.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

}  // namespace

TEST(UniformArrayName, ComposesArrayIndexAndMember)
{
    EXPECT_EQ(getUniformArrayName("lights", 2, "color"), "lights[2].color");
    EXPECT_EQ(getUniformArrayName("lights", 0, "power"), "lights[0].power");
    // The largest 32-bit unsigned index must print in full, neither wrapped nor negative.
    EXPECT_EQ(getUniformArrayName("a", 4294967295u, "b"), "a[4294967295].b");
}

TEST_F(ShaderTest, FileModeReportsEachStageByTheNameAsPassed)
{
    ::testing::internal::CaptureStdout();
    Shader shader(vert, frag);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Exact text: vertex stage first, then fragment, each path as passed in, not resolved to an
    // absolute path.
    EXPECT_EQ(out, "Read shader: " + vert + "\nRead shader: " + frag + "\n");
    EXPECT_TRUE(glIsProgram(shader.getProgram()));
    GLint linked = GL_FALSE;
    glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The stage objects live only while the program is built.
    GLint attached = -1;
    glGetProgramiv(shader.getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
}

TEST_F(ShaderTest, BuiltInShaderIsSilentAndCarriesItsColour)
{
    ::testing::internal::CaptureStdout();
    // The default constructor must print nothing, unlike the file constructor.
    Shader shader;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    float colour[3] = {};
    // Read through GL, so the colour must already be stored in the program without any setter
    // call.
    glGetUniformfv(shader.getProgram(), shader.getUniformLocation("fragColor"), colour);
    EXPECT_FLOAT_EQ(colour[0], 0.96f);
    EXPECT_FLOAT_EQ(colour[1], 0.663f);
    EXPECT_FLOAT_EQ(colour[2], 0.722f);
    EXPECT_EQ(glGetAttribLocation(shader.getProgram(), "position"), 0);
}

TEST_F(ShaderTest, EverySetterReachesItsUniform)
{
    auto shader = makeProbe();
    shader->use();
    const GLuint program = shader->getProgram();

    const glm::vec2 offset(1.5f, -2.5f);
    const glm::vec3 tint(0.1f, 0.2f, 0.3f);
    const glm::vec4 fog(4.0f, 3.0f, 2.0f, 1.0f);
    glm::mat3 normalMatrix(1.0f);
    glm::mat4 model(1.0f);
    // Distinct values (1..9 and 1, 3, ..., 31) make a transposed upload or a swapped element
    // visible on read-back.
    for (int i = 0; i < 9; ++i)
        glm::value_ptr(normalMatrix)[i] = static_cast<float>(i + 1);
    for (int i = 0; i < 16; ++i)
        glm::value_ptr(model)[i] = static_cast<float>(i * 2 + 1);

    shader->setUniform("count", -7);
    // 4000000000 is larger than the largest signed 32-bit int, so a value passed through a signed
    // type would read back differently.
    shader->setUniform("mask", 4000000000u);
    shader->setUniform("gain", 0.25f);
    shader->setUniform("offset", offset);
    shader->setUniform("tint", tint);
    shader->setUniform("fog", fog);
    shader->setUniform("normalMatrix", normalMatrix);
    shader->setUniform("model", model);
    shader->setUniformArr("lights", 2, "color", glm::vec3(7.0f, 8.0f, 9.0f));
    shader->setUniformArr("lights", 1, "power", 3.5f);

    // Each read-back goes through glGetUniform*, so it checks what GL holds, not what the Shader
    // remembers.
    GLint i = 0;
    glGetUniformiv(program, glGetUniformLocation(program, "count"), &i);
    EXPECT_EQ(i, -7);
    GLuint u = 0;
    glGetUniformuiv(program, glGetUniformLocation(program, "mask"), &u);
    EXPECT_EQ(u, 4000000000u);
    float f[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "gain"), f);
    EXPECT_FLOAT_EQ(f[0], 0.25f);
    glGetUniformfv(program, glGetUniformLocation(program, "offset"), f);
    EXPECT_EQ(glm::vec2(f[0], f[1]), offset);
    glGetUniformfv(program, glGetUniformLocation(program, "tint"), f);
    EXPECT_EQ(glm::vec3(f[0], f[1], f[2]), tint);
    glGetUniformfv(program, glGetUniformLocation(program, "fog"), f);
    EXPECT_EQ(glm::vec4(f[0], f[1], f[2], f[3]), fog);
    // Column-major, not transposed.
    glGetUniformfv(program, glGetUniformLocation(program, "normalMatrix"), f);
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(f[k], static_cast<float>(k + 1)) << "mat3 element " << k;
    glGetUniformfv(program, glGetUniformLocation(program, "model"), f);
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(f[k], static_cast<float>(k * 2 + 1)) << "mat4 element " << k;
    glGetUniformfv(program, glGetUniformLocation(program, "lights[2].color"), f);
    EXPECT_EQ(glm::vec3(f[0], f[1], f[2]), glm::vec3(7.0f, 8.0f, 9.0f));
    glGetUniformfv(program, glGetUniformLocation(program, "lights[1].power"), f);
    EXPECT_FLOAT_EQ(f[0], 3.5f);
    glGetUniformfv(program, glGetUniformLocation(program, "lights[0].power"), f);
    // The untouched element must still read 0, which shows setUniformArr wrote only the element it
    // named.
    EXPECT_FLOAT_EQ(f[0], 0.0f);
}

TEST_F(ShaderTest, LocationSettersSetAtTheGivenLocation)
{
    auto shader = makeProbe();
    shader->use();
    const GLint tint = shader->getUniformLocation("tint");
    const GLint mask = shader->getUniformLocation("mask");
    // ASSERT stops the test here, since a -1 location would make every later check pass without
    // testing anything.
    ASSERT_NE(tint, -1);
    ASSERT_NE(mask, -1);
    shader->setUniform(tint, glm::vec3(0.5f, 0.25f, 0.125f));
    shader->setUniform(mask, 17u);
    // GL ignores location -1 without raising an error; TearDown's glGetError check fails the test
    // if this setter raised one.
    shader->setUniform(-1, glm::mat4(2.0f));

    float f[3] = {};
    glGetUniformfv(shader->getProgram(), tint, f);
    EXPECT_EQ(glm::vec3(f[0], f[1], f[2]), glm::vec3(0.5f, 0.25f, 0.125f));
    GLuint u = 0;
    glGetUniformuiv(shader->getProgram(), mask, &u);
    EXPECT_EQ(u, 17u);
}

TEST_F(ShaderTest, CacheAsksGLOncePerNameIncludingUnknownNames)
{
    auto shader = makeProbe();
    shader->use();

    // Under GLEW, glGetUniformLocation is a global function pointer, so this assignment reroutes
    // every call, including those Shader makes, until it is restored.
    g_realGetUniformLocation = glGetUniformLocation;
    g_locationQueries = 0;
    glGetUniformLocation = countingGetUniformLocation;
    ::testing::internal::CaptureStdout();
    for (int frame = 0; frame < 3; ++frame) {
        shader->setUniform("gain", 1.0f);
        shader->setUniform("tint", glm::vec3(1.0f));
        shader->setUniform("noSuchUniform", 1.0f);
        shader->setUniformArr("lights", 0, "power", 1.0f);
    }
    // Asked after the loop, the unknown name must come back as -1 from the cache, with no further
    // query.
    const GLint cached = shader->getUniformLocation("noSuchUniform");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    glGetUniformLocation = g_realGetUniformLocation;

    // Four distinct names (gain, tint, noSuchUniform, lights[0].power) are each queried once
    // across three frames; the final getUniformLocation adds no query.
    EXPECT_EQ(g_locationQueries, 4);
    EXPECT_EQ(cached, -1);
    // An unknown uniform must not print a warning, neither once nor every frame.
    EXPECT_EQ(printed, "");
}

TEST_F(ShaderTest, SettersActOnTheCurrentProgramNotTheirOwn)
{
    auto first = makeProbe();
    auto second = makeProbe();
    EXPECT_NE(first->getProgram(), second->getProgram());

    // Same source, so the same location in both programs.
    ASSERT_EQ(first->getUniformLocation("gain"), second->getUniformLocation("gain"));
    first->use();
    // glUniform* writes to whichever program is in use, so setting through `second` while `first`
    // is current lands in `first`.
    second->setUniform("gain", 9.0f);
    float inFirst = 0.0f, inSecond = 0.0f;
    glGetUniformfv(first->getProgram(), first->getUniformLocation("gain"), &inFirst);
    glGetUniformfv(second->getProgram(), second->getUniformLocation("gain"), &inSecond);
    EXPECT_FLOAT_EQ(inFirst, 9.0f);
    EXPECT_FLOAT_EQ(inSecond, 0.0f);
}

TEST_F(ShaderTest, UseUnuseAndDestructionLeaveTheRightProgramCurrent)
{
    auto kept = makeProbe();
    auto dropped = makeProbe();
    kept->use();
    EXPECT_EQ(currentProgram(), static_cast<GLint>(kept->getProgram()));
    kept->unuse();
    EXPECT_EQ(currentProgram(), 0);

    // Destroying a shader that is not current still leaves no program current.
    kept->use();
    const GLuint droppedProgram = dropped->getProgram();
    // `dropped` is not current here, yet its destruction is expected to leave program 0 current
    // and to delete its program.
    dropped.reset();
    EXPECT_EQ(currentProgram(), 0);
    EXPECT_FALSE(glIsProgram(droppedProgram));
    EXPECT_TRUE(glIsProgram(kept->getProgram()));
}

// Fatal stops run in a child that re-executes the test binary, so the child
// builds a GL context of its own instead of sharing the parent's.
class ShaderDeathTest : public ShaderTest {
protected:
    void SetUp() override
    {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        ShaderTest::SetUp();
    }
};

TEST_F(ShaderDeathTest, CompileFailuresStopWithTheFileNameAndTheLog)
{
    // The expected text for the empty stage begins at the compile failure; reading an empty file
    // is not treated as a read error.
    const std::string empty = assets.write("empty.vert", "");
    const std::string broken = assets.write("broken.frag", "#version 410 core\nvoid main() { oops }\n");

    EXPECT_EXIT((prepareFatalStopChild(), Shader(empty, frag)), ::testing::ExitedWithCode(1),
                "Failed to compile shader: " + empty + "\n");
    // The vertex stage is read before the fragment stage fails, so its "Read shader" line comes
    // first; ".*error" requires the compiler log to follow the file name.
    EXPECT_EXIT((prepareFatalStopChild(), Shader(vert, broken)), ::testing::ExitedWithCode(1),
                "Read shader: " + vert + "\nFailed to compile shader: " + broken + "\n.*error");
}

TEST_F(ShaderDeathTest, LinkFailureStopsWithTheLinkerLog)
{
    // Declared but never defined: compiles, cannot link.
    const std::string unlinked =
        assets.write("unlinked.frag", "#version 410 core\nvec4 shade();\nout vec4 color;\n"
                                      "void main() { color = shade(); }\n");
    // The pattern is searched for, not fully matched, so earlier lines may precede it; ".*shade"
    // requires the linker log to name the undefined function.
    EXPECT_EXIT((prepareFatalStopChild(), Shader(vert, unlinked)), ::testing::ExitedWithCode(1),
                "Read shader: " + unlinked + "\nFailed to link shader program:\n.*shade");
}

TEST_F(ShaderDeathTest, MissingStageFileStopsBeforeAnyGLWork)
{
    const std::string missing = assets.name("missing.frag");
    // name() returns a lookup name without creating the file, so the lookup itself fails.
    EXPECT_EXIT((prepareFatalStopChild(), Shader(vert, missing)), ::testing::ExitedWithCode(1),
                "Could not find shader file: " + missing + "\n");
}

TEST_F(ShaderDeathTest, StageFileThatCannotBeReadStopsWithItsPath)
{
    // Found by the lookup, opens like a file, fails on the first read.
    const std::string directory = assets.name("directory.vert");
    // A directory with that name passes the lookup but cannot be read as a file.
    std::filesystem::create_directories(assets.path("directory.vert"));
    // The brackets are escaped because the death-test message is a regular expression; this
    // message carries the absolute path rather than the lookup name.
    EXPECT_EXIT((prepareFatalStopChild(), Shader(directory, frag)), ::testing::ExitedWithCode(1),
                "Unable to load file\\[" + assets.path("directory.vert").string() + "\\]!\n");
}
