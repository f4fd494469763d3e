/*
 * Checks the anchor arithmetic of Position without GL, then TextRenderer with a real font and
 * context. Rendering tests draw into an offscreen RenderTarget cleared to black and read it back.
 * They reduce the image to the box of lit pixels or to the first columns of lit runs. These are
 * compared with glyph metrics that metricsOf reads straight from FreeType.
 */
#include "GLTestContext.h"
#include "Position.h"
#include "TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>
#include <vector>

using gltest::GLTest;
using gltest::RenderTarget;

namespace {

// ---------------------------------------------------------------------------
// Anchors (pure arithmetic, no GL)

struct AnchorCase {
    int anchor;
    int screenWidth;
    int screenHeight;
    float textHeight;
    glm::vec2 expected;
};

// A 200-pixel-wide text box; margins top 1, left 2, bottom 3, right 4, so that
// a margin used on the wrong edge shows.
const AnchorCase ANCHOR_CASES[] = {
    {ANCHOR_BOTTOM_LEFT, 800, 800, 40, {2, 3}},
    {ANCHOR_BOTTOM_CENTER, 800, 800, 40, {300, 3}},
    {ANCHOR_BOTTOM_RIGHT, 800, 800, 40, {596, 3}},
    {ANCHOR_MIDDLE_LEFT, 800, 800, 40, {2, 380}},
    {ANCHOR_CENTER, 800, 800, 40, {300, 380}},
    {ANCHOR_MIDDLE_RIGHT, 800, 800, 40, {596, 380}},
    {ANCHOR_TOP_LEFT, 800, 800, 40, {2, 759}},
    {ANCHOR_TOP_CENTER, 800, 800, 40, {300, 759}},
    {ANCHOR_TOP_RIGHT, 800, 800, 40, {596, 759}},
    {ANCHOR_BELOW_CENTER, 800, 800, 40, {300, 330}},
    {ANCHOR_SLOT_1, 800, 800, 40, {165, 15}},
    {ANCHOR_SLOT_2, 800, 800, 40, {230, 15}},
    {ANCHOR_SLOT_3, 800, 800, 40, {300, 15}},
    {ANCHOR_SLOT_4, 800, 800, 40, {370, 15}},
    {ANCHOR_SLOT_5, 800, 800, 40, {435, 15}},
    // Odd screen sizes halve downwards before the box is centred.
    {ANCHOR_CENTER, 801, 801, 40, {300, 380}},
    {ANCHOR_BOTTOM_RIGHT, 801, 800, 40, {597, 3}},
    {ANCHOR_TOP_RIGHT, 800, 801, 40, {596, 760}},
    {ANCHOR_CENTER, 800, 800, 41, {300, 379.5f}},
    {ANCHOR_BELOW_CENTER, 800, 800, 41, {300, 328.5f}},
};

TEST(PositionTest, AnchorsPlaceTheTextBox)
{
    for (const AnchorCase& c : ANCHOR_CASES) {
        // The arguments after the box size are the screen size and then the margins top, left,
        // bottom, right; for example, ANCHOR_BOTTOM_RIGHT gives x = 800 - 200 - 4 = 596,
        // ANCHOR_TOP_LEFT gives y = 800 - 40 - 1 = 759, and with height 41 ANCHOR_CENTER gives y =
        // 400 - 20.5 = 379.5.
        const glm::vec2 p = Position::getPosition(static_cast<char>(c.anchor), 200.0f, c.textHeight,
                                                  c.screenWidth, c.screenHeight, 1.0f, 2.0f, 3.0f,
                                                  4.0f);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << "anchor " << c.anchor << " on " << c.screenWidth;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << "anchor " << c.anchor << " on " << c.screenHeight;
    }
}

TEST(PositionTest, UnknownAnchorReportsAndFallsBackToTheOrigin)
{
    // Capture restarts in each iteration so that each message is compared on its own; the byte is
    // appended as a raw character, so 'A' appears as A.
    for (const char anchor : {char(15), char(-1), char('A')}) {
        testing::internal::CaptureStdout();
        const glm::vec2 p =
            Position::getPosition(anchor, 200.0f, 40.0f, 800, 800, 10.0f, 10.0f, 10.0f, 10.0f);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p, glm::vec2(0.0f, 0.0f)) << int(anchor);
        EXPECT_EQ(out, std::string("ERROR : Invalid position: ") + anchor + "\n");
    }
}

