/*
 * Checks the light types and setPerFrameUniforms. The construction tests need no GL: a directional
 * light's direction comes out at unit length, and a point light keeps every value as given. The
 * uniform tests run in a GLTest context: they load a probe shader, call setPerFrameUniforms once
 * per frame, and read each uniform back from the program through the fixture's helpers. Each value
 * read back is compared with the camera and light values that were passed in.
 */
#include "DirectionalLight.h"
#include "GLTestContext.h"
#include "GameCamera.h"
#include "GlmExpectations.h"
#include "PerFrameUniforms.h"
#include "PointLight.h"
#include "Shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <string>
#include <vector>

using gltest::GLTest;

namespace {

TEST(Lights, DirectionalLightStoresItsDirectionAtUnitLength) {
    struct Case {
        glm::vec3 direction;
        glm::vec3 expected;
    };
    // Worked: (3, 0, -4) has length 5 and becomes (0.6, 0, -0.8); (0, -2, 0) becomes (0, -1, 0),
    // and an already unit vector stays as it is.
    const std::vector<Case> cases = {
        {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{3.0f, 0.0f, -4.0f}, {0.6f, 0.0f, -0.8f}},
        {glm::vec3(DIRLIGHT_DIR), {-0.28222f, -0.94072f, -0.18814f}},
    };
    for (const Case& c : cases) {
        const DirectionalLight light(glm::vec3(0.5f), c.direction, true);
        expectVecNear(light.direction, c.expected);
    }
}

// The expected numbers pin the constants the game passes to its sun and lamp; a change to those
// constants shows up here first.
TEST(Lights, TheGamesLightsTakeTheFirstThreeComponentsOfTheConstants) {
    const DirectionalLight sun(DIRLIGHT_COLOR, DIRLIGHT_DIR, true);
    EXPECT_TRUE(sun.enabled);
    EXPECT_EQ(sun.color, glm::vec3(1.0f, 0.95f, 0.8f));

    const PointLight lamp(POINTLIGHT_COLOR, POINTLIGHT_POS, POINTLIGHT_ATTENUATION, true);
    EXPECT_TRUE(lamp.enabled);
    EXPECT_EQ(lamp.color, glm::vec3(1.0f));
    EXPECT_EQ(lamp.position, glm::vec3(0.0f));
    EXPECT_EQ(lamp.attenuation, glm::vec3(1.0f, 0.4f, 0.1f));

    // Stored as given, not normalised.
    const PointLight off(glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(3.0f, -4.0f, 5.0f),
                         glm::vec3(0.0f, 0.0f, 7.0f), false);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.color, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(off.position, glm::vec3(3.0f, -4.0f, 5.0f));
    EXPECT_EQ(off.attenuation, glm::vec3(0.0f, 0.0f, 7.0f));
}

class PerFrameUniformsTest : public GLTest {
protected:
    GLuint currentProgram() {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<GLuint>(program);
    }
    glm::vec3 vec3Uniform(const Shader& shader, const char* name) {
        // The -99 prefill makes a read that did not happen show up as an obviously wrong value
        // instead of a plausible zero.
        glm::vec3 value(-99.0f);
        glGetUniformfv(shader.getProgram(), location(shader, name), glm::value_ptr(value));
        return value;
    }
    glm::mat4 mat4Uniform(const Shader& shader, const char* name) {
        glm::mat4 value(-99.0f);
        glGetUniformfv(shader.getProgram(), location(shader, name), glm::value_ptr(value));
        return value;
    }
    GLint intUniform(const Shader& shader, const char* name) {
        GLint value = -99;
        glGetUniformiv(shader.getProgram(), location(shader, name), &value);
        return value;
    }

private:
    // A missing uniform is a non-fatal failure naming it; the -1 location is still returned, so a
    // readback through it has nothing to write and the prefill is what gets compared.
    GLint location(const Shader& shader, const char* name) {
        const GLint loc = glGetUniformLocation(shader.getProgram(), name);
        EXPECT_NE(loc, -1) << name;
        return loc;
    }
};

// Each frame must reach the program with that frame's values, also when the
// same program is fed again (the shader caches locations, not values).
TEST_F(PerFrameUniformsTest, EveryUniformReachesTheProgramEachFrame) {
    Shader probe("tests/fixtures/per_frame_probe.vert", "tests/fixtures/per_frame_probe.frag");
    const DirectionalLight sun(DIRLIGHT_COLOR, DIRLIGHT_DIR, true);
    const PointLight lamp(POINTLIGHT_COLOR, POINTLIGHT_POS, POINTLIGHT_ATTENUATION, true);

    struct Frame {
        std::string name;
        float aspect;
        bool drawNormals;
        bool drawTexcoords;
        glm::vec3 target;  // the camera orbits it
        float zoomIn;
    };
    const std::vector<Frame> frames = {
        {"start", 1.0f, false, false, glm::vec3(90.0f, 0.26f, 70.0f), 0.0f},
        {"normals on, wide window", 16.0f / 9.0f, true, false, glm::vec3(10.0f, 0.26f, -5.0f), 0.0f},
        {"texcoords on, zoomed", 0.75f, false, true, glm::vec3(-40.0f, 2.0f, 3.0f), 20.0f},
        {"both on", 1.25f, true, true, glm::vec3(0.0f), 5.0f},
    };
    // One camera is reused for all frames instead of being rebuilt for each one.
    GameCamera camera(glm::vec3(0.0f, 5.0f, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f), -90.0f, 0.0f);
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        camera.ProcessMouseScroll(f.zoomIn);
        camera.OrbitTarget(f.target, 10.0f);
        // Unbinding first shows that setPerFrameUniforms itself makes the probe current, which the
        // check below relies on, instead of a binding left from the last frame.
        glUseProgram(0);

        setPerFrameUniforms(&probe, camera, sun, lamp, f.aspect, f.drawNormals, f.drawTexcoords);

        EXPECT_EQ(currentProgram(), probe.getProgram());
        // The near and far planes 0.1 and 100 must match those setPerFrameUniforms uses, or every
        // matrix element differs.
        const glm::mat4 expected = camera.GetViewProjectionMatrix(f.aspect, 0.1f, 100.0f);
        const glm::mat4 actual = mat4Uniform(probe, "viewProjMatrix");
        // Element by element, so a failure names the column and row and each float gets the ULP
        // tolerance of EXPECT_FLOAT_EQ.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_FLOAT_EQ(actual[c][r], expected[c][r]) << "column " << c << " row " << r;
        EXPECT_EQ(vec3Uniform(probe, "camera_world"), camera.GetPosition());
        EXPECT_EQ(vec3Uniform(probe, "dirL.color"), sun.color);
        EXPECT_EQ(vec3Uniform(probe, "dirL.direction"), sun.direction);
        EXPECT_EQ(vec3Uniform(probe, "pointL.color"), lamp.color);
        EXPECT_EQ(vec3Uniform(probe, "pointL.position"), lamp.position);
        EXPECT_EQ(vec3Uniform(probe, "pointL.attenuation"), lamp.attenuation);
        // The flags arrive as integer uniforms, 1 for true and 0 for false.
        EXPECT_EQ(intUniform(probe, "draw_normals"), f.drawNormals ? 1 : 0);
        EXPECT_EQ(intUniform(probe, "draw_texcoords"), f.drawTexcoords ? 1 : 0);
    }
}

