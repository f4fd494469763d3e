/*
 * Converts Image objects to and from files. DDS writing builds a 128-byte header by hand and
 * compresses each 4x4 block with stb_dxt into a single-level DXT1 or DXT5 file. DDS reading checks
 * that header and decodes the blocks itself. JPEG, PNG and other formats go through
 * stb_image_write and stb_image. Failure gives false from the writers and an empty Image from the
 * readers.
 */
#include "ImageFiles.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

// Third-party single-file libraries: their own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The value of the header's size field. The header follows the 4-byte "DDS " magic.
constexpr uint32_t DDS_HEADER_SIZE = 124;
constexpr uint32_t DDS_PIXELFORMAT_SIZE = 32;
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_LINEARSIZE = 0x80000;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
// Block data starts after the 4-byte magic and the 124-byte header: 4 + 124 = 128.
constexpr size_t DDS_DATA_OFFSET = 128;

// Little-endian: 0x12345678 is written as the bytes 78 56 34 12.
void putU32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t getU32(const std::vector<uint8_t>& in, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(in[offset + i]) << (8 * i);
    }
    return v;
}

// The first character goes to the lowest byte, so the packed value compares equal to the four
// bytes as stored in the file.
uint32_t fourCC(const char* code) {
    return static_cast<uint32_t>(code[0]) | (static_cast<uint32_t>(code[1]) << 8) |
           (static_cast<uint32_t>(code[2]) << 16) | (static_cast<uint32_t>(code[3]) << 24);
}

// Widens 5 and 6-bit channels by repeating their top bits. Red 31 gives (31 << 3) | (31 >> 2) =
// 248 | 7 = 255, and 0 stays 0, so the full range maps onto 0..255.
std::array<uint8_t, 3> expand565(uint16_t c) {
    int r = (c >> 11) & 31;
    int g = (c >> 5) & 63;
    int b = c & 31;
    return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2))};
}

// Decodes the colour half of a DXT block into 16 RGBA texels (alpha 255).
void decodeColourBlock(const uint8_t* block, bool alwaysFourColours, uint8_t out[16][4]) {
    uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    std::array<std::array<int, 4>, 4> palette{};
    auto a = expand565(c0);
    auto b = expand565(c1);
    for (int i = 0; i < 3; ++i) {
        palette[0][i] = a[i];
        palette[1][i] = b[i];
        // Four-colour mode when c0 > c1, or always for DXT5. Otherwise there are three colours
        // plus transparent black at index 3.
        if (c0 > c1 || alwaysFourColours) {
            palette[2][i] = (2 * a[i] + b[i]) / 3;
            palette[3][i] = (a[i] + 2 * b[i]) / 3;
        } else {
            palette[2][i] = (a[i] + b[i]) / 2;
            palette[3][i] = 0;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 255;
    palette[3][3] = (c0 > c1 || alwaysFourColours) ? 255 : 0;
    uint32_t bits = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                    (static_cast<uint32_t>(block[6]) << 16) | (static_cast<uint32_t>(block[7]) << 24);
    // Two bits per texel, row-major inside the block. Texel 5 (row 1, column 1) reads bits 10 and
    // 11.
    for (int t = 0; t < 16; ++t) {
        int index = (bits >> (2 * t)) & 3;
        for (int i = 0; i < 4; ++i) {
            out[t][i] = static_cast<uint8_t>(palette[index][i]);
        }
    }
}

// Decodes the alpha half of a DXT5 block. It writes only channel 3, so it must run after
// decodeColourBlock, whose alpha of 255 it overwrites.
void decodeAlphaBlock(const uint8_t* block, uint8_t out[16][4]) {
    int a0 = block[0];
    int a1 = block[1];
    int palette[8];
    palette[0] = a0;
    palette[1] = a1;
    // Eight interpolated levels when a0 > a1. With a0 = 255 and a1 = 0, palette[2] = 6 * 255 / 7 =
    // 218. Otherwise there are six levels plus fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) {
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Bytes 2 to 7 hold 48 bits: a 3-bit index for each of the 16 texels.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int t = 0; t < 16; ++t) {
        out[t][3] = static_cast<uint8_t>(palette[(bits >> (3 * t)) & 7]);
    }
}

}

