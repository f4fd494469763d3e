// Any argument vector: the option parser must never read past it.
#include "Utils.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Words are separated by NUL bytes, as in /proc/self/cmdline.
    std::vector<std::string> words{"forest"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    words.push_back(current);

    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);  // argv[argc] is null, as the system passes it

    CMDLineArgs args;
    vykParseArgs(args, static_cast<int>(words.size()), argv.data());
    // A value is only ever stored together with its flag.
    if ((!args.set_filename && !args.filename.empty()) || (!args.init_camera && !args.init_camera_filename.empty()) ||
        (!args.init_renderer && !args.init_renderer_filename.empty()))
        __builtin_trap();
    return 0;
}
