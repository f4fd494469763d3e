/*
 * Loads the top mip level of a DDS file's block-compressed data and uploads it as a 2D GL texture.
 * loadDDS checks the format and derives the level's byte size from its 4x4 block count. It then
 * reads exactly that many bytes into a new[] buffer that the caller deletes. The Texture
 * constructor uploads that level and lets GL build the mipmaps; `valid` records success and gates
 * the destructor and bind.
 */
#include "Texture.h"

#include "DDSReader.h"
#include "Utils.h"

#include <cstdio>
#include <iostream>
#include <limits>

namespace {

// Formats are accepted in the half-open range [FIRST_ACCEPTED_FORMAT, FIRST_ACCEPTED_FORMAT + 8),
// and the offset into it indexes both tables.
const uint32_t FIRST_ACCEPTED_FORMAT = DDS_FORMAT_RGB_DXT1_UNORM;
const uint32_t ACCEPTED_FORMAT_COUNT = 8;

// Indexed by gli's format number minus 131. sRGB files are uploaded with the
// linear formats and RGB DXT1 with the RGBA one.
const uint32_t BLOCK_SIZE_SHIFT[ACCEPTED_FORMAT_COUNT] = {3, 3, 3, 3, 4, 4, 4, 4};
const GLenum GL_BLOCK_FORMAT[ACCEPTED_FORMAT_COUNT] = {
    GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
    GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
    GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
};

const uint32_t BLOCK_EDGE = 4;

void printUnreadable(const char* path)
{
    std::cout << "Unable to load DDS image file from path[" << path << "]" << std::endl;
}

}  // namespace

DDSImage loadDDS(const char* path)
{
    // Every failure returns this default value; the constructor treats a null image as failure.
    const DDSImage failed;

    const std::optional<DDSDescription> description = DDSReader::read(path);
    if (!description) {
        printUnreadable(path);
        return failed;
    }
    if (description->format < FIRST_ACCEPTED_FORMAT ||
        description->format >= FIRST_ACCEPTED_FORMAT + ACCEPTED_FORMAT_COUNT) {
        std::cout << "Unable to load DDS image file [" << path << "] due to an unsupported format." << std::endl;
        return failed;
    }

    const uint32_t table = description->format - FIRST_ACCEPTED_FORMAT;
    // Rounds up to whole blocks: a width of 5 gives (5 + 3) / 4 = 2 blocks. The sum is done in 64
    // bits so it cannot wrap.
    const uint64_t blocksWide = (static_cast<uint64_t>(description->width) + BLOCK_EDGE - 1) / BLOCK_EDGE;
    const uint64_t blocksHigh = (static_cast<uint64_t>(description->height) + BLOCK_EDGE - 1) / BLOCK_EDGE;
    // Shift 3 means 8 bytes per block and shift 4 means 16. For example, a 256x128 DXT1 image is
    // 64 x 32 blocks, and 2048 << 3 = 16384 bytes.
    const uint64_t size = (blocksWide * blocksHigh) << BLOCK_SIZE_SHIFT[table];
    if (size > std::numeric_limits<uint32_t>::max()) {
        printUnreadable(path);
        return failed;
    }

    std::FILE* file = std::fopen(path, "rb");
    // Open and magic-number failures return without a message, unlike the checks above.
    if (!file)
        return failed;

    char magic[DDS_MAGIC_SIZE] = {};
    if (std::fread(magic, 1, DDS_MAGIC_SIZE, file) != DDS_MAGIC_SIZE || magic[0] != 'D' || magic[1] != 'D' ||
        magic[2] != 'S' || magic[3] != ' ') {
        std::fclose(file);
        return failed;
    }

    // The header's pitch-or-linear-size field is not trusted: the top level
    // is exactly `size` bytes, read from where the headers end (after the
    // extended header for DX10 files). A file that shrank since it was
    // described leaves the tail of the buffer zeroed.
    unsigned char* blocks = new unsigned char[size]();
    if (std::fseek(file, static_cast<long>(description->dataOffset), SEEK_SET) == 0)
        std::fread(blocks, 1, static_cast<size_t>(size), file);
    std::fclose(file);

    DDSImage result;
    result.image = blocks;
    result.width = description->width;
    result.height = description->height;
    result.size = static_cast<uint32_t>(size);
    result.format = GL_BLOCK_FORMAT[table];
    return result;
}

Texture::Texture(std::string fileName)
{
    valid = false;
    const std::string path = vykFindTextureFile(fileName);
    DDSImage dds = loadDDS(path.c_str());

    if (dds.image) {
        // An extent GL cannot hold would leave a texture without storage.
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        if (dds.width > static_cast<uint32_t>(maxSize) || dds.height > static_cast<uint32_t>(maxSize)) {
            printUnreadable(path.c_str());
        } else {
            glGenTextures(1, &handle);
            glBindTexture(GL_TEXTURE_2D, handle);
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, dds.format, static_cast<GLsizei>(dds.width),
                                   static_cast<GLsizei>(dds.height), 0, static_cast<GLsizei>(dds.size), dds.image);
            // Only level 0 is uploaded, and the mipmap minification filter needs the generated
            // chain, or the texture would be incomplete.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            valid = true;
        }
    }
    // The buffer is freed on every path; glCompressedTexImage2D has already copied the data.
    delete[] dds.image;
    dds.image = nullptr;
}

Texture::~Texture()
{
    // Only a successful constructor generated a handle.
    if (valid) {
        glDeleteTextures(1, &handle);
        handle = 0;
    }
}

void Texture::bind(unsigned int unit) const
{
    // An invalid texture leaves the active unit and its binding unchanged.
    if (!valid)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, handle);
}
