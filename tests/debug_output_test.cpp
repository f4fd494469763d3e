// The line written for a GL debug message, and the two driver notices that
// are dropped before anything is written.

#include "DebugOutput.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

struct FormatCase {
    GLenum source;
    GLenum type;
    GLuint id;
    GLenum severity;
    const char* message;
    const char* expected;
};

const FormatCase FORMAT_CASES[] = {
    {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 1282, GL_DEBUG_SEVERITY_MEDIUM, "bad",
     "OpenGL Error: bad [Source=API, Type=Error, Severity=Medium, ID=1282]"},
    {GL_DEBUG_SOURCE_WINDOW_SYSTEM, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, 1, GL_DEBUG_SEVERITY_HIGH, "m",
     "OpenGL Error: m [Source=Window System, Type=Deprecated Behavior, Severity=High, ID=1]"},
    {GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, 2, GL_DEBUG_SEVERITY_LOW, "m",
     "OpenGL Error: m [Source=Shader Compiler, Type=Undefined Behavior, Severity=Low, ID=2]"},
    {GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_PORTABILITY, 3, GL_DEBUG_SEVERITY_HIGH, "m",
     "OpenGL Error: m [Source=Third Party, Type=Portability, Severity=High, ID=3]"},
    {GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PERFORMANCE, 4, GL_DEBUG_SEVERITY_HIGH, "m",
     "OpenGL Error: m [Source=Application, Type=Performance, Severity=High, ID=4]"},
    {GL_DEBUG_SOURCE_OTHER, GL_DEBUG_TYPE_OTHER, 5, GL_DEBUG_SEVERITY_HIGH, "m",
     "OpenGL Error: m [Source=Other, Type=Other, Severity=High, ID=5]"},
    // Notifications, markers and group messages have no names of their own;
    // the "OpenGL Error: " prefix stays whatever the kind of message.
    {GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 6, GL_DEBUG_SEVERITY_NOTIFICATION, "note",
     "OpenGL Error: note [Source=Application, Type=Unknown, Severity=Unknown, ID=6]"},
    {GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PUSH_GROUP, 7, GL_DEBUG_SEVERITY_HIGH, "push",
     "OpenGL Error: push [Source=Application, Type=Unknown, Severity=High, ID=7]"},
    {GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_POP_GROUP, 8, GL_DEBUG_SEVERITY_HIGH, "pop",
     "OpenGL Error: pop [Source=Application, Type=Unknown, Severity=High, ID=8]"},
    // Values outside every table, and the largest id, printed unsigned.
    {0, 0, 0xFFFFFFFFu, 0, "",
     "OpenGL Error:  [Source=Unknown, Type=Unknown, Severity=Unknown, ID=4294967295]"},
};

TEST(FormatDebugOutput, NamesSourceTypeSeverityAndId)
{
    for (const FormatCase& c : FORMAT_CASES) {
        EXPECT_EQ(FormatDebugOutput(c.source, c.type, c.id, c.severity, c.message), c.expected)
            << "id " << c.id;
    }
}

// Runs the callback with standard output caught and returns what it wrote.
std::string callbackOutput(GLuint id, GLenum type, GLenum severity)
{
    std::ostringstream caught;
    std::streambuf* previous = std::cout.rdbuf(caught.rdbuf());
    const char* message = "msg";
    DebugCallbackDefault(GL_DEBUG_SOURCE_API, type, id, severity, 3, message, nullptr);
    std::cout.rdbuf(previous);
    return caught.str();
}

struct FilterCase {
    GLuint id;
    GLenum type;
    GLenum severity;
    bool written;
};

const FilterCase FILTER_CASES[] = {
    // The two driver notices are dropped whatever their kind and severity.
    {131185, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, false},
    {131185, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, false},
    {131218, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_MEDIUM, false},
    {131218, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, false},
    // Their neighbours and everything else get through, notifications too.
    {131184, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, true},
    {131186, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, true},
    {131217, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_MEDIUM, true},
    {131219, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_MEDIUM, true},
    {0, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, true},
    {1282, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, true},
};

TEST(DebugCallbackDefault, DropsTheTwoDriverNoticesAndWritesEveryOtherMessageAsOneLine)
{
    for (const FilterCase& c : FILTER_CASES) {
        const std::string expected =
            c.written ? FormatDebugOutput(GL_DEBUG_SOURCE_API, c.type, c.id, c.severity, "msg") + "\n"
                      : "";
        EXPECT_EQ(callbackOutput(c.id, c.type, c.severity), expected) << "id " << c.id;
    }
}

}  // namespace
