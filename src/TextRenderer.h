#pragma once
// Lines of ASCII text over the finished frame.
//
// The constructor rasterises the character codes 0 to 127 of one TrueType
// font once, at `fontSize` pixels, into one single-channel texture per glyph,
// and builds the text shader ("assets/shaders/text.vert"/".frag"), an
// orthographic projection over the window pixels given here and a one-quad
// vertex buffer. Coordinates are window pixels with the origin at the
// bottom-left corner and y up; the screen size is fixed at construction, so
// after a resize the overlay keeps its coordinate system, stretched.
//
// Contracts:
//  - Needs a current GL context and the framework's shader lookup.
//  - Sets the GL unpack alignment to 1 and leaves it so for the rest of the run
//    (the skybox's tightly packed RGB faces rely on it).
//  - A FreeType start-up failure or a font that cannot be opened is reported on
//    standard error; the renderer then has no glyphs, shader or GL objects and
//    both renderText forms draw nothing and touch no GL state.
//  - A single glyph that fails to load is reported and left out; bytes without
//    a glyph (codes 128-255 among them) are skipped and do not move the pen.
//  - Drawing sets no blending state: the frame's alpha blending makes the glyph
//    coverage translucent. Text goes into whatever framebuffer is bound; the
//    text shader stays in use afterwards.

#include "Character.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

class Shader;

class TextRenderer {
public:
    TextRenderer(const std::string& fontPath, int screenWidth, int screenHeight, int fontSize);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws `text` with its first pen position at (x, y) on the baseline, each
    // glyph scaled by `scale`. The pen advances by whole pixels of each glyph's
    // advance (the 1/64 fraction dropped before scaling).
    void renderText(const std::string& text, float x, float y, float scale, const glm::vec3& color);
    // Measures `text` and draws it at the anchor's position (Position.h), kept
    // `margin` pixels from the screen edge it hugs; at the bottom the lowest
    // descender, not the baseline, sits at the margin.
    void renderText(const std::string& text, int anchor, float margin, float scale,
                    const glm::vec3& color);

    // Size of the box that the anchored form places for `text`: x the summed
    // whole-pixel advances, y the tallest bitmap and z the deepest descent below
    // the baseline, all times `scale`. Touches no GL state.
    glm::vec3 measureText(const std::string& text, float scale) const;

    // Deletes the glyph textures, the vertex buffer and the vertex array; the
    // renderer draws nothing afterwards.
    void destroy();

private:
    std::map<char, Character> characters;
    std::shared_ptr<Shader> shader;
    glm::mat4 projection{1.0f};
    GLuint vao = 0;
    GLuint vbo = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};
