/*
 * Computes the baseline start of a text box for an anchor code. The nine screen anchors are
 * derived from the screen's halves, the box size and the margins; the fixed overlay spots come
 * from constants.
 */
#include "Position.h"

#include <iostream>

namespace {

// Horizontal distances of the bottom slots from the centred position, and
// their common baseline height, in pixels.
constexpr float SLOT_NEAR_OFFSET = 70.0f;
constexpr float SLOT_FAR_OFFSET = 135.0f;
constexpr float SLOT_BASELINE = 15.0f;
// Gap between the centred message and the line below it, in pixels.
constexpr double BELOW_CENTER_GAP = 10.0;

}  // namespace

namespace Position {

glm::vec2 getPosition(char anchor, float textWidth, float textHeight, int screenWidth,
                      int screenHeight, float top, float left, float bottom, float right)
{
    // The halves are integers, so a 1279 px wide screen centres at 639.
    const int halfWidth = screenWidth / 2;
    const int halfHeight = screenHeight / 2;
    // For example, on a 1280 px screen a 200 px wide box starts at 640 - 100 = 540.
    const float cx = static_cast<float>(halfWidth) - textWidth / 2.0f;
    // With a right margin of 10 px, the same box starts at 1280 - 200 - 10 = 1070.
    const float rx = static_cast<float>(screenWidth) - textWidth - right;
    const float my = static_cast<float>(halfHeight) - textHeight / 2.0f;
    const float ty = static_cast<float>(screenHeight) - textHeight - top;

    switch (anchor) {
    case ANCHOR_BOTTOM_LEFT:
        return {left, bottom};
    case ANCHOR_BOTTOM_CENTER:
        return {cx, bottom};
    case ANCHOR_BOTTOM_RIGHT:
        return {rx, bottom};
    case ANCHOR_MIDDLE_LEFT:
        return {left, my};
    case ANCHOR_CENTER:
        return {cx, my};
    case ANCHOR_MIDDLE_RIGHT:
        return {rx, my};
    case ANCHOR_TOP_LEFT:
        return {left, ty};
    case ANCHOR_TOP_CENTER:
        return {cx, ty};
    case ANCHOR_TOP_RIGHT:
        return {rx, ty};
    case ANCHOR_BELOW_CENTER: {
        // For a 720 px high screen and 30 px lines, this gives 360 - 10 - 45 = 305. The line then
        // ends at 335, 10 px below the centred message's bottom at 345, as long as both lines have
        // the same height.
        const double y = static_cast<double>(halfHeight) - BELOW_CENTER_GAP -
                         3.0 * static_cast<double>(textHeight) / 2.0;
        return {cx, static_cast<float>(y)};
    }
    case ANCHOR_SLOT_1:
        // The slots are offsets from the centred x, so slot 3 is centred and slots 1 and 5 sit 135
        // px to either side.
        return {cx - SLOT_FAR_OFFSET, SLOT_BASELINE};
    case ANCHOR_SLOT_2:
        return {cx - SLOT_NEAR_OFFSET, SLOT_BASELINE};
    case ANCHOR_SLOT_3:
        return {cx, SLOT_BASELINE};
    case ANCHOR_SLOT_4:
        return {cx + SLOT_NEAR_OFFSET, SLOT_BASELINE};
    case ANCHOR_SLOT_5:
        return {cx + SLOT_FAR_OFFSET, SLOT_BASELINE};
    default:
        // The anchor is a char, so it prints as a character and not as a number.
        std::cout << "ERROR : Invalid position: " << anchor << std::endl;
        return {0.0f, 0.0f};
    }
}

}  // namespace Position
