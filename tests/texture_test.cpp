/*
 * Builds DDS files byte by byte from a DDSFile description, writes them to disk, and checks three
 * layers against them. DDSReader::read only describes a file. loadDDS returns the top level's
 * block bytes, or an all-zero image and a printed message. Texture uploads the file to GL on the
 * shared context. The death test constructs a Texture in a child process.
 */
#include "DDSReader.h"
#include "ExecutableDirAssets.h"
#include "GLTestContext.h"
#include "TempDir.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using gltest::GLTest;

namespace {

const uint32_t PF_ALPHAPIXELS = 0x1;
const uint32_t PF_FOURCC = 0x4;
const uint32_t PF_RGB = 0x40;
const uint32_t DXGI_BC1_UNORM_SRGB = 72;
const uint32_t DXGI_BC2_UNORM_SRGB = 75;
const uint32_t DXGI_BC3_UNORM = 77;
const uint32_t DXGI_BC7_UNORM = 98;
// makeDDS replaces this value with the payload length, which leaves 0xFFFFFFFF free for a header
// that overstates the size.
const uint32_t NO_LINEAR_SIZE = 0xFFFFFFFFu - 1;  // "use the true size"

// The defaults describe a valid 5 by 3 DXT1 file; each case changes only the field it is about.
struct DDSFile {
    uint32_t width = 5;
    uint32_t height = 3;
    std::string fourCC = "DXT1";
    uint32_t pixelFormatFlags = PF_FOURCC;
    // Written only when fourCC is DX10, as the first field of the extra header.
    uint32_t dxgiFormat = 0;  // DX10 only
    uint32_t headerSize = 124;
    uint32_t linearSize = NO_LINEAR_SIZE;
    std::string magic = "DDS ";
};

// Stores little-endian into a string that is already sized; at must leave 4 bytes of room.
void putLE32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Recognisable block bytes, different for every offset and every seed.
std::string blockBytes(size_t count, int seed)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 31 + 3) & 0xFF);
    return bytes;
}

// Magic, 124-byte header, optional DX10 header, then `payload`.
std::string makeDDS(const DDSFile& f, const std::string& payload)
{
    // The 4-byte magic and the 124-byte header start zero-filled, so any field not set below reads
    // as zero.
    std::string bytes(128, '\0');
    // At most four characters are copied, so a shorter magic or fourCC leaves zeros, as the empty
    // fourCC of the uncompressed files does.
    for (size_t i = 0; i < 4 && i < f.magic.size(); ++i)
        bytes[i] = f.magic[i];
    putLE32(bytes, 4, f.headerSize);
    putLE32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
    putLE32(bytes, 12, f.height);
    putLE32(bytes, 16, f.width);
    // The linear size follows the payload unless the test set its own.
    putLE32(bytes, 20, f.linearSize == NO_LINEAR_SIZE ? static_cast<uint32_t>(payload.size()) : f.linearSize);
    putLE32(bytes, 76, 32);
    putLE32(bytes, 80, f.pixelFormatFlags);
    for (size_t i = 0; i < 4 && i < f.fourCC.size(); ++i)
        bytes[84 + i] = f.fourCC[i];
    // RGB files get a 32-bit count and four channel masks.
    if (f.pixelFormatFlags & PF_RGB) {
        putLE32(bytes, 88, 32);
        putLE32(bytes, 92, 0x00FF0000);
        putLE32(bytes, 96, 0x0000FF00);
        putLE32(bytes, 100, 0x000000FF);
        putLE32(bytes, 104, 0xFF000000);
    }
    putLE32(bytes, 108, 0x1000);
    // A DX10 fourCC adds the 20-byte extended header between the header and the payload, so the
    // block data starts 20 bytes later.
    if (f.fourCC == "DX10") {
        std::string extended(20, '\0');
        putLE32(extended, 0, f.dxgiFormat);
        putLE32(extended, 4, 3);  // 2D texture
        putLE32(extended, 12, 1);
        bytes += extended;
    }
    return bytes + payload;
}

DDSFile dx10(uint32_t dxgi)
{
    DDSFile f;
    f.fourCC = "DX10";
    f.dxgiFormat = dxgi;
    return f;
}

DDSFile withFourCC(const std::string& code, uint32_t flags = PF_FOURCC)
{
    DDSFile f;
    f.fourCC = code;
    f.pixelFormatFlags = flags;
    return f;
}

const char* const UNREADABLE = "Unable to load DDS image file from path[";
const char* const UNSUPPORTED = "] due to an unsupported format.";

}  // namespace

