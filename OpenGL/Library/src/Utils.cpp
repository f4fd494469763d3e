#include "Utils.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// Size of the buffer the executable's path is read into; a longer path is a
// failed query rather than a truncated one.
constexpr size_t EXECUTABLE_PATH_BUFFER_SIZE = 1024;

const char* const MARKER_FILE = "CMakeLists.txt";

}  // namespace

void vykWaitAndExit()
{
    std::cout.flush();
    // One character, or the end of input, lets the user read the message
    // before the window and console disappear.
    std::getchar();
    std::exit(1);
}

void vykFatalStop(const std::string& message)
{
    std::cout << message << std::endl;
    vykWaitAndExit();
}

std::filesystem::path vykReadExecutablePath()
{
    char buffer[EXECUTABLE_PATH_BUFFER_SIZE];
    const ssize_t length = readlink("/proc/self/exe", buffer, EXECUTABLE_PATH_BUFFER_SIZE);
    // readlink does not terminate; a result that fills the whole buffer may
    // have been cut off, which counts as a failure like a path that does not fit.
    if (length < 0 || static_cast<size_t>(length) >= EXECUTABLE_PATH_BUFFER_SIZE)
        return {};
    buffer[length] = '\0';
    return std::filesystem::path(buffer);
}

std::filesystem::path vykGetExecutableDir()
{
    const std::filesystem::path executable = vykReadExecutablePath();
    if (executable.empty())
        vykFatalStop("Error retrieving executable path on MacOS!");
    return executable.parent_path();
}

bool vykFileExists(const std::string& fileName)
{
    std::ifstream file(fileName);
    return file.good();
}

std::string vykFindFileInParentDir(std::filesystem::path level, const std::string& name,
                                   std::vector<std::string>& candidates)
{
    const std::string candidate = (level / name).string();
    if (vykFileExists(candidate))
        candidates.push_back(candidate);

    const bool hasMarker = vykFileExists((level / MARKER_FILE).string());
    const std::filesystem::path parent = level.parent_path();
    if (!hasMarker && parent != level)
        return vykFindFileInParentDir(parent, name, candidates);

    if (candidates.empty())
        return "";
    if (candidates.size() == 1)
        return candidates.front();

    std::cout << "Ambiguous asset file path: '" << name << "'"
              << "Found this path at multiple locations. Don't know which one shall be used. Candidates are:"
              << std::endl;
    for (const std::string& path : candidates)
        std::cout << "  - " << path << std::endl;
    std::cout << "Remove all duplicates to fix this!" << std::endl;
    vykWaitAndExit();
}

std::string vykFindFileInParentDir(const std::string& name)
{
    std::vector<std::string> candidates;
    return vykFindFileInParentDir(vykGetExecutableDir(), name, candidates);
}

std::string vykFindShaderFile(const std::string& name)
{
    const std::string path = vykFindFileInParentDir(name);
    if (path.empty())
        vykFatalStop("Could not find shader file: " + name);
    return path;
}

std::string vykFindTextureFile(const std::string& name)
{
    const std::string path = vykFindFileInParentDir(name);
    if (path.empty())
        vykFatalStop("Could not find texture file: " + name);
    return path;
}

void vykParseArgs(CMDLineArgs& args, int argc, char** argv)
{
    if (argc < 2)
        return;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        const bool hasValue = i + 1 < argc;
        // The value word is not consumed: it is examined as a word of its own
        // in the next round, so "--filename --run_headless" sets both.
        if (std::strcmp(word, "--run_headless") == 0) {
            args.run_headless = true;
        } else if (std::strcmp(word, "--filename") == 0) {
            if (hasValue) {
                args.set_filename = true;
                args.filename = argv[i + 1];
            }
        } else if (std::strcmp(word, "--init_camera") == 0) {
            if (hasValue) {
                args.init_camera = true;
                args.init_camera_filename = argv[i + 1];
            }
        } else if (std::strcmp(word, "--init_renderer") == 0) {
            if (hasValue) {
                args.init_renderer = true;
                args.init_renderer_filename = argv[i + 1];
            }
        }
    }
}
