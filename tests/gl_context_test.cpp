#include "GLTestContext.h"

#include <cstring>
#include <string>

using gltest::GLTest;
using gltest::RenderTarget;

// The whole GL test strategy rests on these: a 4.1+ core context exists under
// Xvfb, and a clear of an offscreen target reads back exactly.
TEST_F(GLTest, ContextIsCoreProfileOfAtLeast41)
{
    GLint major = 0, minor = 0, mask = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_GE(major * 10 + minor, 41);
    EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(GLTest, RenderTargetReadsBackClearColour)
{
    RenderTarget target(8, 4);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::u8vec4 p = target.pixel(7, 3);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(target.pixels().size(), 8u * 4u * 4u);
}