// ---------------------------------------------------------------------------
// Rendering with a real font

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int FONT_SIZE = 48;
constexpr int SCREEN = 256;

// The font's own metrics of one character at FONT_SIZE, read independently of
// the renderer.
struct Metrics {
    int advancePixels;  // whole pixels
    int width;
    int rows;
    int left;
    int top;
};

// Opens its own FreeType library on each call, so the expected numbers do not come from the
// renderer's loading; any failure leaves every field zero.
Metrics metricsOf(char c)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Metrics m{};
    if (FT_Init_FreeType(&library) != 0)
        return m;
    if (FT_New_Face(library, FONT, 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, FONT_SIZE);
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) == 0) {
            // advance.x is in 26.6 fixed point; shifting by 6 drops the fraction, so 1984 becomes
            // 31 whole pixels.
            m.advancePixels = static_cast<int>(face->glyph->advance.x >> 6);
            m.width = static_cast<int>(face->glyph->bitmap.width);
            m.rows = static_cast<int>(face->glyph->bitmap.rows);
            // bitmap_top is the height of the bitmap's top row above the baseline, so rows - top
            // is how far the glyph reaches below it.
            m.left = face->glyph->bitmap_left;
            m.top = face->glyph->bitmap_top;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return m;
}

// Bounding box of the pixels whose red channel is at least half lit.
struct Box {
    // The minima start far above any pixel and maxX starts at -1, so a box that saw no lit pixel
    // is recognised by maxX alone.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

Box litBox(const RenderTarget& target)
{
    const std::vector<uint8_t> px = target.pixels();
    Box box;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            if (px[(static_cast<size_t>(y) * target.width() + x) * 4] >= 128) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
    return box;
}

// Left edges of the runs of lit columns, left to right.
std::vector<int> columnRunStarts(const RenderTarget& target)
{
    const std::vector<uint8_t> px = target.pixels();
    std::vector<int> starts;
    bool inRun = false;
    for (int x = 0; x < target.width(); ++x) {
        bool lit = false;
        // A column is lit when the red of any of its rows reaches 128; the scan stops at the first
        // such row.
        for (int y = 0; y < target.height() && !lit; ++y)
            lit = px[(static_cast<size_t>(y) * target.width() + x) * 4] >= 128;
        // Only a change from unlit to lit records a start, so a stroke several columns wide counts
        // once and each 'I' gives one run.
        if (lit && !inRun)
            starts.push_back(x);
        inRun = lit;
    }
    return starts;
}

const glm::vec3 WHITE(1.0f, 1.0f, 1.0f);

class TextRendererTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // With source-alpha blending over the black clear, a glyph's coverage scales the text
        // colour, and full coverage gives the colour itself.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
    }

    static void clearBlack()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(TextRendererTest, MeasuresWholePixelAdvancesTallestGlyphAndDeepestDescent)
{
    TextRenderer text(FONT, SCREEN, SCREEN, FONT_SIZE);
    const Metrics h = metricsOf('H'), g = metricsOf('g'), y = metricsOf('y');
    const float scale = 0.5f;

    // x is the sum of whole-pixel advances, y is the tallest bitmap, and z is the deepest reach
    // below the baseline, all multiplied by the scale; at 0.5, an advance of 31 adds 15.5.
    const glm::vec3 box = text.measureText("Hgy", scale);
    EXPECT_FLOAT_EQ(box.x, (h.advancePixels + g.advancePixels + y.advancePixels) * scale);
    EXPECT_FLOAT_EQ(box.y, std::max({h.rows, g.rows, y.rows}) * scale);
    EXPECT_FLOAT_EQ(box.z, std::max({h.rows - h.top, g.rows - g.top, y.rows - y.top}) * scale);
    EXPECT_GT(box.z, 0.0f) << "g and y have descenders";

    // Bytes without a glyph (a UTF-8 umlaut) take no room; nothing measures 0.
    EXPECT_EQ(text.measureText("H\xC3\xA4gy", scale), box);
    EXPECT_EQ(text.measureText("", scale), glm::vec3(0.0f));
}

