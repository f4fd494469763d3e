#include "Framework.h"

#include "Shader.h"
#include "TeapotData.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace {

const char* const FRAMEWORK_VERSION = "VYK Framework; Version VYK LX17; Step 6";
const float TEAPOT_SCALE = 0.8f;
const int RGB_CHANNELS = 3;
const int PPM_MAX_VALUE = 255;

// A screenshot is written under a temporary name first. The name is short
// and of its own, so it fits in any folder the target's name fits in.
const char* const TEMPORARY_PREFIX = ".screenshot-";
const char* const TEMPORARY_SUFFIX = ".tmp";
const mode_t TEMPORARY_FILE_MODE = 0666;
// Names left by an earlier run with the same process id are skipped.
const int TEMPORARY_NAME_ATTEMPTS = 100;
// An open follows at most this many links in a row (the kernel's limit).
const int LINKS_FOLLOWED = 40;

// The built-in basic shader, present only when initFramework found no
// program current.
std::unique_ptr<Shader> shader;

GLuint teapotVAO = 0;
GLuint teapotVBO = 0;
GLuint teapotIBO = 0;
int teapotElements = 0;

// The file a plain open of `name` writes: a link in its place is followed,
// through a chain of links, to the name it points at, which need not exist
// yet (a relative link points from the link's own folder). Returns false when
// the chain is longer than an open follows.
bool followLinks(const std::string& name, std::string& file)
{
    file = name;
    std::vector<char> buffer(PATH_MAX + 1);
    for (int followed = 0; followed <= LINKS_FOLLOWED; ++followed) {
        const ssize_t length = readlink(file.c_str(), buffer.data(), buffer.size());
        // Not a link, or nothing of that name: that is the file. Whatever
        // else keeps it from being read fails the open just the same.
        if (length <= 0)
            return true;
        // Joined to an absolute pointee, the link's folder drops out.
        const std::string pointee(buffer.data(), static_cast<size_t>(length));
        file = (std::filesystem::path(file).parent_path() / pointee).string();
    }
    return false;
}

// The errors of a folder that takes no new name or rename, where a plain
// open would still write an existing file: no write access (also a sticky
// folder with another user's file), a read-only file system, or a path at
// the system's length limit. A full disk or quota is none of these.
bool folderRefusesNames(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// Creates a file of a fresh name in the folder of `target`, so that it can
// later be renamed over the target (a rename cannot cross file systems). One
// that exists is never opened. The mode is what a plain fopen would give
// (0666 less the umask). Returns null, with errno set and `name` undefined,
// when no file can be created.
std::FILE* createFileBeside(const std::string& target, std::string& name)
{
    static unsigned int counter = 0;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        const std::string own =
            TEMPORARY_PREFIX + std::to_string(getpid()) + "-" + std::to_string(counter++) + TEMPORARY_SUFFIX;
        name = (folder / own).string();
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, TEMPORARY_FILE_MODE);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        std::FILE* file = fdopen(fd, "w");
        if (!file) {
            const int error = errno;
            close(fd);
            std::remove(name.c_str());
            errno = error;
        }
        return file;
    }
    // errno is still the last open's EEXIST.
    return nullptr;
}

// Writes the picture as a PPM and closes the file; true when every write
// and the close succeeded.
bool writePicture(std::FILE* file, const unsigned char* pixels, unsigned int width, unsigned int height)
{
    std::fprintf(file, "P3\n%d %d\n%d\n", static_cast<int>(width), static_cast<int>(height), PPM_MAX_VALUE);
    // GL's rows run bottom-up, PPM's top-down.
    for (unsigned int row = height; row-- > 0;) {
        const unsigned char* line = pixels + static_cast<size_t>(row) * width * RGB_CHANNELS;
        for (unsigned int x = 0; x < width; ++x) {
            const unsigned char* p = line + static_cast<size_t>(x) * RGB_CHANNELS;
            std::fprintf(file, "%3d %3d %3d ", p[0], p[1], p[2]);
        }
        std::fputc('\n', file);
    }
    // The stream remembers any failed write; a full disk may show only when
    // the buffered rest is flushed at the close.
    const bool written = !std::ferror(file);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// The plain open: truncates the file in place, so a failed write leaves it
// cut off.
bool writeInPlace(const std::string& fileName, const unsigned char* pixels, unsigned int width,
                  unsigned int height)
{
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    return file && writePicture(file, pixels, width, height);
}

// Writes the picture to `file`, the file a plain open of `fileName` reaches:
// under a temporary name beside it and renamed over it once whole, or in
// place where the folder takes no new name.
bool writeWholeOrInPlace(const std::string& file, const std::string& fileName, const unsigned char* pixels,
                         unsigned int width, unsigned int height)
{
    // A device or a pipe is written into; a rename would replace it.
    struct stat status;
    if (stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return writeInPlace(fileName, pixels, width, height);

    std::string temporaryName;
    std::FILE* temporary = createFileBeside(file, temporaryName);
    if (!temporary)
        return folderRefusesNames(errno) && writeInPlace(fileName, pixels, width, height);
    if (!writePicture(temporary, pixels, width, height)) {
        std::remove(temporaryName.c_str());
        return false;
    }
    // Only a whole picture replaces the earlier one; the rename swaps them
    // in one step, so no reader sees a cut-off file.
    if (std::rename(temporaryName.c_str(), file.c_str()) == 0)
        return true;
    const int renameError = errno;
    std::remove(temporaryName.c_str());
    return folderRefusesNames(renameError) && writeInPlace(fileName, pixels, width, height);
}

}  // namespace

bool initFramework()
{
    if (glfwGetCurrentContext() == nullptr) {
        std::cout << "No context available. Exiting." << std::endl;
        return false;
    }
    if (!GLEW_VERSION_3_0) {
        std::cout << "GLEW not available. Exiting." << std::endl;
        return false;
    }

    GLint currentProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &currentProgram);
    if (currentProgram == 0) {
        shader.reset();
        shader = std::make_unique<Shader>();
        shader->use();
    }

    createTeapotGeometry();
    return true;
}

