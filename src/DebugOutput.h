#pragma once
// GL debug output: the callback the program entry hands to
// glDebugMessageCallback, and the line it writes for each message.
//
// Contract:
//  - FormatDebugOutput turns one debug message into one line (no line break):
//      OpenGL Error: <message> [Source=<s>, Type=<t>, Severity=<v>, ID=<id>]
//    Every message gets the "OpenGL Error: " prefix, whatever its type and
//    severity. Values outside the known source, type and severity tables are
//    named "Unknown" (so are markers, group messages and notifications).
//  - DebugCallbackDefault writes that line and a line break to standard output,
//    except for the two driver notices below, which it drops silently.
//    The length and the user pointer are not used. It keeps no state.
//  - Registered synchronously, it runs on the thread of the failing GL call,
//    inside that call, so its lines interleave in order with other output.

#include <GL/glew.h>

#include <string>

// Driver notices that arrive every run and point at no fault of ours: where a
// buffer object lives, and a shader recompiled for the current GL state.
constexpr GLuint DEBUG_ID_BUFFER_DETAILED_INFO = 131185;  // 0x20071
constexpr GLuint DEBUG_ID_SHADER_RECOMPILE = 131218;      // 0x20092

std::string FormatDebugOutput(GLenum source, GLenum type, GLuint id, GLenum severity,
                              const char* message);

void GLAPIENTRY DebugCallbackDefault(GLenum source, GLenum type, GLuint id, GLenum severity,
                                     GLsizei length, const GLchar* message,
                                     const void* userParam);
