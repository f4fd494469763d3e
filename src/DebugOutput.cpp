/*
 * Turns one GL debug message into one readable log line. Three switch tables map the source, type
 * and severity enums to fixed names, with one shared fallback. FormatDebugOutput joins those names
 * with the message text and the id. DebugCallbackDefault drops the two listed ids before printing
 * that line.
 */
#include "DebugOutput.h"

#include <iostream>

namespace {

// One fallback pointer shared by all three tables, so every enum value without a case prints the
// same word.
const char* UNKNOWN_NAME = "Unknown";

const char* debugSourceName(GLenum source)
{
    switch (source) {
    case GL_DEBUG_SOURCE_API: return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Window System";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION: return "Application";
    case GL_DEBUG_SOURCE_OTHER: return "Other";
    default: return UNKNOWN_NAME;
    }
}

const char* debugTypeName(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "Error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "Deprecated Behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "Undefined Behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "Portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "Performance";
    case GL_DEBUG_TYPE_OTHER: return "Other";
    default: return UNKNOWN_NAME;  // markers, push and pop group
    }
}

const char* debugSeverityName(GLenum severity)
{
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return "High";
    case GL_DEBUG_SEVERITY_MEDIUM: return "Medium";
    case GL_DEBUG_SEVERITY_LOW: return "Low";
    default: return UNKNOWN_NAME;  // notifications included
    }
}

}  // namespace

// Builds the line by appending piece by piece, in the fixed order message, source, type, severity,
// id.
std::string FormatDebugOutput(GLenum source, GLenum type, GLuint id, GLenum severity,
                              const char* message)
{
    std::string line = "OpenGL Error: ";
    // A null message is appended as nothing, because appending a null char pointer to a
    // std::string is undefined.
    line += message != nullptr ? message : "";
    line += " [Source=";
    line += debugSourceName(source);
    line += ", Type=";
    line += debugTypeName(type);
    line += ", Severity=";
    line += debugSeverityName(severity);
    line += ", ID=";
    // The id is written in decimal, so the two filtered notices would show here as their decimal
    // values.
    line += std::to_string(id);
    line += "]";
    return line;
}

void GLAPIENTRY DebugCallbackDefault(GLenum source, GLenum type, GLuint id, GLenum severity,
                                     GLsizei /*length*/, const GLchar* message,
                                     const void* /*userParam*/)
{
    // Matching ids return before any formatting, so they cost no string work and leave no trace in
    // the output.
    if (id == DEBUG_ID_BUFFER_DETAILED_INFO || id == DEBUG_ID_SHADER_RECOMPILE) {
        return;
    }
    std::cout << FormatDebugOutput(source, type, id, severity, message) << std::endl;
}