bool ImageFiles::writeDds(const Image& image, DxtFormat format, const std::string& path) {
    const int w = image.getWidth();
    const int h = image.getHeight();
    // Blocks are cut straight out of whole rows with no padding, so both sides must be positive
    // multiples of 4.
    if (w <= 0 || h <= 0 || w % 4 != 0 || h % 4 != 0) {
        return false;
    }
    const bool alpha = format == DxtFormat::DXT5;
    const uint32_t blockBytes = alpha ? 16 : 8;
    // For example, 256x128 in DXT1 gives 64 * 32 blocks * 8 bytes = 16384 bytes.
    const uint32_t linearSize = static_cast<uint32_t>(w / 4) * static_cast<uint32_t>(h / 4) * blockBytes;

    std::vector<uint8_t> file(DDS_DATA_OFFSET + linearSize, 0);
    std::memcpy(file.data(), "DDS ", 4);
    // Header field offsets below are relative to the end of the magic, so the file offset is the
    // header offset + 4.
    const size_t hdr = 4;
    putU32(file, hdr + 0, DDS_HEADER_SIZE);
    putU32(file, hdr + 4, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_LINEARSIZE);
    putU32(file, hdr + 8, static_cast<uint32_t>(h));
    putU32(file, hdr + 12, static_cast<uint32_t>(w));
    putU32(file, hdr + 16, linearSize);
    putU32(file, hdr + 20, 0);  // depth
    putU32(file, hdr + 24, 1);  // one level: the game builds its own mipmaps
    // The pixel format sits at header offset 72. Its FourCC therefore lands at file offset 84,
    // where readDds looks for it.
    const size_t pf = hdr + 72;
    putU32(file, pf + 0, DDS_PIXELFORMAT_SIZE);
    putU32(file, pf + 4, DDPF_FOURCC);
    putU32(file, pf + 8, fourCC(alpha ? "DXT5" : "DXT1"));
    putU32(file, hdr + 104, DDSCAPS_TEXTURE);

    const std::vector<uint8_t>& px = image.getPixels();
    uint8_t block[16 * 4];
    size_t out = DDS_DATA_OFFSET;
    for (int by = 0; by < h; by += 4) {
        for (int bx = 0; bx < w; bx += 4) {
            for (int y = 0; y < 4; ++y) {
                // Each copy takes 16 bytes, one block row of four RGBA texels.
                std::memcpy(&block[y * 16], &px[(static_cast<size_t>(by + y) * w + bx) * 4], 16);
            }
            // The alpha flag makes stb_dxt emit the DXT5 alpha half. STB_DXT_HIGHQUAL selects its
            // slower, more careful encoding.
            stb_compress_dxt_block(&file[out], block, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
            out += blockBytes;
        }
    }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(f);
}

bool ImageFiles::writeJpeg(const Image& image, int quality, const std::string& path) {
    // Alpha is dropped because the JPEG is written with three channels.
    std::vector<uint8_t> rgb(static_cast<size_t>(image.getWidth()) * image.getHeight() * 3);
    const std::vector<uint8_t>& px = image.getPixels();
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3 + 0] = px[i * 4 + 0];
        rgb[i * 3 + 1] = px[i * 4 + 1];
        rgb[i * 3 + 2] = px[i * 4 + 2];
    }
    return stbi_write_jpg(path.c_str(), image.getWidth(), image.getHeight(), 3, rgb.data(), quality) != 0;
}

bool ImageFiles::writePng(const Image& image, const std::string& path) {
    // Rows are passed tightly packed: the stride is width * 4 bytes.
    return stbi_write_png(path.c_str(), image.getWidth(), image.getHeight(), 4, image.getPixels().data(),
                          image.getWidth() * 4) != 0;
}

Image ImageFiles::readDds(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A missing file yields an empty buffer, which fails the size check below.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (file.size() < DDS_DATA_OFFSET || std::memcmp(file.data(), "DDS ", 4) != 0) {
        return Image();
    }
    // Height is read at file offset 12 and width at 16, the same fields writeDds fills.
    const int h = static_cast<int>(getU32(file, 12));
    const int w = static_cast<int>(getU32(file, 16));
    const uint32_t code = getU32(file, 84);
    const bool alpha = code == fourCC("DXT5");
    if (!alpha && code != fourCC("DXT1")) {
        return Image();
    }
    const size_t blockBytes = alpha ? 16 : 8;
    // Sizes are rounded up to whole blocks: 10x6 needs 3 * 2 blocks.
    const size_t need = static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
    if (file.size() < DDS_DATA_OFFSET + need) {
        return Image();
    }
    Image image(w, h);
    std::vector<uint8_t>& px = image.getPixels();
    size_t in = DDS_DATA_OFFSET;
    uint8_t texels[16][4];
    for (int by = 0; by < h; by += 4) {
        for (int bx = 0; bx < w; bx += 4) {
            if (alpha) {
                // A DXT5 block stores its 8 alpha bytes before its 8 colour bytes. Colour is
                // decoded first so the alpha pass can overwrite its alpha of 255.
                decodeColourBlock(&file[in + 8], true, texels);
                decodeAlphaBlock(&file[in], texels);
            } else {
                decodeColourBlock(&file[in], false, texels);
            }
            in += blockBytes;
            for (int t = 0; t < 16; ++t) {
                int x = bx + t % 4;
                int y = by + t / 4;
                // Texels of edge blocks that fall outside the picture are skipped.
                if (x < w && y < h) {
                    std::memcpy(&px[(static_cast<size_t>(y) * w + x) * 4], texels[t], 4);
                }
            }
        }
    }
    return image;
}

Image ImageFiles::readImage(const std::string& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // Flipping is global state in stb_image, so it is turned off on every call. Row 0 then stays
    // the top row, as in Image.
    stbi_set_flip_vertically_on_load(0);
    // Asking for four channels converts any source to RGBA, so the copy size below always holds.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        return Image();
    }
    Image image(w, h);
    std::memcpy(image.getPixels().data(), data, static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}
