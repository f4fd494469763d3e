#pragma once
// Real OpenGL for the test suites: a hidden GLFW window with a 4.1 core,
// forward-compatible context (Mesa's llvmpipe under Xvfb in CI), GLEW loaded
// with glewExperimental, and an offscreen single-sample target to read back.
//
// The default framebuffer of the game is multisampled; reading it returns
// unresolved samples, so pixel checks always render into a RenderTarget.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GlmPrinters.h"

#include <cstdint>
#include <vector>

namespace gltest {

// Creates the shared context on first use and makes it current. Returns false
// (and the caller should GTEST_SKIP or fail) when no display is available.
bool ensureContext();
GLFWwindow* window();

// An RGBA8 colour attachment with a depth renderbuffer, bound on construction
// with its full-size viewport. Deletes its GL objects and rebinds framebuffer 0.
class RenderTarget {
public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void bind() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    // (0, 0) is the lower-left pixel, as in glReadPixels.
    glm::u8vec4 pixel(int x, int y) const;
    std::vector<uint8_t> pixels() const;  // RGBA rows, bottom row first

private:
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

// The bushes ask for wide lines; a forward-compatible core context refuses
// widths above 1 with GL_INVALID_VALUE and draws them one pixel wide. That is
// the only error a scene draw may leave behind: this takes it (and fails on
// any other).
void drainWideLineError();

// A fixture whose tests all run with the shared context current and with no
// GL error pending at the start; each test ends by checking for new GL errors.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace gltest
