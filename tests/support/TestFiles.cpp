#include "TestFiles.h"

#include <cstdint>
#include <fstream>

#include <unistd.h>

void writeFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".tmp" + std::to_string(getpid());
    std::ofstream(temporary, std::ios::binary) << bytes;
    std::filesystem::rename(temporary, path);
}

std::string redDxt1DdsBytes() {
    uint32_t header[31] = {};
    header[0] = 124;         // header size
    header[1] = 0x1007;      // caps | height | width | pixel format
    header[2] = 4;           // height
    header[3] = 4;           // width
    header[4] = 8;           // linear size: one block
    header[18] = 32;         // pixel format size
    header[19] = 0x4;        // four-character code present
    header[20] = 0x31545844; // "DXT1"
    header[26] = 0x1000;     // texture
    // Both end colours 0xF800 (RGB565 red), every texel index 0.
    const uint8_t block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    std::string bytes = "DDS ";
    bytes.append(reinterpret_cast<const char*>(header), sizeof(header));
    bytes.append(reinterpret_cast<const char*>(block), sizeof(block));
    return bytes;
}