TEST_F(TextRendererTest, GlyphLandsAtItsBearingFromThePen)
{
    RenderTarget target(SCREEN, SCREEN);
    TextRenderer text(FONT, SCREEN, SCREEN, FONT_SIZE);
    const Metrics m = metricsOf('H');
    clearBlack();

    // The pen sits at (40, 30) with the baseline at y = 30, so the bitmap should span x from 40 +
    // left to 40 + left + width - 1 and y from 30 + top - rows to 30 + top - 1; the one-pixel
    // tolerance allows for rounding.
    text.renderText("H", 40.0f, 30.0f, 1.0f, glm::vec3(1.0f, 0.5f, 0.0f));

    const Box box = litBox(target);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.minX, 40 + m.left, 1);
    EXPECT_NEAR(box.maxX, 40 + m.left + m.width - 1, 1);
    EXPECT_NEAR(box.minY, 30 + m.top - m.rows, 1);
    EXPECT_NEAR(box.maxY, 30 + m.top - 1, 1);
    // The bitmap is coverage only: inside the left stem the colour is the text's.
    const glm::u8vec4 stem = target.pixel(box.minX + 2, (box.minY + box.maxY) / 2);
    EXPECT_EQ(stem.r, 255);
    EXPECT_NEAR(stem.g, 128, 2);
    EXPECT_EQ(stem.b, 0);
}

TEST_F(TextRendererTest, PenAdvancesByWholePixelsTimesScaleAndSkipsUnknownBytes)
{
    RenderTarget target(SCREEN, SCREEN);
    TextRenderer text(FONT, SCREEN, SCREEN, FONT_SIZE);
    const Metrics bar = metricsOf('I'), space = metricsOf(' ');

    struct Case {
        const char* text;
        float scale;
        float expectedGap;
    };
    // Each case yields two stems, and the gap between their first columns is the pen advance; the
    // space adds its advance but draws nothing, while the umlaut bytes add nothing at all.
    const Case cases[] = {
        {"II", 1.0f, float(bar.advancePixels)},
        {"II", 0.5f, bar.advancePixels * 0.5f},
        {"I I", 1.0f, float(bar.advancePixels + space.advancePixels)},
        {"I\xC3\xA4I", 1.0f, float(bar.advancePixels)},
    };
    for (const Case& c : cases) {
        clearBlack();
        text.renderText(c.text, 20.0f, 100.0f, c.scale, WHITE);
        const std::vector<int> runs = columnRunStarts(target);
        // The ASSERT stops the test before runs[1] is read if the stems merged or a skipped byte
        // drew something.
        ASSERT_EQ(runs.size(), 2u) << c.text;
        EXPECT_NEAR(runs[1] - runs[0], c.expectedGap, 1.0f) << c.text << " at " << c.scale;
    }

    // The skipped bytes leave exactly the picture of the text without them.
    clearBlack();
    text.renderText("II", 20.0f, 100.0f, 1.0f, WHITE);
    const std::vector<uint8_t> plain = target.pixels();
    clearBlack();
    text.renderText("I\xC3\xA4I", 20.0f, 100.0f, 1.0f, WHITE);
    EXPECT_EQ(target.pixels(), plain);
}

