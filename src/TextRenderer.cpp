/*
 * Loads one font's glyphs into GL textures and draws strings with one textured quad per glyph. The
 * constructor fills the glyph map, shader, projection and vertex objects in that order. A FreeType
 * or font failure returns before any of them exist, and renderText checks for exactly that. The
 * pixel form of renderText places the pen and advances it. The anchored form first measures the
 * string with the same map, then passes the box to Position::getPosition. destroy, also run by the
 * destructor, empties the map and zeroes the vertex objects, so later draws return early.
 */
#include "TextRenderer.h"

#include "Position.h"
#include "Shader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstddef>
#include <iostream>

namespace {

// Every code in this closed range is rasterised once, and a char can hold each of them whether it
// is signed or not.
constexpr int FIRST_GLYPH_CODE = 0;
constexpr int LAST_GLYPH_CODE = 127;

// One glyph quad: two triangles of (x, y, u, v).
constexpr int QUAD_VERTEX_COUNT = 6;
constexpr int QUAD_VERTEX_FLOATS = 4;
// 6 vertices of 4 floats each make 96 bytes, the whole buffer, which is rewritten for every glyph.
constexpr GLsizeiptr QUAD_BYTES = QUAD_VERTEX_COUNT * QUAD_VERTEX_FLOATS * sizeof(float);
constexpr GLuint QUAD_ATTRIBUTE = 0;

// FreeType advances are in 1/64 pixel.
constexpr unsigned ADVANCE_FRACTION_BITS = 6;
// This is 64. Dividing the unsigned advance by it gives the same whole pixels as shifting right by
// the fraction bits.
constexpr unsigned ADVANCE_UNITS_PER_PIXEL = 1u << ADVANCE_FRACTION_BITS;

}  // namespace

