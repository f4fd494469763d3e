#pragma once

#include "Image.h"

// The procedural pictures behind the game's DDS textures. Each painter
// returns a square picture whose side is a power of two. Textures that the
// game repeats over a surface (grass, pebbles, water) tile seamlessly; the
// others are atlases whose regions the models address (see ModelFactory).
class TexturePainter {
public:
    static constexpr int LARGE = 512;
    static constexpr int SMALL = 256;

    static Image grass();
    // Left half bark (u 0 to 0.5), right half leaves (u 0.5 to 1).
    static Image oak();
    // The red-hood figure's 4x4 atlas of 64-pixel cells; see FigureAtlas.
    static Image figure(bool variant);
    // Top half cap (spots), then gills, then stem.
    static Image mushroom();
    // Top three quarters the red body with seeds, bottom quarter the calyx.
    static Image strawberry();
    // Top three quarters the berry's skin, bottom quarter leaf and crown.
    static Image blueberry();
    static Image pebbles();
    // Blades along v: tip at the top row, base at the bottom.
    static Image tallGrass();
    static Image water();
    // Left half bark with furrows along v, right half the sawn end's rings.
    static Image logWood();
};