TEST_F(TextRendererTest, AnchoredTextKeepsItsMarginFromTheEdge)
{
    RenderTarget target(SCREEN, SCREEN);
    TextRenderer text(FONT, SCREEN, SCREEN, FONT_SIZE);
    const float margin = 10.0f;
    const Metrics h = metricsOf('H');

    // At the bottom the lowest descender, not the baseline, sits on the margin.
    clearBlack();
    // This overload places the text by anchor and margin; 'H' comes first, so the ink starts one
    // left bearing past the margin, while g and y reach lowest.
    text.renderText("Hgy", ANCHOR_BOTTOM_LEFT, margin, 1.0f, WHITE);
    Box box = litBox(target);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.minY, margin, 1);
    EXPECT_NEAR(box.minX, margin + h.left, 1);

    // "H" has no descender and sits on the baseline: its top row is the box's.
    clearBlack();
    text.renderText("H", ANCHOR_TOP_RIGHT, margin, 1.0f, WHITE);
    box = litBox(target);
    ASSERT_FALSE(box.empty());
    // The top margin puts the highest lit row at 256 - 10 - 1 = 245, because rows count from 0.
    EXPECT_NEAR(box.maxY, SCREEN - margin - 1, 1);
    EXPECT_LE(box.maxX, SCREEN - margin);
    // Ink to the right of the middle shows that the right-hand anchor was used, not just the top
    // one.
    EXPECT_GT(box.minX, SCREEN / 2);

    clearBlack();
    text.renderText("H", ANCHOR_CENTER, margin, 1.0f, WHITE);
    box = litBox(target);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR((box.minY + box.maxY) / 2.0f, SCREEN / 2.0f, 1.5f);
    // The horizontal tolerance is wider because the lit box of 'H' and its advance box need not
    // share a centre.
    EXPECT_NEAR((box.minX + box.maxX) / 2.0f, SCREEN / 2.0f, 3.0f);
}

TEST_F(TextRendererTest, GameFontHasEveryPrintableCharacter)
{
    // Loads the font the game ships instead of the system font used elsewhere.
    TextRenderer text(std::string(FOREST_SOURCE_DIR) + "/assets/fonts/font2.ttf", SCREEN, SCREEN,
                      FONT_SIZE);
    // Runs from ' ' to '~', codes 32 to 126; a positive width means each character, the space
    // included, has an advance.
    for (char c = ' '; c <= '~'; ++c)
        EXPECT_GT(text.measureText(std::string(1, c), 1.0f).x, 0.0f) << "'" << c << "'";
}

TEST_F(TextRendererTest, LeavesUnpackAlignmentAtOne)
{
    // Starting from the default of 4 means a 1 afterwards can only come from the renderer;
    // alignment 4 would misread glyph bitmaps whose rows are not padded.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TextRenderer text(FONT, SCREEN, SCREEN, FONT_SIZE);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
}

TEST_F(TextRendererTest, UnreadableFontDrawsNothingAndTouchesNoState)
{
    // A file that exists but is not a font, next to one that does not exist, covers both ways the
    // load can fail.
    const std::string notAFont = std::string(FOREST_SOURCE_DIR) + "/CMakeLists.txt";
    for (const std::string& path : {std::string("/nonexistent/font.ttf"), notAFont}) {
        RenderTarget target(SCREEN, SCREEN);
        clearBlack();
        // The program and vertex array are unbound first, so a 0 read afterwards shows the
        // renderer bound nothing.
        glUseProgram(0);
        glBindVertexArray(0);

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        TextRenderer text(path, SCREEN, SCREEN, FONT_SIZE);
        text.renderText("Hello", 20.0f, 100.0f, 1.0f, WHITE);
        text.renderText("Hello", ANCHOR_CENTER, 0.0f, 1.0f, WHITE);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(err, "ERROR: Font " + path + " konnte nicht geladen werden\n");
        // No shader-read report on standard output shows the renderer stopped at the font.
        EXPECT_EQ(out.find("Read shader"), std::string::npos) << "no shader without a font";
        EXPECT_TRUE(litBox(target).empty()) << path;
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
    }
}

}  // namespace
