#pragma once
// The forest's mushrooms: 361 fixed placements, the same in every run.
//
// Layout: entry i lies less than 20 m on each axis from the grid point
// (-180 + 20 * (i / 19), -180 + 20 * (i % 19)): 19 strips of 19 with rising x.
// All lie on the playfield. Only two stand in the pond's rectangle:
// MUSHROOM_POND_CORNER at its corner (kept) and MUSHROOM_IN_POND in its
// middle, which the scene removes after the table has run.

constexpr int MUSHROOM_PLACEMENT_COUNT = 361;
constexpr int MUSHROOM_POND_CORNER = 297;
constexpr int MUSHROOM_IN_POND = 298;

struct MushroomPlacement {
    float x;   // metres
    float z;   // metres
    float yaw; // degrees about +Y, right-handed
};

extern const MushroomPlacement MUSHROOM_PLACEMENTS[MUSHROOM_PLACEMENT_COUNT];
