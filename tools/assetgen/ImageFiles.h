#pragma once

#include <string>

#include "Image.h"

// Reading and writing the picture files of the generator: DDS textures with
// DXT1 or DXT5 blocks, JPEG sky faces and PNG previews. All stb code lives
// in ImageFiles.cpp (compiled static there, since Assimp's draco dependency
// exports stb symbols of its own).
class ImageFiles {
public:
    enum class DxtFormat { DXT1, DXT5 };

    // Compresses the picture into 4x4 blocks and writes a DDS file: the magic
    // "DDS ", the 124-byte header with the linear size of the top level, then
    // that level's blocks. Width and height must be multiples of four.
    static bool writeDds(const Image& image, DxtFormat format, const std::string& path);
    static bool writeJpeg(const Image& image, int quality, const std::string& path);
    static bool writePng(const Image& image, const std::string& path);

    // Decodes a DDS file written by writeDds (top level only); an empty
    // picture on failure.
    static Image readDds(const std::string& path);
    // Decodes any file stb_image understands into RGBA; empty on failure.
    static Image readImage(const std::string& path);
};
