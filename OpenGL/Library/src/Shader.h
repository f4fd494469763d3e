#pragma once
// A linked GLSL program of one vertex and one fragment stage.
//
// Contract:
//  - A Shader always holds a linked program. Every failure while building it
//    (file not found or ambiguous, file unreadable, stage not creatable,
//    compile or link error) prints its reason on standard output, waits for
//    one character on standard input and ends the process with exit code 1.
//  - File mode resolves both names through the framework's asset lookup and
//    prints "Read shader: <name>" per stage; the built-in basic shader
//    (default constructor) prints nothing.
//  - Uniform locations are cached per instance, -1 included, so each name
//    costs one GL query in the life of the object. A name without a location
//    is silently ignored by every setter.
//  - The setters do not make the program current: call use() first.
//  - The destructor leaves no program current, then deletes the program.
//  - Not copyable: the program object has exactly one owner.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

// Sources of the built-in basic shader: positions pass straight through as
// clip coordinates, everything is drawn in the colour of `fragColor`.
extern const char* const BASIC_SHADER_VERT;
extern const char* const BASIC_SHADER_FRAG;

// "lights", 2, "color" -> "lights[2].color".
std::string getUniformArrayName(const std::string& arrayName, unsigned int index,
                                const std::string& member);

class Shader {
public:
    // The built-in basic shader.
    Shader();
    // File mode, e.g. Shader("assets/shaders/skybox.vert", "assets/shaders/skybox.frag").
    Shader(std::string vertexShaderFile, std::string fragmentShaderFile);
    ~Shader();

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void use() const;
    void unuse() const;

    GLint getUniformLocation(const std::string& name);

    void setUniform(const std::string& name, int value);
    void setUniform(const std::string& name, unsigned int value);
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, const glm::vec2& value);
    void setUniform(const std::string& name, const glm::vec3& value);
    void setUniform(const std::string& name, const glm::vec4& value);
    void setUniform(const std::string& name, const glm::mat3& value);
    void setUniform(const std::string& name, const glm::mat4& value);

    // Location-based forms; the location -1 sets nothing.
    void setUniform(int location, int value);
    void setUniform(int location, unsigned int value);
    void setUniform(int location, float value);
    void setUniform(int location, const glm::vec2& value);
    void setUniform(int location, const glm::vec3& value);
    void setUniform(int location, const glm::vec4& value);
    void setUniform(int location, const glm::mat3& value);
    void setUniform(int location, const glm::mat4& value);

    // Sets arrayName[index].member.
    void setUniformArr(const std::string& arrayName, unsigned int index, const std::string& member,
                       const glm::vec3& value);
    void setUniformArr(const std::string& arrayName, unsigned int index, const std::string& member,
                       float value);

    GLuint getProgram() const { return program; }

private:
    // Builds both stages (vertex first), links them and returns the program.
    GLuint loadShaders();
    // Builds one stage from a file name (file mode) or source text (built-in)
    // into `shaderObject`. Returns true; every failure ends the process.
    bool loadShader(const std::string& fileOrSource, GLenum type, GLuint& shaderObject);

    GLuint program = 0;
    std::string vertexShader;
    std::string fragmentShader;
    bool builtIn = false;
    std::unordered_map<std::string, GLint> uniformLocations;
};
