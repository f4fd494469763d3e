#pragma once
// Screen anchors of the text overlay.
//
// Position::getPosition turns an anchor code and the measured size of a text
// box into the pen position of its first glyph on the baseline, in window
// pixels with the origin at the bottom-left corner and y up. It is a pure
// function: it draws nothing and keeps no state. The one side effect is the
// report of an unknown anchor code on standard output.

#include <glm/vec2.hpp>

// Anchor codes. The first nine place the box at a corner, an edge middle or
// the centre of the screen, kept `top`/`left`/`bottom`/`right` pixels from the
// edge they hug. The rest are fixed spots of the overlay that ignore the
// margins: a line below the centred message, and five slots along the bottom.
enum TextAnchor : int {
    ANCHOR_BOTTOM_LEFT = 0,
    ANCHOR_BOTTOM_CENTER = 1,
    ANCHOR_BOTTOM_RIGHT = 2,
    ANCHOR_MIDDLE_LEFT = 3,
    ANCHOR_CENTER = 4,
    ANCHOR_MIDDLE_RIGHT = 5,
    ANCHOR_TOP_LEFT = 6,
    ANCHOR_TOP_CENTER = 7,
    ANCHOR_TOP_RIGHT = 8,
    ANCHOR_BELOW_CENTER = 9,
    ANCHOR_SLOT_1 = 10,
    ANCHOR_SLOT_2 = 11,
    ANCHOR_SLOT_3 = 12,
    ANCHOR_SLOT_4 = 13,
    ANCHOR_SLOT_5 = 14,
};

namespace Position {

// Baseline start of a text box of `textWidth` by `textHeight` pixels on a
// screen of `screenWidth` by `screenHeight`. The screen is halved with integer
// division, so an odd size rounds the centre down. Any other anchor code
// (negative ones included) prints "ERROR : Invalid position: <code as a
// character>" and yields (0, 0), the bottom-left corner.
glm::vec2 getPosition(char anchor, float textWidth, float textHeight, int screenWidth,
                      int screenHeight, float top, float left, float bottom, float right);

}  // namespace Position
