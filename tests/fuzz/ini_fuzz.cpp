// Any bytes as an INI text: the parser must stay inside its fixed buffers,
// and the reader's queries must convert whatever was stored.
#include "INIReader.h"
#include "Utils.h"
#include "ini.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Behaves like fgets on the memory block, NUL bytes included.
char* readLine(char* str, int num, void* stream)
{
    auto* m = static_cast<MemoryStream*>(stream);
    if (m->pos >= m->size || num <= 1)
        return nullptr;
    int n = 0;
    while (n < num - 1 && m->pos < m->size) {
        const char c = static_cast<char>(m->data[m->pos++]);
        str[n++] = c;
        if (c == '\n')
            break;
    }
    str[n] = '\0';
    return str;
}

struct Entry {
    std::string section, name, value;
};

int store(void* user, const char* section, const char* name, const char* value)
{
    auto* entries = static_cast<std::vector<Entry>*>(user);
    entries->push_back({section, name, value});
    return (entries->size() & 7) != 0;  // reject now and then: the error path
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream{data, size, 0};
    std::vector<Entry> entries;
    const int result = ini_parse_stream(readLine, &stream, store, &entries);
    if (result < 0)
        __builtin_trap();  // a stream parse never reports a missing file

    for (const Entry& e : entries) {
        if (e.section.size() >= INI_MAX_NAME || e.name.size() >= INI_MAX_LINE || e.value.size() >= INI_MAX_LINE)
            __builtin_trap();
    }

    // The same bytes as a settings file, found by the asset lookup in the
    // executable's directory, and every query on every entry it holds.
    static const std::string name = "ini-fuzz-" + std::to_string(getpid()) + ".ini";
    static const std::string path = (vykGetExecutableDir() / name).string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        INIReader reader(name);
        for (const Entry& e : entries) {
            reader.Get(e.section, e.name, "");
            reader.GetInteger(e.section, e.name, 0);
            reader.GetBoolean(e.section, e.name, false);
        }
        std::remove(path.c_str());
    }
    return 0;
}
