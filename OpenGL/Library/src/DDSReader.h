#pragma once
// Reads the description of a DDS file: its pixel format, the extent of its
// top level and where that level's data starts. It stands in for the part of
// the gli library that the texture loader needs, and reports formats with
// gli's numbers, so that the loader's format tables keep gli's indexing.
//
// Contract:
//  - Understands the legacy four-character codes "DXT1", "DXT3", "DXT5" and
//    the DX10 extended header (BC1, BC2, BC3 in their UNORM and UNORM_SRGB
//    forms). Any other pixel format of a well-formed file is reported as
//    DDS_FORMAT_OTHER.
//  - A file that is missing, too short for its headers, without the "DDS "
//    magic, with a header size other than 124, with a zero width or height,
//    or (for the block formats above) too short to hold its whole top level
//    has no description: read() returns an empty optional.
//  - Never trusts the header's pitch-or-linear-size field.

#include <cstdint>
#include <optional>
#include <string>

// gli's format numbers of the block formats the texture loader accepts.
constexpr uint32_t DDS_FORMAT_RGB_DXT1_UNORM = 131;
constexpr uint32_t DDS_FORMAT_RGB_DXT1_SRGB = 132;
constexpr uint32_t DDS_FORMAT_RGBA_DXT1_UNORM = 133;
constexpr uint32_t DDS_FORMAT_RGBA_DXT1_SRGB = 134;
constexpr uint32_t DDS_FORMAT_RGBA_DXT3_UNORM = 135;
constexpr uint32_t DDS_FORMAT_RGBA_DXT3_SRGB = 136;
constexpr uint32_t DDS_FORMAT_RGBA_DXT5_UNORM = 137;
constexpr uint32_t DDS_FORMAT_RGBA_DXT5_SRGB = 138;
// Any format this reader does not decode (uncompressed, other block types).
constexpr uint32_t DDS_FORMAT_OTHER = 0;

// File layout: "DDS ", a 124-byte header, with four-character code "DX10" a
// 20-byte extended header, then the top level's data.
constexpr uint32_t DDS_MAGIC_SIZE = 4;
constexpr uint32_t DDS_HEADER_SIZE = 124;
constexpr uint32_t DDS_HEADER_DX10_SIZE = 20;
constexpr uint32_t DDS_LEGACY_DATA_OFFSET = DDS_MAGIC_SIZE + DDS_HEADER_SIZE;                 // 128
constexpr uint32_t DDS_DX10_DATA_OFFSET = DDS_LEGACY_DATA_OFFSET + DDS_HEADER_DX10_SIZE;      // 148

struct DDSDescription {
    uint32_t format = DDS_FORMAT_OTHER;  // gli's format number
    uint32_t width = 0;                  // top level, in pixels
    uint32_t height = 0;
    uint32_t dataOffset = 0;             // file offset of the top level's data
    uint64_t fileSize = 0;               // bytes in the file
};

class DDSReader {
public:
    static std::optional<DDSDescription> read(const std::string& path);

    // Bytes of one 4x4 block for a format of 131..138, 0 for any other.
    static uint32_t blockSize(uint32_t format);
    // Bytes of the top level of a block format: whole blocks, partial ones
    // counting as whole. Saturates at the largest 64-bit value instead of
    // wrapping, whatever extent a header claims.
    static uint64_t topLevelSize(uint32_t format, uint32_t width, uint32_t height);
};