void createTeapotGeometry()
{
    const glm::mat3 scale(vykGetTeapotModelMatrix());
    std::vector<float> positions(teapotVertices, teapotVertices + TEAPOT_VERTEX_COUNT * 3);
    for (int v = 0; v < TEAPOT_VERTEX_COUNT; ++v) {
        float* p = &positions[static_cast<size_t>(v) * 3];
        const glm::vec3 scaled = scale * glm::vec3(p[0], p[1], p[2]);
        p[0] = scaled.x;
        p[1] = scaled.y;
        p[2] = scaled.z;
    }
    teapotElements = TEAPOT_INDEX_COUNT;

    glGenVertexArrays(1, &teapotVAO);
    glBindVertexArray(teapotVAO);

    glGenBuffers(1, &teapotVBO);
    glBindBuffer(GL_ARRAY_BUFFER, teapotVBO);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenBuffers(1, &teapotIBO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, teapotIBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(teapotIndices)), teapotIndices,
                 GL_STATIC_DRAW);

    // The element buffer stays recorded in the vertex array; only the global
    // binding is cleared. The array buffer stays bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void drawTeapot()
{
    // Without the teapot's vertex array (before initFramework, after
    // destroyFramework) a core context would raise GL_INVALID_OPERATION.
    if (teapotVAO == 0)
        return;
    glBindVertexArray(teapotVAO);
    glDrawElements(GL_TRIANGLES, teapotElements, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

glm::mat4 vykGetTeapotModelMatrix()
{
    return glm::mat4(glm::vec4(TEAPOT_SCALE, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, TEAPOT_SCALE, 0.0f, 0.0f),
                     glm::vec4(0.0f, 0.0f, -TEAPOT_SCALE, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void destroyFramework()
{
    glDeleteBuffers(1, &teapotVBO);
    teapotVBO = 0;
    glDeleteBuffers(1, &teapotIBO);
    teapotIBO = 0;
    glDeleteVertexArrays(1, &teapotVAO);
    teapotVAO = 0;
    shader.reset();
}

bool saveScreenshot(std::string baseName, unsigned int width, unsigned int height)
{
    // The window settings may ask for any size. An extent GL cannot express,
    // or a pixel buffer the system cannot give, leaves no file at all rather
    // than ending the run. calloc neither throws nor hands out stale memory,
    // and pixels outside the framebuffer stay black.
    const unsigned int largestExtent = static_cast<unsigned int>(std::numeric_limits<GLsizei>::max());
    if (width > largestExtent || height > largestExtent)
        return false;
    const size_t pixelCount = static_cast<size_t>(width) * height;
    unsigned char* pixels = nullptr;
    if (pixelCount > 0) {
        pixels = static_cast<unsigned char*>(std::calloc(pixelCount, RGB_CHANNELS));
        if (!pixels)
            return false;
    }

    // Rows are read tightly packed, whatever the pack alignment in force.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (pixels)
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_UNSIGNED_BYTE,
                     pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);

    const std::string fileName = baseName + SCREENSHOT_EXTENSION;
    std::string file;
    const bool saved = followLinks(fileName, file) && writeWholeOrInPlace(file, fileName, pixels, width, height);
    std::free(pixels);
    return saved;
}

std::string getVersion()
{
    return FRAMEWORK_VERSION;
}
