#include "Bloom.h"
#include "GLTestContext.h"

#include <cmath>
#include <string>

using gltest::GLTest;
using gltest::RenderTarget;

namespace {

// A stand-in scene program: flat colour to output 0 and the same colour as the
// bright part to output 1, like a glowing fruit.
const char* const SCENE_VERT = R"(#version 410 core
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
const char* const SCENE_FRAG = R"(#version 410 core
uniform vec3 glow;
layout(location = 0) out vec4 color;
layout(location = 1) out vec4 bright;
void main() { color = vec4(glow, 1.0); bright = vec4(glow, 1.0); }
)";

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    return shader;
}

// Draws a square of `glow` covering clip space [-h, h]^2 with its own program
// and vertex array, deleted again afterwards.
void drawGlowingSquare(float h, const glm::vec3& glow)
{
    const GLuint vs = compile(GL_VERTEX_SHADER, SCENE_VERT);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, SCENE_FRAG);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);

    const float corners[] = {-h, -h, h, -h, -h, h, h, h};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program);
    glUniform3f(glGetUniformLocation(program, "glow"), glow.r, glow.g, glow.b);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glUseProgram(0);
    glDeleteProgram(program);
}

int brightness(const glm::u8vec4& p)
{
    return p.r + p.g + p.b;
}

constexpr int STAGE_SIZE = 64;
constexpr int TARGET_SIZE = 80;
// The caller's viewport: offset and smaller than the target, so that a stage
// that forgot to restore it draws in the wrong place.
constexpr GLint VIEWPORT[4] = {8, 8, 64, 64};

class BloomTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // One frame of the stage into `target`, which is first cleared to magenta
    // and given the caller's viewport with the depth test off.
    static void frame(Bloom& bloom, const RenderTarget& target, const glm::vec3& glow)
    {
        target.bind();
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(VIEWPORT[0], VIEWPORT[1], VIEWPORT[2], VIEWPORT[3]);
        glDisable(GL_DEPTH_TEST);

        bloom.beginScene();
        drawGlowingSquare(0.125f, glow);  // the middle 8 by 8 of 64 by 64
        bloom.endScene();
    }
};

TEST_F(BloomTest, BuildsCompleteTargetsQuietly)
{
    testing::internal::CaptureStdout();
    Bloom bloom(STAGE_SIZE, STAGE_SIZE);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("[Bloom]"), std::string::npos) << out;
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(fbo, 0);
}

TEST_F(BloomTest, FrameRestoresCallersFramebufferViewportAndLeavesDepthTestOn)
{
    Bloom bloom(STAGE_SIZE, STAGE_SIZE);
    RenderTarget target(TARGET_SIZE, TARGET_SIZE);
    GLint callerFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFbo);

    target.bind();
    glViewport(VIEWPORT[0], VIEWPORT[1], VIEWPORT[2], VIEWPORT[3]);
    glDisable(GL_DEPTH_TEST);
    bloom.beginScene();
    GLint sceneFbo = 0, sceneViewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &sceneFbo);
    glGetIntegerv(GL_VIEWPORT, sceneViewport);
    EXPECT_NE(sceneFbo, callerFbo);
    EXPECT_EQ(sceneViewport[2], STAGE_SIZE);
    EXPECT_EQ(sceneViewport[3], STAGE_SIZE);
    bloom.endScene();

    GLint fbo = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(fbo, callerFbo);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewport[i], VIEWPORT[i]) << i;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(BloomTest, BrightSquareSpreadsGlowIntoItsNeighbours)
{
    Bloom bloom(STAGE_SIZE, STAGE_SIZE);
    RenderTarget target(TARGET_SIZE, TARGET_SIZE);
    frame(bloom, target, glm::vec3(4.0f));

    const int cx = VIEWPORT[0] + VIEWPORT[2] / 2;
    const int cy = VIEWPORT[1] + VIEWPORT[3] / 2;
    const glm::u8vec4 centre = target.pixel(cx, cy);
    // Outside the combine quad the caller's picture is untouched.
    EXPECT_EQ(target.pixel(2, 2), glm::u8vec4(255, 0, 255, 255));
    EXPECT_EQ(target.pixel(TARGET_SIZE - 3, TARGET_SIZE - 3), glm::u8vec4(255, 0, 255, 255));

    // The tone mapped square is bright but below white.
    EXPECT_GT(centre.r, 240);
    // Far away only the night-blue clear colour remains. The clear fills the
    // bright target too, so it comes back once through the glow; tone mapped.
    const glm::u8vec4 far = target.pixel(VIEWPORT[0] + 1, VIEWPORT[1] + 1);
    const auto mapped = [](double c) { return 255.0 * (1.0 - std::exp(-2.0 * c)); };
    EXPECT_NEAR(far.r, mapped(0.0039), 2.0);
    EXPECT_NEAR(far.g, mapped(0.035), 2.0);
    EXPECT_NEAR(far.b, mapped(0.086), 2.0);

    // Eight pixels beyond each edge of the square the glow is clearly visible,
    // the same in all four directions.
    const int gap = 4 + 8;
    const glm::u8vec4 sides[4] = {target.pixel(cx - gap, cy), target.pixel(cx + gap - 1, cy),
                                  target.pixel(cx, cy - gap), target.pixel(cx, cy + gap - 1)};
    for (const glm::u8vec4& side : sides) {
        EXPECT_GT(brightness(side), brightness(far) + 60);
        EXPECT_NEAR(brightness(side), brightness(sides[0]), 12);
        EXPECT_LT(brightness(side), brightness(centre));
    }
}

TEST_F(BloomTest, EveryFrameBlursTheSameWay)
{
    Bloom bloom(STAGE_SIZE, STAGE_SIZE);
    RenderTarget target(TARGET_SIZE, TARGET_SIZE);
    frame(bloom, target, glm::vec3(4.0f));
    const auto first = target.pixels();
    frame(bloom, target, glm::vec3(4.0f));
    EXPECT_EQ(target.pixels(), first);

    // A dark scene leaves no trace of the previous frame's glow.
    frame(bloom, target, glm::vec3(0.0f));
    const int cx = VIEWPORT[0] + VIEWPORT[2] / 2;
    const int cy = VIEWPORT[1] + VIEWPORT[3] / 2;
    EXPECT_LE(target.pixel(cx + 8, cy).r, 3);
}

}  // namespace
