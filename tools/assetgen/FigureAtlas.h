#pragma once

#include "MeshBuilder.h"

// Cells of the red-hood figure's texture atlas (4 by 4 cells of a quarter
// of the texture each way), shared by the painter and the model builder.
class FigureAtlas {
public:
    enum Cell {
        HOOD = 0,     // red cloth
        SKIN = 1,
        DRESS = 2,    // dark blue skirt with a white apron in the middle of the cell
        BODICE = 3,   // black laced bodice
        STOCKING = 4,
        SHOE = 5,
        BASKET = 6,   // wicker
        FACE = 7,     // skin with eyes, cheeks and mouth
        HAIR = 8,
        CLOTH = 9,    // white napkin in the basket
        HOOD_LINING = 10,
    };
    static constexpr int CELLS_PER_ROW = 4;

    // The cell's rectangle, shrunk by half a texel-block so that filtering
    // never reaches a neighbouring cell.
    static MeshBuilder::UvRect rect(Cell cell) {
        int cx = static_cast<int>(cell) % CELLS_PER_ROW;
        int cy = static_cast<int>(cell) / CELLS_PER_ROW;
        const float size = 1.0f / CELLS_PER_ROW;
        const float inset = 0.02f * size;
        return MeshBuilder::UvRect{cx * size + inset, cy * size + inset, (cx + 1) * size - inset,
                                   (cy + 1) * size - inset};
    }
};