TextRenderer::TextRenderer(const std::string& fontPath, int screenWidth, int screenHeight,
                           int fontSize)
    : screenWidth(screenWidth), screenHeight(screenHeight)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "ERROR: FreeType konnte nicht initialisiert werden\n";
        // Returning here leaves shader null and vao 0, the state that renderText treats as having
        // nothing to draw.
        return;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::cerr << "ERROR: Font " << fontPath << " konnte nicht geladen werden\n";
        // The library is released before returning, because no face holds on to it.
        FT_Done_FreeType(library);
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(fontSize));

    // Glyph bitmap rows are tightly packed. This stays in force for the rest of
    // the run; later uploads of tightly packed images rely on it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    for (int code = FIRST_GLYPH_CODE; code <= LAST_GLYPH_CODE; ++code) {
        const char c = static_cast<char>(code);
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            std::cerr << "ERROR: Glyph für '" << c << "' konnte nicht geladen werden\n";
            continue;
        }
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;

        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A blank glyph such as the space has a 0 by 0 bitmap. It still gets a texture and a map
        // entry, so its advance moves the pen.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(bitmap.width),
                     static_cast<GLsizei>(bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        Character character;
        character.textureId = texture;
        character.size = glm::ivec2(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
        character.bearing = glm::ivec2(glyph->bitmap_left, glyph->bitmap_top);
        // Kept in 1/64 pixel; the conversion to whole pixels happens only when drawing and
        // measuring.
        character.advance = static_cast<uint32_t>(glyph->advance.x);
        // Each code is inserted once, so insert never meets a key that is already there.
        characters.insert({c, character});
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // glTexImage2D has copied each bitmap into its texture, so the face and the library can be
    // released once the loop is done.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    shader = std::make_shared<Shader>("assets/shaders/text.vert", "assets/shaders/text.frag");
    // Origin at the bottom-left, y up, one unit per pixel of the size given at construction.
    projection = glm::ortho(0.0f, static_cast<float>(screenWidth), 0.0f,
                            static_cast<float>(screenHeight));

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Only allocates storage; the contents come from glBufferSubData for each glyph.
    glBufferData(GL_ARRAY_BUFFER, QUAD_BYTES, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(QUAD_ATTRIBUTE);
    // The VAO records this pointer together with the buffer it names, so renderText binds the
    // buffer only to update it.
    glVertexAttribPointer(QUAD_ATTRIBUTE, QUAD_VERTEX_FLOATS, GL_FLOAT, GL_FALSE,
                          QUAD_VERTEX_FLOATS * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

TextRenderer::~TextRenderer()
{
    destroy();
    shader.reset();
}

void TextRenderer::destroy()
{
    for (auto& entry : characters) {
        glDeleteTextures(1, &entry.second.textureId);
        entry.second.textureId = 0;
    }
    characters.clear();
    if (vbo != 0) {
        glDeleteBuffers(1, &vbo);
        vbo = 0;
    }
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
        vao = 0;
    }
}

void TextRenderer::renderText(const std::string& text, float x, float y, float scale,
                              const glm::vec3& color)
{
    // Without a font (or after destroy) there is nothing to draw with.
    if (!shader || vao == 0)
        return;

    shader->use();
    shader->setUniform("textColor", color);
    shader->setUniform("projection", projection);
    // Each glyph texture below is bound to unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);

    for (const char c : text) {
        const auto found = characters.find(c);
        if (found == characters.end())
            continue;
        const Character& g = found->second;

        const float xpos = x + static_cast<float>(g.bearing.x) * scale;
        // Lowers the quad's bottom by the part of the bitmap below the baseline. Example: size.y
        // 40 and bearing.y 30 at scale 0.5 put the bottom 5 pixels under y.
        const float ypos = y - static_cast<float>(g.size.y - g.bearing.y) * scale;
        const float w = static_cast<float>(g.size.x) * scale;
        const float h = static_cast<float>(g.size.y) * scale;
        // v = 0 is the bitmap's first row, which is its top.
        const float vertices[QUAD_VERTEX_COUNT][QUAD_VERTEX_FLOATS] = {
            {xpos, ypos + h, 0.0f, 0.0f},     {xpos, ypos, 0.0f, 1.0f},
            {xpos + w, ypos, 1.0f, 1.0f},     {xpos, ypos + h, 0.0f, 0.0f},
            {xpos + w, ypos, 1.0f, 1.0f},     {xpos + w, ypos + h, 1.0f, 0.0f},
        };

        glBindTexture(GL_TEXTURE_2D, g.textureId);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, QUAD_BYTES, vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // One draw call per glyph, because the single quad buffer is overwritten before each one.
        glDrawArrays(GL_TRIANGLES, 0, QUAD_VERTEX_COUNT);

        // Example: an advance of 1536 gives 24 pixels, which becomes 12 at scale 0.5.
        x += static_cast<float>(g.advance >> ADVANCE_FRACTION_BITS) * scale;
    }
    glBindVertexArray(0);
    // Unbinds the last glyph texture from unit 0, which stays the active unit.
    glBindTexture(GL_TEXTURE_2D, 0);
}

glm::vec3 TextRenderer::measureText(const std::string& text, float scale) const
{
    float width = 0.0f;
    float height = 0.0f;
    float descent = 0.0f;
    for (const char c : text) {
        const auto found = characters.find(c);
        if (found == characters.end())
            continue;
        const Character& g = found->second;
        // Uses the same whole-pixel truncation as renderText, so the measured width matches the
        // drawn pen movement.
        width += static_cast<float>(g.advance / ADVANCE_UNITS_PER_PIXEL) * scale;
        // Descent and height are separate maxima over the whole string, so the deepest glyph and
        // the tallest glyph can be different ones.
        descent = std::max(descent, static_cast<float>(g.size.y - g.bearing.y) * scale);
        height = std::max(height, static_cast<float>(g.size.y) * scale);
    }
    // An empty string, or one with no known glyph, gives (0, 0, 0).
    return {width, height, descent};
}

void TextRenderer::renderText(const std::string& text, int anchor, float margin, float scale,
                              const glm::vec3& color)
{
    const glm::vec3 box = measureText(text, scale);
    const float width = box.x;
    const float height = box.y;
    const float descent = box.z;
    const glm::vec2 pen =
        Position::getPosition(static_cast<char>(anchor), width, height, screenWidth, screenHeight,
                              margin, margin, margin + descent, margin);
    renderText(text, pen.x, pen.y, scale, color);
}
