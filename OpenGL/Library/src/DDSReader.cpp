/*
 * Reads the start of a DDS file and turns it into a DDSDescription: the top level's extent, the
 * file offset of that level's data, the file size and a format number. The format comes from
 * either the legacy four-character code or the DXGI format in the DX10 extended header. read()
 * drives the whole flow, and every helper is stateless. fileSizeOf measures the file before the
 * header bytes are read, and readLE32 decodes the header fields. The two format mappers pick the
 * format number. topLevelSize, built on blockSize, rejects block files too short to hold their top
 * level.
 */
#include "DDSReader.h"

#include <cstdio>
#include <limits>

namespace {

// Field offsets inside the 124-byte header (after the magic).
const uint32_t HEADER_FIELD_SIZE = 0;
// Height comes before width in the header, so these two offsets are not in extent order.
const uint32_t HEADER_FIELD_HEIGHT = 8;
const uint32_t HEADER_FIELD_WIDTH = 12;
const uint32_t HEADER_FIELD_PF_FLAGS = 76;
const uint32_t HEADER_FIELD_PF_FOURCC = 80;
// Field offset inside the DX10 extended header.
const uint32_t DX10_FIELD_DXGI_FORMAT = 0;

// PF_ALPHAPIXELS only picks between the RGB and RGBA forms of DXT1; PF_FOURCC says the code field
// is meaningful at all.
const uint32_t PF_ALPHAPIXELS = 0x1;
const uint32_t PF_FOURCC = 0x4;

// One block covers 4x4 pixels: 8 bytes for DXT1, 16 for DXT3 and DXT5.
const uint32_t DXT_BLOCK_EDGE = 4;
const uint32_t DXT1_BLOCK_BYTES = 8;
const uint32_t DXT35_BLOCK_BYTES = 16;

// DXGI format numbers of the BC1..BC3 block formats.
const uint32_t DXGI_BC1_UNORM = 71;
const uint32_t DXGI_BC1_UNORM_SRGB = 72;
const uint32_t DXGI_BC2_UNORM = 74;
const uint32_t DXGI_BC2_UNORM_SRGB = 75;
const uint32_t DXGI_BC3_UNORM = 77;
const uint32_t DXGI_BC3_UNORM_SRGB = 78;

// The first character goes into the lowest byte, so each constant equals what readLE32 returns for
// those four characters as stored in the file. The cast through unsigned char keeps a negative
// char from sign-extending into the upper bytes.
constexpr uint32_t fourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24;
}

const uint32_t FOURCC_DXT1 = fourCC('D', 'X', 'T', '1');
const uint32_t FOURCC_DXT3 = fourCC('D', 'X', 'T', '3');
const uint32_t FOURCC_DXT5 = fourCC('D', 'X', 'T', '5');
const uint32_t FOURCC_DX10 = fourCC('D', 'X', '1', '0');

// Assembles the value byte by byte, so the result does not depend on the host's byte order. For
// example, the bytes 7C 00 00 00 give 124. The caller must supply four readable bytes.
uint32_t readLE32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Legacy codes carry no colour space, so this never returns an SRGB form. DXT3 and DXT5 are always
// RGBA.
uint32_t formatFromFourCC(uint32_t code, uint32_t pixelFormatFlags)
{
    if (code == FOURCC_DXT1)
        return (pixelFormatFlags & PF_ALPHAPIXELS) ? DDS_FORMAT_RGBA_DXT1_UNORM : DDS_FORMAT_RGB_DXT1_UNORM;
    if (code == FOURCC_DXT3)
        return DDS_FORMAT_RGBA_DXT3_UNORM;
    if (code == FOURCC_DXT5)
        return DDS_FORMAT_RGBA_DXT5_UNORM;
    return DDS_FORMAT_OTHER;
}

// BC1 from a DX10 header is always reported as the RGBA form of DXT1, never the RGB one.
uint32_t formatFromDXGI(uint32_t dxgi)
{
    switch (dxgi) {
    case DXGI_BC1_UNORM: return DDS_FORMAT_RGBA_DXT1_UNORM;
    case DXGI_BC1_UNORM_SRGB: return DDS_FORMAT_RGBA_DXT1_SRGB;
    case DXGI_BC2_UNORM: return DDS_FORMAT_RGBA_DXT3_UNORM;
    case DXGI_BC2_UNORM_SRGB: return DDS_FORMAT_RGBA_DXT3_SRGB;
    case DXGI_BC3_UNORM: return DDS_FORMAT_RGBA_DXT5_UNORM;
    case DXGI_BC3_UNORM_SRGB: return DDS_FORMAT_RGBA_DXT5_SRGB;
    default: return DDS_FORMAT_OTHER;
    }
}