TEST_F(PerFrameUniformsTest, ProgramWithoutTheseUniformsIsOnlyMadeCurrent) {
    // The only uniform this shader is checked for is fragColor; the test shows that the uniforms
    // it lacks are skipped and nothing lands on fragColor.
    Shader basic;  // declares only its colour
    const GLint colourLocation = glGetUniformLocation(basic.getProgram(), "fragColor");
    ASSERT_NE(colourLocation, -1);
    glm::vec3 before(0.0f);
    // The value before the call is the baseline; equality afterwards shows setPerFrameUniforms
    // wrote nothing to it.
    glGetUniformfv(basic.getProgram(), colourLocation, glm::value_ptr(before));

    const GameCamera camera(glm::vec3(0.0f, 5.0f, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f), -90.0f, 0.0f);
    const DirectionalLight sun(DIRLIGHT_COLOR, DIRLIGHT_DIR, true);
    const PointLight lamp(POINTLIGHT_COLOR, POINTLIGHT_POS, POINTLIGHT_ATTENUATION, true);
    // Unbound, so the check at the end shows the call made this program current even though it has
    // none of the per-frame uniforms.
    glUseProgram(0);
    setPerFrameUniforms(&basic, camera, sun, lamp, 1.0f, true, true);

    EXPECT_EQ(currentProgram(), basic.getProgram());
    glm::vec3 after(0.0f);
    glGetUniformfv(basic.getProgram(), colourLocation, glm::value_ptr(after));
    EXPECT_EQ(after, before);
}

}  // namespace