// One file per case: what the reader makes of it and what loadDDS returns.
TEST(LoadDDS, ReadsTheTopLevelOfBlockFilesAndRefusesEverythingElse)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t gliFormat;   // reader's format; 0 with no description
        uint32_t glFormat;    // 0: load fails
        uint32_t size;        // bytes handed to GL
        std::string blocks;   // expected top-level bytes
        const char* message;  // printed part, "" for none
    };
    // At 5 by 3, DXT1 needs (5+3)/4 = 2 by (3+3)/4 = 1 blocks of 8 bytes, 16 in all; DXT3 and DXT5
    // use blocks of 16 bytes, 32 in all.
    const std::string dxt1 = blockBytes(16, 1);   // 2 x 1 blocks of 8
    const std::string dxt35 = blockBytes(32, 2);  // 2 x 1 blocks of 16
    DDSFile lyingBig = withFourCC("DXT5");
    // 0xFFFFFFFF is not NO_LINEAR_SIZE, so makeDDS writes this size as it stands.
    lyingBig.linearSize = 0xFFFFFFFFu;
    DDSFile lyingSmall = withFourCC("DXT5");
    lyingSmall.linearSize = 4;
    DDSFile huge = withFourCC("DXT5");
    // Both extents are 0xFFFFFFFF with only 32 bytes of payload; the file is expected to be
    // refused.
    huge.width = huge.height = 0xFFFFFFFFu;
    DDSFile badMagic;
    badMagic.magic = "DDS_";
    DDSFile badHeaderSize;
    badHeaderSize.headerSize = 0;
    DDSFile zeroWidth;
    zeroWidth.width = 0;
    DDSFile uncompressed = withFourCC("", PF_RGB | PF_ALPHAPIXELS);
    // Each of the three levels takes at least one 8-byte block, but only the first 16 bytes are
    // expected back.
    const std::string mipChain = dxt1 + blockBytes(8, 3) + blockBytes(8, 4);  // 5x3, 2x1, 1x1

    // Both lying linear sizes still give 32 bytes, so the size handed on follows the extent, not
    // the header field.
    const std::vector<Case> cases = {
        {"DXT1", makeDDS(withFourCC("DXT1"), dxt1), 131, 0x83F1, 16, dxt1, ""},
        {"DXT1 with alpha", makeDDS(withFourCC("DXT1", PF_FOURCC | PF_ALPHAPIXELS), dxt1), 133, 0x83F1, 16, dxt1, ""},
        {"DXT3", makeDDS(withFourCC("DXT3"), dxt35), 135, 0x83F2, 32, dxt35, ""},
        {"DXT5", makeDDS(withFourCC("DXT5"), dxt35), 137, 0x83F3, 32, dxt35, ""},
        {"DX10 BC1 sRGB", makeDDS(dx10(DXGI_BC1_UNORM_SRGB), dxt1), 134, 0x83F1, 16, dxt1, ""},
        {"DX10 BC2 sRGB", makeDDS(dx10(DXGI_BC2_UNORM_SRGB), dxt35), 136, 0x83F2, 32, dxt35, ""},
        {"DX10 BC3", makeDDS(dx10(DXGI_BC3_UNORM), dxt35), 137, 0x83F3, 32, dxt35, ""},
        {"stored mip chain", makeDDS(withFourCC("DXT1"), mipChain), 131, 0x83F1, 16, dxt1, ""},
        {"linear size too big", makeDDS(lyingBig, dxt35), 137, 0x83F3, 32, dxt35, ""},
        {"linear size too small", makeDDS(lyingSmall, dxt35), 137, 0x83F3, 32, dxt35, ""},
        {"empty file", "", 0, 0, 0, "", UNREADABLE},
        {"not a DDS", makeDDS(badMagic, dxt1), 0, 0, 0, "", UNREADABLE},
        {"cut in the header", makeDDS(withFourCC("DXT1"), dxt1).substr(0, 100), 0, 0, 0, "", UNREADABLE},
        {"bad header size", makeDDS(badHeaderSize, dxt1), 0, 0, 0, "", UNREADABLE},
        {"zero width", makeDDS(zeroWidth, dxt1), 0, 0, 0, "", UNREADABLE},
        {"blocks cut short", makeDDS(withFourCC("DXT5"), dxt35.substr(0, 24)), 0, 0, 0, "", UNREADABLE},
        {"huge extent, tiny file", makeDDS(huge, dxt35), 0, 0, 0, "", UNREADABLE},
        {"DX10 header cut", makeDDS(dx10(DXGI_BC3_UNORM), "").substr(0, 140), 0, 0, 0, "", UNREADABLE},
        {"uncompressed", makeDDS(uncompressed, blockBytes(60, 5)), DDS_FORMAT_OTHER, 0, 0, "", UNSUPPORTED},
        {"DX10 BC7", makeDDS(dx10(DXGI_BC7_UNORM), dxt35), DDS_FORMAT_OTHER, 0, 0, "", UNSUPPORTED},
        {"other four-character code", makeDDS(withFourCC("ATI2"), dxt35), DDS_FORMAT_OTHER, 0, 0, "", UNSUPPORTED},
    };

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write(std::string(c.what) + ".dds", c.bytes).string();

        const std::optional<DDSDescription> description = DDSReader::read(path);
        // A description is expected for the known formats and for the unsupported ones, whatever
        // number DDS_FORMAT_OTHER has; unreadable files give none.
        const bool describable = c.gliFormat != 0 || c.message == std::string(UNSUPPORTED);
        ASSERT_EQ(description.has_value(), describable);
        if (description) {
            EXPECT_EQ(description->format, c.gliFormat);
        }

        ::testing::internal::CaptureStdout();
        DDSImage image = loadDDS(path.c_str());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // The test takes the returned buffer; the unique_ptr releases it with delete[] on every
        // way out of the iteration, including continue and a failed ASSERT.
        std::unique_ptr<unsigned char[]> owned(image.image);

        // A failed load must zero every field and print the case's message together with the path.
        if (c.glFormat == 0) {
            EXPECT_EQ(image.image, nullptr);
            EXPECT_EQ(image.width, 0u);
            EXPECT_EQ(image.height, 0u);
            EXPECT_EQ(image.size, 0u);
            EXPECT_EQ(image.format, 0u);
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
            EXPECT_NE(printed.find(path), std::string::npos) << printed;
            continue;
        }
        // A successful load prints nothing and hands over exactly the top level's bytes, whatever
        // follows them in the file.
        EXPECT_EQ(printed, "");
        ASSERT_NE(image.image, nullptr);
        EXPECT_EQ(image.width, 5u);
        EXPECT_EQ(image.height, 3u);
        EXPECT_EQ(image.format, c.glFormat);
        ASSERT_EQ(image.size, c.size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.image), image.size), c.blocks);
    }
}

