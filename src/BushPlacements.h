#pragma once
// The forest's undergrowth: 1366 fixed bush positions on a jittered grid of
// 37 by 37 cells of 10 m centred on (-180 + 10 i, -180 + 10 j), one bush per
// cell, except the row z = 70 of the columns x = 110, 120 and 130 (the south
// of the pond). Each entry is written out with its own append, column by
// column in rising x and row by row in rising z.

#include <glm/glm.hpp>

#include <vector>

constexpr int BUSH_PLACEMENT_COUNT = 1366;

// Appends T(x, 0, z) * base for every entry, in table order, behind whatever
// `list` already holds. Reads nothing else and never clears the list.
void appendBushPlacements(std::vector<glm::mat4>& list, const glm::mat4& base);
