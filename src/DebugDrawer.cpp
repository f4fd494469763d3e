#include "DebugDrawer.h"

#include <glm/gtc/type_ptr.hpp>

#include <iostream>

namespace {

// Shared by every drawer; built by the first one and never deleted.
GLuint program = 0;

const char* vs =
    "\n#version 410 core\n"
    "layout(location=0) in vec3 inPos;\n"
    "layout(location=1) in vec3 inCol;\n"
    "uniform mat4 uMVP;\n"
    "out vec3 vCol;\n"
    "void main(){ vCol=inCol; gl_Position=uMVP*vec4(inPos,1); }\n";

const char* fs =
    "\n#version 410 core\n"
    "in  vec3 vCol;\n"
    "out vec4 fragColor;\n"
    "void main(){ fragColor=vec4(vCol,1); }\n";

const GLuint POSITION_ATTRIBUTE = 0;
const GLuint COLOR_ATTRIBUTE = 1;
const char* MVP_UNIFORM = "uMVP";

// The two texts are fixed and known to build, so no status is queried.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint makeProgram() {
    GLuint prog = glCreateProgram();
    GLuint vertexShader = compile(GL_VERTEX_SHADER, vs);
    GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(prog, vertexShader);
    glAttachShader(prog, fragmentShader);
    glLinkProgram(prog);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return prog;
}

float* writeVertex(float* dst, const glm::vec3& position, const glm::vec3& color) {
    *dst++ = position.x;
    *dst++ = position.y;
    *dst++ = position.z;
    *dst++ = color.r;
    *dst++ = color.g;
    *dst++ = color.b;
    return dst;
}

glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

}  // namespace

DebugDrawer::DebugDrawer() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    if (program == 0) {
        program = makeProgram();
    }
}

DebugDrawer::~DebugDrawer() = default;

void DebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
    lines.push_back(Line{toGlm(from), toGlm(to), toGlm(color)});
}

void DebugDrawer::drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                                   const btVector3&) {}

void DebugDrawer::reportErrorWarning(const char* warningString) {
    std::cout << warningString << std::endl;
}

void DebugDrawer::draw3dText(const btVector3&, const char*) {}

void DebugDrawer::setDebugMode(int mode) {
    debugMode = mode;
}

int DebugDrawer::getDebugMode() const {
    return debugMode;
}

void DebugDrawer::flush(const glm::mat4& viewProj) {
    if (lines.empty()) {
        return;
    }
    const GLsizei vertexCount = static_cast<GLsizei>(2 * lines.size());

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Fresh storage every frame, so the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size()) * BYTES_PER_LINE, nullptr,
                 GL_STREAM_DRAW);

    bool uploaded = false;
    float* dst = static_cast<float*>(glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
    if (dst) {
        for (const Line& line : lines) {
            dst = writeVertex(dst, line.from, line.color);
            dst = writeVertex(dst, line.to, line.color);
        }
        // GL_FALSE means the store was lost while mapped: its contents are undefined.
        uploaded = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    } else {
        // Never write through a failed mapping, and never leave a mapping behind.
        GLint mapped = GL_FALSE;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED, &mapped);
        if (mapped) {
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
    }

    if (uploaded) {
        glEnableVertexAttribArray(POSITION_ATTRIBUTE);
        glVertexAttribPointer(POSITION_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, VERTEX_STRIDE,
                              reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(COLOR_ATTRIBUTE);
        glVertexAttribPointer(COLOR_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, VERTEX_STRIDE,
                              reinterpret_cast<const void*>(COLOR_OFFSET));

        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, MVP_UNIFORM), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        glDrawArrays(GL_LINES, 0, vertexCount);
    }

    glBindVertexArray(0);
    // A queue that could not be drawn is dropped: next frame queues it anew.
    lines.clear();
}