TEST(LoadDDS, MissingFileGivesTheUnreadableMessage)
{
    ::testing::internal::CaptureStdout();
    // The whole printed line is checked, so a missing file gives the path in brackets with no
    // reason after it.
    const DDSImage image = loadDDS("/nonexistent/forest/missing.dds");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Unable to load DDS image file from path[/nonexistent/forest/missing.dds]\n");
    EXPECT_EQ(image.image, nullptr);
}

TEST(LoadDDS, LargeDXT5TopLevelCountsWholeBlocks)
{
    DDSFile f = withFourCC("DXT5");
    f.width = f.height = 1024;
    TempDir dir;
    // 1024 / 4 = 256 blocks each way, which makes 65536 blocks of 16 bytes, 1048576 in all.
    const std::string path = dir.write("big.dds", makeDDS(f, blockBytes(1048576, 6))).string();
    const DDSImage image = loadDDS(path.c_str());
    std::unique_ptr<unsigned char[]> owned(image.image);
    EXPECT_EQ(image.size, 1048576u);  // 256 x 256 blocks of 16 bytes
}

class TextureTest : public GLTest {
protected:
    ExecutableDirAssets assets;
};

TEST_F(TextureTest, UploadsTheTopLevelWithGeneratedMipmapsAndRepeat)
{
    struct Case {
        const char* file;
        DDSFile header;
        size_t blockBytesCount;
        GLint internalFormat;
    };
    const std::vector<Case> cases = {
        {"dxt1.dds", withFourCC("DXT1"), 16, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"dxt3.dds", withFourCC("DXT3"), 32, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        {"dxt5.dds", withFourCC("DXT5"), 32, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"dx10-bc1-srgb.dds", dx10(DXGI_BC1_UNORM_SRGB), 16, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"dx10-bc3.dds", dx10(DXGI_BC3_UNORM), 32, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    // Every upload happens on unit 0, so the binding query below reads the unit the texture was
    // left on.
    glActiveTexture(GL_TEXTURE0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string blocks = blockBytes(c.blockBytesCount, 7);
        Texture texture(assets.write(c.file, makeDDS(c.header, blocks)));
        ASSERT_TRUE(texture.isValid());

        // The new texture stays bound on the active unit.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture.getHandle());

        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
        EXPECT_EQ(value, c.internalFormat);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &value);
        // The compressed size and the read-back bytes show GL received exactly the file's top
        // level.
        EXPECT_EQ(value, static_cast<GLint>(c.blockBytesCount));
        std::string uploaded(c.blockBytesCount, '\0');
        glGetCompressedTexImage(GL_TEXTURE_2D, 0, uploaded.data());
        EXPECT_EQ(uploaded, blocks);

        // 5x3 -> 2x1 -> 1x1.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &value);
        // A level 2 of width 1 exists only if mipmaps were generated from the single stored level:
        // 5 halves to 2, then to 1.
        EXPECT_EQ(value, 1);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_REPEAT);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, GL_REPEAT);
    }
}

