#pragma once
// The forest's fallen logs: 19 fixed placements at 16 places (three places
// hold two identical logs). Every log lies at LOG_HEIGHT; one row has no
// yaw and gets no rotation factor at all.

constexpr int LOG_PLACEMENT_COUNT = 19;
constexpr float LOG_HEIGHT = 0.5f;

struct LogPlacement {
    float x;     // metres
    float z;     // metres
    float yaw;   // degrees about +Y, used as written (not wrapped into 0..360)
    bool hasYaw; // false: no rotation factor
};

extern const LogPlacement LOG_PLACEMENTS[LOG_PLACEMENT_COUNT];