// Size of an open file, or -1 when it cannot be determined.
long long fileSizeOf(std::FILE* file)
{
    // The rewind after ftell matters: read() calls fread right after this and expects to start at
    // byte 0.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

}  // namespace

uint32_t DDSReader::blockSize(uint32_t format)
{
    switch (format) {
    case DDS_FORMAT_RGB_DXT1_UNORM:
    case DDS_FORMAT_RGB_DXT1_SRGB:
    case DDS_FORMAT_RGBA_DXT1_UNORM:
    case DDS_FORMAT_RGBA_DXT1_SRGB: return DXT1_BLOCK_BYTES;
    case DDS_FORMAT_RGBA_DXT3_UNORM:
    case DDS_FORMAT_RGBA_DXT3_SRGB:
    case DDS_FORMAT_RGBA_DXT5_UNORM:
    case DDS_FORMAT_RGBA_DXT5_SRGB: return DXT35_BLOCK_BYTES;
    default: return 0;
    }
}

// For example, DXT1 at 5x3 pixels gives 2 blocks across and 1 down, so 2 blocks of 8 bytes, 16
// bytes in all. Formats outside 131..138 give 0.
uint64_t DDSReader::topLevelSize(uint32_t format, uint32_t width, uint32_t height)
{
    // Widening to 64 bits before adding 3 keeps a width near 2^32 from wrapping to a small block
    // count.
    const uint64_t blocksWide = (static_cast<uint64_t>(width) + DXT_BLOCK_EDGE - 1) / DXT_BLOCK_EDGE;
    const uint64_t blocksHigh = (static_cast<uint64_t>(height) + DXT_BLOCK_EDGE - 1) / DXT_BLOCK_EDGE;
    const uint64_t blocks = blocksWide * blocksHigh;  // at most 2^60
    const uint64_t bytesPerBlock = blockSize(format);
    // Extents near 2^32 would wrap the byte count round to a small number.
    if (bytesPerBlock != 0 && blocks > std::numeric_limits<uint64_t>::max() / bytesPerBlock)
        return std::numeric_limits<uint64_t>::max();
    return blocks * bytesPerBlock;
}

std::optional<DDSDescription> DDSReader::read(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;

    // The buffer is sized for the longer DX10 layout and zeroed; fread may fill less of it.
    unsigned char head[DDS_DX10_DATA_OFFSET] = {};
    const long long size = fileSizeOf(file);
    // When the size cannot be determined, got stays 0, so the magic check below rejects the file.
    const size_t got = size < 0 ? 0 : std::fread(head, 1, sizeof(head), file);
    std::fclose(file);

    // Only the legacy 128 bytes are required here; the extra 20 bytes of the DX10 header are
    // checked once that header is known to be present.
    if (got < DDS_LEGACY_DATA_OFFSET || head[0] != 'D' || head[1] != 'D' || head[2] != 'S' || head[3] != ' ')
        return std::nullopt;

    const unsigned char* header = head + DDS_MAGIC_SIZE;
    if (readLE32(header + HEADER_FIELD_SIZE) != DDS_HEADER_SIZE)
        return std::nullopt;

    DDSDescription description;
    description.width = readLE32(header + HEADER_FIELD_WIDTH);
    description.height = readLE32(header + HEADER_FIELD_HEIGHT);
    // size cannot be negative here, because a negative size leaves got at 0 and returns above.
    description.fileSize = static_cast<uint64_t>(size);
    description.dataOffset = DDS_LEGACY_DATA_OFFSET;
    if (description.width == 0 || description.height == 0)
        return std::nullopt;

    const uint32_t flags = readLE32(header + HEADER_FIELD_PF_FLAGS);
    const uint32_t code = readLE32(header + HEADER_FIELD_PF_FOURCC);
    // The "DX10" code counts only when the PF_FOURCC flag is set.
    if ((flags & PF_FOURCC) && code == FOURCC_DX10) {
        if (got < DDS_DX10_DATA_OFFSET)
            return std::nullopt;
        description.dataOffset = DDS_DX10_DATA_OFFSET;
        description.format = formatFromDXGI(readLE32(head + DDS_LEGACY_DATA_OFFSET + DX10_FIELD_DXGI_FORMAT));
    } else if (flags & PF_FOURCC) {
        description.format = formatFromFourCC(code, flags);
    } else {
        description.format = DDS_FORMAT_OTHER;
    }

    // A block file must hold its whole top level; anything shorter is a
    // truncated file, whatever its header claims.
    if (description.format != DDS_FORMAT_OTHER) {
        const uint64_t needed = topLevelSize(description.format, description.width, description.height);
        // The first test keeps the unsigned subtraction from wrapping. A saturated needed value
        // rejects every file.
        if (description.fileSize < description.dataOffset ||
            description.fileSize - description.dataOffset < needed)
            return std::nullopt;
    }
    return description;
}
