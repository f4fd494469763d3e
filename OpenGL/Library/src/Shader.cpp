/*
 * Compiles and links a GLSL program from either built-in source text or shader files found through
 * vykFindShaderFile, then sets uniforms on it. builtIn decides whether vertexShader and
 * fragmentShader hold source text or file names. Each constructor calls loadShaders, which
 * compiles both stages through loadShader and then links them. After a successful link the stage
 * objects are deleted, so only the program remains. A failed compile or link prints GL's info log
 * and calls vykWaitAndExit. The by-name uniform setters resolve names through a per-object
 * location cache and forward to the by-location overloads, which skip -1.
 */
#include "Shader.h"

#include "Utils.h"

#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

// Positions at attribute location 0 pass straight through as clip coordinates, with no transform
// applied.
const char* const BASIC_SHADER_VERT = R"(#version 410 core
layout(location = 0) in vec3 position;

void main()
{
    gl_Position = vec4(position, 1.0);
}
)";

// fragColor has a default value in the shader, so drawing works before any setUniform("fragColor")
// overrides it.
const char* const BASIC_SHADER_FRAG = R"(#version 410 core
uniform vec3 fragColor = vec3(0.96, 0.663, 0.722);
out vec4 color;

void main()
{
    color = vec4(fragColor, 1.0);
}
)";

namespace {

const GLint NO_LOCATION = -1;
const std::streamsize SOURCE_CHUNK_BYTES = 4096;

// Reads an info log of the reported length; a length of 0 still yields a
// terminated (empty) text.
std::string readInfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps a terminator even for a length of 0: a vector of one zero, which reads
    // as an empty text.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        if (isProgram)
            glGetProgramInfoLog(object, length, nullptr, log.data());
        else
            glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

}  // namespace

// For example, ("lights", 2, "color") gives "lights[2].color".
std::string getUniformArrayName(const std::string& arrayName, unsigned int index,
                                const std::string& member)
{
    return arrayName + "[" + std::to_string(index) + "]." + member;
}

Shader::Shader() : vertexShader(BASIC_SHADER_VERT), fragmentShader(BASIC_SHADER_FRAG), builtIn(true)
{
    program = loadShaders();
}

Shader::Shader(std::string vertexShaderFile, std::string fragmentShaderFile)
    : vertexShader(std::move(vertexShaderFile)), fragmentShader(std::move(fragmentShaderFile)), builtIn(false)
{
    program = loadShaders();
}

Shader::~Shader()
{
    // Unbinding first leaves no program current, whichever program was current before.
    glUseProgram(0);
    glDeleteProgram(program);
    program = 0;
}

void Shader::use() const
{
    glUseProgram(program);
}

void Shader::unuse() const
{
    glUseProgram(0);
}

GLuint Shader::loadShaders()
{
    GLuint vertexObject = 0;
    GLuint fragmentObject = 0;
    // Both stages are compiled before the program object is created, so a compile failure stops
    // before any program exists.
    loadShader(vertexShader, GL_VERTEX_SHADER, vertexObject);
    loadShader(fragmentShader, GL_FRAGMENT_SHADER, fragmentObject);

    GLuint linked = glCreateProgram();
    glAttachShader(linked, vertexObject);
    glAttachShader(linked, fragmentObject);
    glLinkProgram(linked);

    GLint status = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        // After a successful link the program no longer needs its stage objects, so they are
        // detached and deleted here.
        glDetachShader(linked, vertexObject);
        glDetachShader(linked, fragmentObject);
        glDeleteShader(vertexObject);
        glDeleteShader(fragmentObject);
        return linked;
    }

    const std::string log = readInfoLog(linked, true);
    std::cout << "Failed to link shader program:" << std::endl;
    std::cout << log << std::endl;
    glDeleteProgram(linked);
    glDeleteShader(vertexObject);
    glDeleteShader(fragmentObject);
    vykWaitAndExit();
}

