#pragma once
// Makes the physics world visible: Bullet's debug-draw interface, collecting
// the coloured segments the world hands over in debugDrawWorld() and drawing
// them all at once with a small line program of its own (built in, no shader
// files).
//
// Life cycle: construct with a GL context current (the first drawer builds the
// shared line program), attach to the world with setDebugDrawer, then every
// frame let the world draw and call flush once. Destroy while the context
// still exists. The vertex array, the buffer and the shared program are left
// to end with the context.
//
// Vertex layout of the streaming buffer: two vertices per segment, (from,
// color) then (to, color), each six floats x y z r g b: 24 bytes a vertex,
// 48 a segment. Attribute 0 is the position, attribute 1 the colour.

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include <vector>

class DebugDrawer : public btIDebugDraw {
public:
    struct Line {
        glm::vec3 from;
        glm::vec3 to;
        glm::vec3 color;
    };

    static constexpr int FLOATS_PER_VERTEX = 6;
    static constexpr GLsizei VERTEX_STRIDE = FLOATS_PER_VERTEX * sizeof(float);
    static constexpr size_t COLOR_OFFSET = 3 * sizeof(float);
    static constexpr GLsizeiptr BYTES_PER_LINE = 2 * VERTEX_STRIDE;

    // Needs a current GL context. Generates the vertex array and the buffer;
    // uploads nothing and sets up no attribute yet. Starts in wireframe mode.
    DebugDrawer();
    // Releases the queue only.
    ~DebugDrawer() override;

    DebugDrawer(const DebugDrawer&) = delete;
    DebugDrawer& operator=(const DebugDrawer&) = delete;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                          int lifeTime, const btVector3& color) override;
    // Prints the text and a line break on standard output.
    void reportErrorWarning(const char* warningString) override;
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int mode) override;
    int getDebugMode() const override;

    // Draws every queued segment with one buffer upload and one GL_LINES draw
    // into the current framebuffer, then empties the queue (keeping its
    // storage). An empty queue makes no GL call at all. Leaves vertex array 0
    // bound, the line program current and the buffer bound to GL_ARRAY_BUFFER.
    // The caller decides about the depth test.
    // When the buffer cannot be mapped (or its contents are lost on unmap)
    // nothing is drawn, the buffer is left unmapped and the queue is emptied.
    void flush(const glm::mat4& viewProj);

private:
    std::vector<Line> lines;
    GLuint vao = 0;
    GLuint vbo = 0;
    int debugMode = DBG_DrawWireframe;
};
