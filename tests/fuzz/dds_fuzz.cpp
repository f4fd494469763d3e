// Any bytes as a DDS file: the description reader and the loader must stay
// inside the file and never allocate more than the top level's computed size,
// whatever the header claims.
#include "DDSReader.h"
#include "Texture.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string& scratchFile()
{
    static const std::string path = "/tmp/forest-dds-fuzz-" + std::to_string(getpid()) + ".dds";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    if (const auto description = DDSReader::read(path)) {
        if (description->fileSize != size || description->width == 0 || description->height == 0)
            __builtin_trap();
        const uint64_t level = DDSReader::topLevelSize(description->format, description->width, description->height);
        if (level != 0 && description->dataOffset + level > size)
            __builtin_trap();  // a described level must lie inside the file
    }

    DDSImage image = loadDDS(path.c_str());
    if (image.image) {
        if (image.size == 0 || image.size > size)
            __builtin_trap();
        // Touch every byte the loader claims to have: ASan reports a short buffer.
        volatile unsigned char sink = 0;
        for (uint32_t i = 0; i < image.size; ++i)
            sink = sink ^ image.image[i];
        delete[] image.image;
    }
    return 0;
}
