/*
 * Tests the DebugDrawer, which queues Bullet debug lines and draws them on flush under a
 * view-projection matrix, on a real GL context from GLTest. A spy layer swaps GLEW's function
 * pointers for counting wrappers, so a test can prove that a flush made no GL call, or make
 * MapBuffer and UnmapBuffer fail in one of three ways. Line counts come from a
 * primitives-generated query around the flush. The uploaded vertices are read back from the buffer
 * the flush leaves bound. The tests cover upload layout, empty flushes, pixels, program sharing,
 * mapping failure, Bullet's wireframe and warnings.
 */
#include "BulletPhysics.h"
#include "DebugDrawer.h"
#include "GLTestContext.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

using gltest::GLTest;
using gltest::RenderTarget;

namespace {

// Counts the calls into every GLEW entry point that a flush may use and
// passes them on, or, when told to, fakes a mapping failure. (glDrawArrays is
// a GL 1.1 entry point outside GLEW; draws are counted with a query instead.)
namespace spy {
// Every spy wrapper increments this counter, and each GLCallSpy constructor sets it back to zero.
int calls = 0;
// With Refused, MapBuffer returns null without mapping. With PointerLostButMapped, the buffer
// really is mapped but null is handed back. With StoreLostAtUnmap, the mapping works and
// UnmapBuffer reports GL_FALSE, which is how GL signals that the data store was lost while mapped.
enum class MapFault { None, Refused, PointerLostButMapped, StoreLostAtUnmap };
MapFault fault = MapFault::None;

// Each use defines realName, typed like GLEW's __glewName, and a wrapper spyName with the same
// signature that counts and forwards. Params is the parenthesised parameter list and Args the
// names passed on.
#define FOREST_SPY(Name, Ret, Params, Args)       \
    decltype(__glew##Name) real##Name = nullptr; \
    Ret GLAPIENTRY spy##Name Params {            \
        ++calls;                                 \
        return real##Name Args;                  \
    }
FOREST_SPY(BindVertexArray, void, (GLuint a), (a))
FOREST_SPY(BindBuffer, void, (GLenum t, GLuint b), (t, b))
FOREST_SPY(BufferData, void, (GLenum t, GLsizeiptr s, const void* d, GLenum u), (t, s, d, u))
FOREST_SPY(GetBufferParameteriv, void, (GLenum t, GLenum p, GLint* v), (t, p, v))
FOREST_SPY(EnableVertexAttribArray, void, (GLuint i), (i))
FOREST_SPY(VertexAttribPointer, void, (GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p),
           (i, s, t, n, st, p))
FOREST_SPY(UseProgram, void, (GLuint p), (p))
FOREST_SPY(GetUniformLocation, GLint, (GLuint p, const GLchar* n), (p, n))
FOREST_SPY(UniformMatrix4fv, void, (GLint l, GLsizei c, GLboolean t, const GLfloat* v), (l, c, t, v))
#undef FOREST_SPY

decltype(__glewMapBuffer) realMapBuffer = nullptr;
// Counts even when refusing, so a refused mapping still shows as a GL call.
void* GLAPIENTRY spyMapBuffer(GLenum target, GLenum access) {
    ++calls;
    if (fault == MapFault::Refused) return nullptr;
    void* mapped = realMapBuffer(target, access);
    return fault == MapFault::PointerLostButMapped ? nullptr : mapped;
}
decltype(__glewUnmapBuffer) realUnmapBuffer = nullptr;
// Forwards first, so the buffer is really unmapped; only the reported result is changed by the
// fault.
GLboolean GLAPIENTRY spyUnmapBuffer(GLenum target) {
    ++calls;
    const GLboolean result = realUnmapBuffer(target);
    return fault == MapFault::StoreLostAtUnmap ? GLboolean(GL_FALSE) : result;
}
}  // namespace spy

// Installs the spies for its lifetime.
class GLCallSpy {
public:
    // In each comma expression the GLEW pointer is saved before it is overwritten. In the other
    // order the spy itself would be saved as the real function.
    explicit GLCallSpy(spy::MapFault fault = spy::MapFault::None) {
        spy::calls = 0;
        spy::fault = fault;
#define FOREST_SWAP(Name) spy::real##Name = __glew##Name, __glew##Name = spy::spy##Name
        FOREST_SWAP(BindVertexArray);
        FOREST_SWAP(BindBuffer);
        FOREST_SWAP(BufferData);
        FOREST_SWAP(GetBufferParameteriv);
        FOREST_SWAP(EnableVertexAttribArray);
        FOREST_SWAP(VertexAttribPointer);
        FOREST_SWAP(UseProgram);
        FOREST_SWAP(GetUniformLocation);
        FOREST_SWAP(UniformMatrix4fv);
        FOREST_SWAP(MapBuffer);
        FOREST_SWAP(UnmapBuffer);
#undef FOREST_SWAP
    }
    // Puts back the saved pointers and clears the fault, so later GL calls go straight to the
    // driver again.
    ~GLCallSpy() {
#define FOREST_RESTORE(Name) __glew##Name = spy::real##Name
        FOREST_RESTORE(BindVertexArray);
        FOREST_RESTORE(BindBuffer);
        FOREST_RESTORE(BufferData);
        FOREST_RESTORE(GetBufferParameteriv);
        FOREST_RESTORE(EnableVertexAttribArray);
        FOREST_RESTORE(VertexAttribPointer);
        FOREST_RESTORE(UseProgram);
        FOREST_RESTORE(GetUniformLocation);
        FOREST_RESTORE(UniformMatrix4fv);
        FOREST_RESTORE(MapBuffer);
        FOREST_RESTORE(UnmapBuffer);
#undef FOREST_RESTORE
        spy::fault = spy::MapFault::None;
    }
    // Not copyable: one object installs the spies and the same object removes them.
    GLCallSpy(const GLCallSpy&) = delete;
    GLCallSpy& operator=(const GLCallSpy&) = delete;
    int calls() const { return spy::calls; }
};

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Reads from whatever is bound to GL_ARRAY_BUFFER. The tests rely on flush leaving the drawer's
// buffer bound, and they call this only outside a spy's scope.
GLint arrayBufferParameter(GLenum name) {
    GLint value = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, name, &value);
    return value;
}