bool Shader::loadShader(const std::string& fileOrSource, GLenum type, GLuint& shaderObject)
{
    std::string source;
    if (builtIn) {
        source = fileOrSource;
    } else {
        const std::string path = vykFindShaderFile(fileOrSource);
        std::ifstream file(path, std::ios::in | std::ios::binary);
        // A directory opens "good" and only fails once read. Reading through
        // the stream, not its buffer, turns that into badbit rather than an
        // exception that would end the game without a word; a file that did
        // not open reads nothing and never reaches its end either.
        char chunk[SOURCE_CHUNK_BYTES];
        // read() fails on a short last chunk, but gcount() is still above 0, so that remainder is
        // appended. The loop ends once a read yields no bytes.
        while (file.read(chunk, SOURCE_CHUNK_BYTES) || file.gcount() > 0)
            source.append(chunk, static_cast<size_t>(file.gcount()));
        // eofbit is set only when the stream reached the end of its data, so a file that never
        // opened fails this test as well.
        if (file.bad() || !file.eof())
            vykFatalStop("Unable to load file[" + path + "]!");
    }

    shaderObject = glCreateShader(type);
    if (shaderObject == 0)
        vykFatalStop("Failed to create " + std::to_string(type));

    const char* text = source.c_str();
    glShaderSource(shaderObject, 1, &text, nullptr);
    glCompileShader(shaderObject);

    GLint status = GL_FALSE;
    glGetShaderiv(shaderObject, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE && glIsShader(shaderObject) == GL_TRUE) {
        if (!builtIn)
            std::cout << "Read shader: " << fileOrSource << std::endl;
        return true;
    }

    const std::string log = readInfoLog(shaderObject, false);
    std::cout << "Failed to compile shader: " << fileOrSource << std::endl;
    std::cout << log << std::endl;
    glDeleteShader(shaderObject);
    shaderObject = 0;
    vykWaitAndExit();
}

GLint Shader::getUniformLocation(const std::string& name)
{
    // Lookups that returned -1 are cached too, so a name that is not an active uniform is asked of
    // GL only once.
    const auto cached = uniformLocations.find(name);
    if (cached != uniformLocations.end())
        return cached->second;
    const GLint location = glGetUniformLocation(program, name.c_str());
    uniformLocations.emplace(name, location);
    return location;
}

void Shader::setUniform(const std::string& name, int value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, unsigned int value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, float value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const glm::vec2& value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const glm::vec3& value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const glm::vec4& value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const glm::mat3& value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(const std::string& name, const glm::mat4& value)
{
    setUniform(getUniformLocation(name), value);
}

void Shader::setUniform(int location, int value)
{
    // -1 marks a name with no active uniform; the value is then dropped without a GL call.
    if (location != NO_LOCATION)
        glUniform1i(location, value);
}

void Shader::setUniform(int location, unsigned int value)
{
    if (location != NO_LOCATION)
        glUniform1ui(location, value);
}

void Shader::setUniform(int location, float value)
{
    if (location != NO_LOCATION)
        glUniform1f(location, value);
}

void Shader::setUniform(int location, const glm::vec2& value)
{
    if (location != NO_LOCATION)
        glUniform2f(location, value.x, value.y);
}

void Shader::setUniform(int location, const glm::vec3& value)
{
    if (location != NO_LOCATION)
        glUniform3f(location, value.x, value.y, value.z);
}

void Shader::setUniform(int location, const glm::vec4& value)
{
    if (location != NO_LOCATION)
        glUniform4f(location, value.x, value.y, value.z, value.w);
}

void Shader::setUniform(int location, const glm::mat3& value)
{
    // glm stores matrices column-major, as GL expects, so no transpose is requested.
    if (location != NO_LOCATION)
        glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setUniform(int location, const glm::mat4& value)
{
    if (location != NO_LOCATION)
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setUniformArr(const std::string& arrayName, unsigned int index, const std::string& member,
                           const glm::vec3& value)
{
    // The composed name goes through the location cache, so each index and member pair gets its
    // own entry.
    setUniform(getUniformArrayName(arrayName, index, member), value);
}

void Shader::setUniformArr(const std::string& arrayName, unsigned int index, const std::string& member,
                           float value)
{
    setUniform(getUniformArrayName(arrayName, index, member), value);
}
