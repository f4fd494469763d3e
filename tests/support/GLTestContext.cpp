/*
 * Provides one hidden-window OpenGL 4.1 core context shared by every test in the process, an
 * offscreen framebuffer for reading pixels back, and the GLTest fixture. ensureContext creates the
 * context on first use, remembers a failure so later tests fail at once, and at process exit
 * destroys the window and terminates GLFW. RenderTarget owns a colour texture, a depth-stencil
 * renderbuffer and a framebuffer; construction and bind() make it the draw target, and its pixel
 * reads restore the previous read binding. GLTest clears the GL error flag before each test and
 * requires it to be clear afterwards.
 */
#include "GLTestContext.h"

#include <cstdio>
#include <cstdlib>

namespace gltest {

namespace {

GLFWwindow* g_window = nullptr;
// Set on the first attempt, so a failed creation is not retried for every test.
bool g_tried = false;

void onGlfwError(int code, const char* text)
{
    std::fprintf(stderr, "GLFW error %d: %s\n", code, text);
}

void terminateAtExit()
{
    if (g_window) {
        glfwDestroyWindow(g_window);
        g_window = nullptr;
    }
    glfwTerminate();
}

}  // namespace

bool ensureContext()
{
    // The context already exists; it is made current again in case another context became current.
    if (g_window) {
        glfwMakeContextCurrent(g_window);
        return true;
    }
    if (g_tried)
        return false;
    g_tried = true;

    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit())
        return false;
    // Registered only after glfwInit succeeds, so glfwTerminate is always paired with a successful
    // init.
    std::atexit(terminateAtExit);

    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // A forward-compatible core profile turns deprecated features, such as wide lines, into
    // errors.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    g_window = glfwCreateWindow(256, 256, "gl-test", nullptr, nullptr);
    if (!g_window)
        return false;
    glfwMakeContextCurrent(g_window);

    // GLEW needs this to load entry points from a core-profile context.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwDestroyWindow(g_window);
        g_window = nullptr;
        return false;
    }
    // GLEW's probe of the core context leaves a harmless GL_INVALID_ENUM behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

GLFWwindow* window()
{
    return g_window;
}

void drainWideLineError()
{
    // A forward-compatible core context rejects line widths above 1 with GL_INVALID_VALUE; at most
    // one such error is allowed, and the flag must be clear after it.
    const GLenum e = glGetError();
    EXPECT_TRUE(e == GL_NO_ERROR || e == GL_INVALID_VALUE) << "GL error " << e;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

RenderTarget::RenderTarget(int width, int height) : m_width(width), m_height(height)
{
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest filtering with no mipmaps keeps the single-level texture complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Construction leaves this framebuffer bound and the viewport sized to it, so drawing right
    // after construction lands here.
    glViewport(0, 0, width, height);
}

RenderTarget::~RenderTarget()
{
    // Unbinds first, so the default framebuffer is bound once this one is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_fbo);
    m_fbo = 0;
    glDeleteRenderbuffers(1, &m_depth);
    m_depth = 0;
    glDeleteTextures(1, &m_color);
    m_color = 0;
}

void RenderTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_width, m_height);
}

glm::u8vec4 RenderTarget::pixel(int x, int y) const
{
    glm::u8vec4 value(0);
    GLint previous = 0;
    // The caller's read binding is saved and restored around the read.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL reads with its origin at the bottom-left corner.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &value[0]);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return value;
}

std::vector<uint8_t> RenderTarget::pixels() const
{
    std::vector<uint8_t> data(static_cast<size_t>(m_width) * m_height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return data;
}

void GLTest::SetUp()
{
    // GTEST_FAIL returns from SetUp, and a fatal failure there keeps the test body from running.
    if (!ensureContext())
        GTEST_FAIL() << "no OpenGL 4.1 core context (is an X display such as Xvfb running?)";
    // Drains errors left by earlier work, so TearDown's check covers only this test.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLTest::TearDown()
{
    // Skipped when no context exists, since there is then no GL error flag to query.
    if (g_window)
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace gltest