// The number of lines that reach the rasteriser during one flush.
GLuint linesDrawnBy(DebugDrawer& drawer, const glm::mat4& viewProj = glm::mat4(1.0f)) {
    // For line primitives the query counts one per line, so two queued lines give 2.
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    drawer.flush(viewProj);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    // GL_QUERY_RESULT waits until the flush's draw has finished.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

// The floats that the last flush left in the drawer's buffer (it stays bound).
std::vector<float> uploadedFloats() {
    // The size in bytes over sizeof(float) gives the float count: 96 bytes give 24 floats for two
    // lines.
    std::vector<float> data(static_cast<size_t>(arrayBufferParameter(GL_BUFFER_SIZE)) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
    return data;
}

void queueLine(DebugDrawer& drawer, btVector3 from, btVector3 to, btVector3 color) {
    drawer.drawLine(from, to, color);
}

using DebugDrawerTest = GLTest;

// Each vertex is three position floats and then three colour floats, so one line takes 2 * 6 * 4 =
// 48 bytes. Both ends of a line carry the line's colour.
TEST_F(DebugDrawerTest, FlushUploadsSixFloatsPerVertexInQueueOrderAndDrawsOnce) {
    DebugDrawer drawer;
    queueLine(drawer, {0, 0, 0}, {1, 2, 3}, {1, 0, 0});
    queueLine(drawer, {-4, 5, -6}, {7, -8, 9}, {0.25f, 0.5f, 0.75f});

    EXPECT_EQ(linesDrawnBy(drawer), 2u);
    // The store holds exactly the queued data, 96 bytes for two lines.
    EXPECT_EQ(arrayBufferParameter(GL_BUFFER_SIZE), 2 * 48);
    EXPECT_EQ(arrayBufferParameter(GL_BUFFER_USAGE), GL_STREAM_DRAW);
    // Whatever path the upload took, the buffer is not left mapped.
    EXPECT_EQ(arrayBufferParameter(GL_BUFFER_MAPPED), GL_FALSE);
    const std::vector<float> expected = {
        0, 0, 0, 1, 0, 0, 1, 2, 3, 1, 0, 0,
        -4, 5, -6, 0.25f, 0.5f, 0.75f, 7, -8, 9, 0.25f, 0.5f, 0.75f,
    };
    EXPECT_EQ(uploadedFloats(), expected);
    // Vertex array 0 is bound again; the line program stays current.
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_NE(integer(GL_CURRENT_PROGRAM), 0);

    // The queue is empty now: a second flush in the same frame does nothing.
    GLCallSpy spy;
    EXPECT_EQ(linesDrawnBy(drawer), 0u);
    EXPECT_EQ(spy.calls(), 0);
}

TEST_F(DebugDrawerTest, EmptyFlushMakesNoGLCallAndKeepsTheBindings) {
    DebugDrawer drawer;
    // Contact points and 3D text queue nothing, so the flush below sees an empty queue.
    drawer.drawContactPoint({0, 0, 0}, {0, 1, 0}, 0.1f, 1, {1, 1, 1});
    drawer.draw3dText({0, 0, 0}, "not drawn");

    // Binds a vertex array, buffer and program of the test's own. Any binding that the empty flush
    // touched would show in the checks afterwards.
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glUseProgram(0);
    {
        GLCallSpy spy;
        drawer.flush(glm::mat4(1.0f));
        // Zero calls means the empty flush returned before any GLEW call, buffer queries included.
        EXPECT_EQ(spy.calls(), 0);
    }
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vao));
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(vbo));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
}

