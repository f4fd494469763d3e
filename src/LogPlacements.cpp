// Generated once by tools/placements/make_placements.py (seed 20261217) and
// committed; edit the generator, not this file, to change the table.
#include "LogPlacements.h"

// x, z, yaw in degrees, whether the yaw applies. Rows 13, 15 and 16 repeat
// rows 7, 8 and 6: those places hold two logs each.
const LogPlacement LOG_PLACEMENTS[LOG_PLACEMENT_COUNT] = {
    {20.0f, 10.0f, 30.0f, true}, // 0
    {60.0f, -40.0f, -80.0f, true}, // 1
    {-15.0f, 55.0f, 0.0f, false}, // 2
    {-60.0f, -150.0f, 110.0f, true}, // 3
    {95.0f, -25.0f, -70.0f, true}, // 4
    {105.0f, 115.0f, 45.0f, true}, // 5
    {-140.0f, 30.0f, 75.0f, true}, // 6
    {0.0f, 150.0f, -10.0f, true}, // 7
    {-10.0f, -155.0f, 25.0f, true}, // 8
    {160.0f, -20.0f, 300.0f, true}, // 9
    {125.0f, -155.0f, 60.0f, true}, // 10
    {55.0f, 140.0f, -40.0f, true}, // 11
    {-120.0f, -10.0f, 130.0f, true}, // 12
    {0.0f, 150.0f, -10.0f, true}, // 13
    {-90.0f, 120.0f, 210.0f, true}, // 14
    {-10.0f, -155.0f, 25.0f, true}, // 15
    {-140.0f, 30.0f, 75.0f, true}, // 16
    {5.0f, -120.0f, -90.0f, true}, // 17
    {80.0f, -85.0f, -15.0f, true}, // 18
};
