#pragma once
// The forest's oaks: 196 fixed placements, the same in every run.
//
// Layout: entry k lies within 10 m on each axis of the grid point
// (-200 + 30 * (k / 14), -200 + 30 * (k % 14)), so the table runs in 14 strips
// of 14 with rising x, z rising within a strip. The grid reaches down to the
// playfield's edge, so twelve entries of the low strip and row fall outside
// it; Forrest::initOakMatrices drops them, leaving 184 oaks.
//
// Every oak stands at y = 0 before the scene lowers it.

constexpr int OAK_PLACEMENT_COUNT = 196;

struct OakPlacement {
    float x;     // metres
    float z;     // metres
    float yaw;   // degrees about +Y, right-handed
    float scale; // uniform
};

extern const OakPlacement OAK_PLACEMENTS[OAK_PLACEMENT_COUNT];