TEST_F(DebugDrawerTest, LinesAppearInTheirColourWhereTheMatrixPutsThem) {
    // On the 64-pixel target, clip y 0.505 maps to (0.505 + 1) / 2 * 64 = 48.16, which is row 48.
    // Clip x -0.505 maps to 15.84, which is column 15.
    RenderTarget target(64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Depth testing is off so the lines draw whatever the depth buffer holds; it is switched on
    // again for later tests.
    glDisable(GL_DEPTH_TEST);

    DebugDrawer drawer;
    // World y 1.01 lands at clip y 0.505 under a half scale: pixel row 48.
    queueLine(drawer, {-1, 1.01f, 0}, {1, 1.01f, 0}, {1, 0, 0});
    // World x -1.01 lands at clip x -0.505: pixel column 15.
    queueLine(drawer, {-1.01f, -1, 0}, {-1.01f, 1, 0}, {0, 1, 0});
    EXPECT_EQ(linesDrawnBy(drawer, glm::scale(glm::mat4(1.0f), glm::vec3(0.5f))), 2u);
    glEnable(GL_DEPTH_TEST);

    // The horizontal line spans clip x -0.5 to 0.5, which is columns 16 to 48, so column 40 is on
    // it. The vertical line spans rows 16 to 48, so row 24 is on it.
    EXPECT_EQ(target.pixel(40, 48), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(target.pixel(15, 24), glm::u8vec4(0, 255, 0, 255));
    // Row 32 in column 40 and row 60 in column 15 are off both lines, so they keep the clear
    // colour.
    EXPECT_EQ(target.pixel(40, 32), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(target.pixel(15, 60), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(DebugDrawerTest, EveryDrawerSharesOneLinkedProgram) {
    DebugDrawer first;
    DebugDrawer second;
    queueLine(first, {0, 0, 0}, {1, 0, 0}, {1, 1, 1});
    first.flush(glm::mat4(1.0f));
    // The test unbinds the program between the two flushes, so the second drawer must make the
    // same program current again on its own.
    const GLint program = integer(GL_CURRENT_PROGRAM);
    glUseProgram(0);
    queueLine(second, {0, 0, 0}, {1, 0, 0}, {1, 1, 1});
    second.flush(glm::mat4(1.0f));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), program);

    GLint linked = GL_FALSE;
    glGetProgramiv(static_cast<GLuint>(program), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    glUseProgram(0);
}

// A buffer that cannot be filled must not be drawn, written through or left
// mapped; the frame's lines are dropped and the next frame draws again.
TEST_F(DebugDrawerTest, FailedMappingSkipsTheDrawEmptiesTheQueueAndLeavesNothingMapped) {
    struct Case {
        std::string name;
        spy::MapFault fault;
    };
    const std::vector<Case> cases = {
        {"mapping refused", spy::MapFault::Refused},
        {"no pointer although mapped", spy::MapFault::PointerLostButMapped},
        {"store lost while mapped", spy::MapFault::StoreLostAtUnmap},
    };
    // Each case uses a fresh drawer with two queued lines and a spy set to one fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugDrawer drawer;
        queueLine(drawer, {0, 0, 0}, {1, 0, 0}, {1, 1, 1});
        queueLine(drawer, {0, 0, 0}, {0, 1, 0}, {1, 1, 1});
        {
            GLCallSpy spy(c.fault);
            // Zero primitives in all three faults, even where the mapping worked but the store was
            // reported lost.
            EXPECT_EQ(linesDrawnBy(drawer), 0u);
        }
        // Read after the spy is gone, so this is the driver's real state. For PointerLostButMapped
        // it means the buffer was unmapped even though MapBuffer returned null.
        EXPECT_EQ(arrayBufferParameter(GL_BUFFER_MAPPED), GL_FALSE);
        EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
        // An unmap of a buffer that is not mapped would have raised GL_INVALID_OPERATION here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Nothing of the failed frame is left queued.
        {
            GLCallSpy spy;
            drawer.flush(glm::mat4(1.0f));
            EXPECT_EQ(spy.calls(), 0);
        }
        // A new line after the failed frame draws normally.
        queueLine(drawer, {0, 0, 0}, {0, 0, 1}, {1, 1, 1});
        EXPECT_EQ(linesDrawnBy(drawer), 1u);
    }
}

TEST_F(DebugDrawerTest, WorldWireframeFollowsTheDebugMode) {
    BulletPhysics physics;
    btBoxShape boxShape(btVector3(1, 1, 1));
    btDefaultMotionState boxState;
    // A mass of 0 makes the box a static body.
    btRigidBody box(btRigidBody::btRigidBodyConstructionInfo(0.0f, &boxState, &boxShape));
    physics.addRigidBody(&box);

    DebugDrawer drawer;
    physics.getDynamicsWorld()->setDebugDrawer(&drawer);
    // The drawer starts in wireframe mode.
    EXPECT_EQ(drawer.getDebugMode(), int(btIDebugDraw::DBG_DrawWireframe));

    physics.getDynamicsWorld()->debugDrawWorld();
    // Each of the box's edges comes through as one drawLine call.
    EXPECT_EQ(linesDrawnBy(drawer), 12u) << "the twelve edges of the box";

    // With DBG_NoDebug, debugDrawWorld queues nothing, and the next flush makes no GL call.
    drawer.setDebugMode(btIDebugDraw::DBG_NoDebug);
    EXPECT_EQ(drawer.getDebugMode(), 0);
    physics.getDynamicsWorld()->debugDrawWorld();
    {
        GLCallSpy spy;
        drawer.flush(glm::mat4(1.0f));
        EXPECT_EQ(spy.calls(), 0);
    }

    drawer.setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    physics.getDynamicsWorld()->debugDrawWorld();
    EXPECT_EQ(linesDrawnBy(drawer), 12u);

    // Detached and removed before the locals are destroyed, because the world holds pointers to
    // the drawer and to the box.
    physics.getDynamicsWorld()->setDebugDrawer(nullptr);
    physics.removeRigidBody(&box);
}

TEST_F(DebugDrawerTest, WarningsGoToStandardOutputOneLineEach) {
    DebugDrawer drawer;
    // gtest's capture helpers show that each warning is written as its own line, with a newline
    // appended.
    testing::internal::CaptureStdout();
    drawer.reportErrorWarning("first warning");
    drawer.reportErrorWarning("second");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first warning\nsecond\n");
}

}  // namespace
