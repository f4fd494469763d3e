#pragma once
// Framework utilities shared by the framework and the game:
//  - asset lookup: a relative name is searched in the executable's directory
//    and every directory above it, up to and including the first one holding
//    "CMakeLists.txt" (or the file-system root). Found at exactly one level:
//    that path; nowhere: ""; at several levels: fatal stop.
//  - fatal stops: message on stdout, wait for one character on stdin (EOF
//    counts), exit code 1.
//  - the command-line record and its parser.

#include <filesystem>
#include <string>
#include <vector>

// Prints `message` and a flushing line break on standard output, waits for one
// character from standard input and ends the process with exit code 1.
[[noreturn]] void vykFatalStop(const std::string& message);
// The waiting and exiting half of a fatal stop, for callers that print
// several lines themselves first.
[[noreturn]] void vykWaitAndExit();

// Path of the running executable as /proc/self/exe reports it (links
// resolved, so it names the real file however the program was started), or
// an empty path when it cannot be read.
std::filesystem::path vykReadExecutablePath();
// Directory of the running executable, taken lexically from /proc/self/exe;
// a failed query is a fatal stop.
std::filesystem::path vykGetExecutableDir();

bool vykFileExists(const std::string& fileName);

std::string vykFindFileInParentDir(const std::string& name);
std::string vykFindFileInParentDir(std::filesystem::path level, const std::string& name,
                                   std::vector<std::string>& candidates);

std::string vykFindShaderFile(const std::string& name);
std::string vykFindTextureFile(const std::string& name);

// The parsed command line. Each flag tells whether its option was given; each
// string keeps the value of the option's last occurrence.
struct CMDLineArgs {
    bool run_headless = false;
    bool init_camera = false;
    bool init_renderer = false;
    bool set_filename = false;
    std::string filename;
    std::string init_camera_filename;
    std::string init_renderer_filename;
};

void vykParseArgs(CMDLineArgs& args, int argc, char** argv);