TEST_F(TextureTest, BindSelectsTheUnitAndDestructionFreesTheName)
{
    GLuint handle = 0;
    {
        Texture texture(assets.write("t.dds", makeDDS(withFourCC("DXT1"), blockBytes(16, 8))));
        handle = texture.getHandle();
        glActiveTexture(GL_TEXTURE0);
        // Starting from unit 0 with nothing bound means both the unit and the binding read back
        // below come from bind(3).
        glBindTexture(GL_TEXTURE_2D, 0);
        texture.bind(3);
        GLint unit = 0, bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(unit, GL_TEXTURE3);
        EXPECT_EQ(static_cast<GLuint>(bound), handle);
        // Unit 0 is made active again so the rest of the test and later tests start from it.
        glActiveTexture(GL_TEXTURE0);
    }
    // After the destructor the name no longer refers to a texture.
    EXPECT_FALSE(glIsTexture(handle));
}

TEST_F(TextureTest, UnusableFileGivesAnInvalidTextureThatBindsNothing)
{
    const std::vector<std::string> files = {
        assets.write("rgba.dds", makeDDS(withFourCC("", PF_RGB | PF_ALPHAPIXELS), blockBytes(60, 9))),
        assets.write("cut.dds", makeDDS(withFourCC("DXT5"), blockBytes(20, 9))),
        assets.write("text.dds", "not a texture at all"),
    };
    // The test's own texture on unit 2 marks the state that binding an invalid texture must leave
    // unchanged.
    GLuint sentinel = 0;
    glGenTextures(1, &sentinel);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sentinel);

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ::testing::internal::CaptureStdout();
        Texture texture(file);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(texture.isValid());
        EXPECT_NE(printed.find("Unable to load DDS image file"), std::string::npos);

        // Asking for unit 5 makes a change of the active unit visible, as well as a changed
        // binding.
        texture.bind(5);
        GLint unit = 0, bound = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(unit, GL_TEXTURE2);
        EXPECT_EQ(static_cast<GLuint>(bound), sentinel);
    }
    // Restores unit 0 with nothing bound and deletes the marker texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &sentinel);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureTest, ExtentBeyondTheGLLimitGivesAnInvalidTexture)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    DDSFile wide = withFourCC("DXT1");
    // Twice the reported limit with a single row: a limit of 16384 gives a width of 32768 and
    // (32768 + 3) / 4 * 8 = 65536 bytes, so the payload is complete and only the extent can be
    // refused.
    wide.width = static_cast<uint32_t>(maxSize) * 2;
    wide.height = 1;
    const size_t bytes = static_cast<size_t>((wide.width + 3) / 4) * 8;
    ::testing::internal::CaptureStdout();
    Texture texture(assets.write("wide.dds", makeDDS(wide, blockBytes(bytes, 10))));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(texture.isValid());
    EXPECT_NE(printed.find("Unable to load DDS image file from path["), std::string::npos);
}

class TextureDeathTest : public TextureTest {
protected:
    void SetUp() override
    {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        TextureTest::SetUp();
    }
};

TEST_F(TextureDeathTest, MissingFileStops)
{
    const std::string missing = assets.name("missing.dds");
    // The comma expression prepares the child's streams before constructing the texture; the child
    // must exit with code 1, and its standard error must match the message, path included.
    EXPECT_EXIT((prepareFatalStopChild(), Texture(missing)), ::testing::ExitedWithCode(1),
                "Could not find texture file: " + missing + "\n");
}
