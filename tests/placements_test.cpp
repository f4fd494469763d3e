// The committed placement tables against the layout rules they were made to.
// These run over the data itself, so a hand edit of a table that breaks the
// grid, the pond or a fixed row shows up here.

#include "BushPlacements.h"
#include "MushroomPlacements.h"
#include "OakPlacements.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float PLAYFIELD = 200.0f;

struct Rect {
    float minX, maxX, minZ, maxZ;
    bool contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};
constexpr Rect POND_RECT{100.0f, 130.0f, 60.0f, 100.0f};

bool onPlayfield(float x, float z) {
    return x >= -PLAYFIELD && x <= PLAYFIELD && z >= -PLAYFIELD && z <= PLAYFIELD;
}

// A value written with at most six significant digits survives a round trip
// through its six-digit print; a value with more digits does not.
bool hasSixDigitForm(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(v));
    // strtof reads the printed text back as the nearest float. Equality holds exactly when the
    // float is the nearest float to a decimal of at most six significant digits, so 105.312f
    // passes.
    return std::strtof(text, nullptr) == v;
}

double distance(float ax, float az, float bx, float bz) {
    // Both coordinates are widened to double before subtracting, so the distance is not limited to
    // float precision; callers compare its rounded value.
    return std::hypot(static_cast<double>(ax) - bx, static_cast<double>(az) - bz);
}

// The pair of positions nearest to each other (brute force; at most a few
// thousand points).
struct ClosestPair {
    // The -1 indices and 1e9 distances stay when fewer than two points are given, so callers that
    // read a and b need n >= 2.
    int a = -1, b = -1;
    double d = 1e9, second = 1e9;
};
template <typename GetX, typename GetZ>
ClosestPair closestPair(int n, GetX getX, GetZ getZ) {
    ClosestPair best;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const double d = distance(getX(i), getZ(i), getX(j), getZ(j));
            // A new minimum demotes the old one to second place, and a distance between the two
            // replaces only second. A tie with the minimum lands in second, so the earliest pair
            // keeps a and b, and second equal to d reveals the tie.
            if (d < best.d) {
                best.second = best.d;
                best = {i, j, d, best.second};
            } else if (d < best.second) {
                best.second = d;
            }
        }
    }
    return best;
}

// Rounds half away from zero at two decimals: 11.3449 becomes 1134.49, then 1134, then 11.34.
// EXPECT_DOUBLE_EQ then matches the literal within a few ulps; round3 does the same at three
// decimals.
double round2(double v) { return std::round(v * 100.0) / 100.0; }
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// ------------------------------------------------------------------ oaks --

glm::vec2 oakGridPoint(int k) {
    // Entries run down columns of 14, 30 m apart from -200: k / 14 picks the column and k % 14 the
    // row. For example, k = 14 gives (-170, -200) and k = 15 gives (-170, -170).
    return {-200.0f + 30.0f * static_cast<float>(k / 14), -200.0f + 30.0f * static_cast<float>(k % 14)};
}

TEST(OakTable, EveryEntryKeepsTheStripLayoutAndTheValueRanges) {
    // Each entry's offset from its own grid point must stay inside the asserted bounds, and the
    // 1e-4 margins absorb float subtraction error. The yaw and scale bounds are values the table
    // actually holds, as the following tests pin at entries 119, 157, 135 and 3.
    for (int k = 0; k < OAK_PLACEMENT_COUNT; ++k) {
        SCOPED_TRACE(k);
        const OakPlacement& p = OAK_PLACEMENTS[k];
        const glm::vec2 g = oakGridPoint(k);
        EXPECT_GE(p.x - g.x, -9.97f - 1e-4f);
        EXPECT_LE(p.x - g.x, 9.80f + 1e-4f);
        EXPECT_GE(p.z - g.y, -9.95f - 1e-4f);
        EXPECT_LE(p.z - g.y, 9.94f + 1e-4f);
        EXPECT_GE(p.yaw, 0.491938f);
        EXPECT_LE(p.yaw, 359.925f);
        EXPECT_GE(p.scale, 0.800542f);
        EXPECT_LE(p.scale, 1.19767f);
        EXPECT_TRUE(hasSixDigitForm(p.x) && hasSixDigitForm(p.z) && hasSixDigitForm(p.yaw) &&
                    hasSixDigitForm(p.scale));
    }
}

TEST(OakTable, ExtremesSitAtTheirEntries) {
    // Returns the index of the smallest or largest value of field. The strict comparison keeps the
    // earliest index on ties, so each expectation names the first entry holding that extreme.
    auto extreme = [](auto field, bool largest) {
        int best = 0;
        for (int k = 1; k < OAK_PLACEMENT_COUNT; ++k) {
            const float v = field(OAK_PLACEMENTS[k]), b = field(OAK_PLACEMENTS[best]);
            if (largest ? v > b : v < b) best = k;
        }
        return best;
    };
    auto x = [](const OakPlacement& p) { return p.x; };
    auto z = [](const OakPlacement& p) { return p.z; };
    auto yaw = [](const OakPlacement& p) { return p.yaw; };
    auto scale = [](const OakPlacement& p) { return p.scale; };
    EXPECT_EQ(extreme(x, false), 6);
    EXPECT_EQ(extreme(x, true), 195);
    EXPECT_EQ(extreme(z, false), 98);
    EXPECT_EQ(extreme(z, true), 97);
    // Entry 97 holds the largest z, which stays below 200, so that oak remains on the playfield.
    EXPECT_FLOAT_EQ(OAK_PLACEMENTS[97].z, 199.137f);
    EXPECT_EQ(extreme(yaw, false), 119);
    EXPECT_EQ(extreme(yaw, true), 157);
    EXPECT_EQ(extreme(scale, false), 135);
    EXPECT_EQ(extreme(scale, true), 3);
}

TEST(OakTable, ExactlyTheTwelveLowEdgeEntriesLieOutsideThePlayfield) {
    // Every listed index is in column 0 (k < 14) or row 0 (k % 14 == 0), whose grid points sit at
    // -200, where any negative offset leaves the playfield. High-edge grid points sit at 190, and
    // offsets there stay under 10.
    const std::set<int> removed{0, 6, 8, 11, 13, 14, 42, 56, 70, 98, 140, 182};
    float keptMinX = 1e9f, keptMinZ = 1e9f;
    for (int k = 0; k < OAK_PLACEMENT_COUNT; ++k) {
        const OakPlacement& p = OAK_PLACEMENTS[k];
        // An entry must be off the playfield exactly when it is in the set, so both an extra
        // escapee and a listed entry that lies inside are reported.
        EXPECT_EQ(onPlayfield(p.x, p.z), removed.count(k) == 0) << "entry " << k;
        if (onPlayfield(p.x, p.z)) {
            keptMinX = std::min(keptMinX, p.x);
            keptMinZ = std::min(keptMinZ, p.z);
        }
    }
    // These are the smallest coordinates among kept oaks, showing how near the -200 edge the
    // survivors come.
    EXPECT_FLOAT_EQ(keptMinX, -199.071f);
    EXPECT_FLOAT_EQ(keptMinZ, -199.019f);
}

TEST(OakTable, TellingRowsAtTheirEntries) {
    struct Row {
        int entry;
        OakPlacement p;
    };
    // The values are compared by exact float equality, which works because identical decimal
    // literals parse to the same float. Each literal must therefore match the table's literal
    // digit for digit. The rows cover every removed entry.
    const Row rows[] = {
        {0, {-191.674f, -209.481f, 228.859f, 1.11642f}},  {1, {-195.404f, -177.348f, 325.102f, 1.05146f}},
        {2, {-196.189f, -138.756f, 244.114f, 0.903895f}}, {3, {-195.141f, -103.94f, 137.926f, 1.19767f}},
        {6, {-207.019f, -22.5916f, 232.258f, 1.03217f}},  {8, {-205.301f, 33.8853f, 139.302f, 1.0115f}},
        {11, {-203.891f, 131.524f, 185.611f, 1.16344f}},  {13, {-201.934f, 192.097f, 167.943f, 1.1465f}},
        {14, {-173.493f, -200.282f, 104.763f, 0.91318f}}, {42, {-114.073f, -206.595f, 261.223f, 0.94676f}},
        {56, {-85.8205f, -201.708f, 75.4318f, 0.945395f}}, {70, {-51.8941f, -209.687f, 192.121f, 1.09586f}},
        {98, {8.66193f, -209.838f, 183.128f, 1.1473f}},   {140, {108.428f, -209.8f, 29.981f, 0.813567f}},
        {182, {185.904f, -201.156f, 169.787f, 0.857264f}}, {183, {189.985f, -177.496f, 257.573f, 0.811977f}},
        {195, {198.293f, 184.517f, 185.878f, 1.05463f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        const OakPlacement& p = OAK_PLACEMENTS[r.entry];
        EXPECT_EQ(p.x, r.p.x);
        EXPECT_EQ(p.z, r.p.z);
        EXPECT_EQ(p.yaw, r.p.yaw);
        EXPECT_EQ(p.scale, r.p.scale);
    }
    EXPECT_EQ(OAK_PLACEMENTS[119].yaw, 0.491938f);
    EXPECT_EQ(OAK_PLACEMENTS[157].yaw, 359.925f);
    EXPECT_EQ(OAK_PLACEMENTS[135].scale, 0.800542f);
    // The oak that bush 1107 stands beside.
    EXPECT_EQ(OAK_PLACEMENTS[152].x, 105.312f);
    EXPECT_EQ(OAK_PLACEMENTS[152].z, 165.83f);
}

TEST(OakTable, PositionsDifferAndTheNearestTwoAreEntries65And79) {
    // closestPair takes the coordinate getters as lambdas, so one brute-force search serves all
    // three tables.
    const ClosestPair c = closestPair(
        OAK_PLACEMENT_COUNT, [](int k) { return OAK_PLACEMENTS[k].x; }, [](int k) { return OAK_PLACEMENTS[k].z; });
    EXPECT_EQ(c.a, 65);
    EXPECT_EQ(c.b, 79);
    EXPECT_DOUBLE_EQ(round2(c.d), 11.34);
    // The second-nearest distance must round above 11.34, so no other pair ties with entries 65
    // and 79.
    EXPECT_GT(round2(c.second), 11.34);
}

// -------------------------------------------------------------- mushrooms --

glm::vec2 mushroomGridPoint(int i) {
    // Mushrooms use 19 rows per column, 20 m apart from -180. For example, i = 20 is column 1, row
    // 1, at (-160, -160).
    return {-180.0f + 20.0f * static_cast<float>(i / 19), -180.0f + 20.0f * static_cast<float>(i % 19)};
}

TEST(MushroomTable, EveryEntryKeepsTheStripLayoutAndStaysOnThePlayfield) {
    float minOffX = 1e9f, maxOffX = -1e9f, minOffZ = 1e9f, maxOffZ = -1e9f;
    for (int i = 0; i < MUSHROOM_PLACEMENT_COUNT; ++i) {
        SCOPED_TRACE(i);
        const MushroomPlacement& p = MUSHROOM_PLACEMENTS[i];
        const glm::vec2 g = mushroomGridPoint(i);
        // The offsets are bounded only by a full 20 m spacing, so a mushroom may lie nearer a
        // neighbouring grid point than its own.
        EXPECT_LT(std::fabs(p.x - g.x), 20.0f);
        EXPECT_LT(std::fabs(p.z - g.y), 20.0f);
        EXPECT_GE(p.yaw, 2.09343f);
        EXPECT_LE(p.yaw, 359.254f);
        // The position bounds are values held by entries 9, 353, 171 and 94, and the yaw bounds by
        // entries 11 and 244, all listed in TellingRows.
        EXPECT_GE(p.x, -198.626f);
        EXPECT_LE(p.x, 199.744f);
        EXPECT_GE(p.z, -198.299f);
        EXPECT_LE(p.z, 199.247f);
        EXPECT_TRUE(hasSixDigitForm(p.x) && hasSixDigitForm(p.z) && hasSixDigitForm(p.yaw));
        // Offsets are measured from the grid point, so the pinned extremes show that they reach
        // close to ±20 in both directions on both axes.
        minOffX = std::min(minOffX, p.x - g.x);
        maxOffX = std::max(maxOffX, p.x - g.x);
        minOffZ = std::min(minOffZ, p.z - g.y);
        maxOffZ = std::max(maxOffZ, p.z - g.y);
    }
    // The offsets spread over the whole cell, not a corner of it.
    EXPECT_DOUBLE_EQ(round3(minOffX), -19.711);
    EXPECT_DOUBLE_EQ(round3(maxOffX), 19.863);
    EXPECT_DOUBLE_EQ(round3(minOffZ), -19.865);
    EXPECT_DOUBLE_EQ(round3(maxOffZ), 19.832);
}

TEST(MushroomTable, OnlyTheCornerAndTheMiddleEntryStandInThePond) {
    std::vector<int> inPond;
    int nearestOutside = -1;
    double nearestGap = 1e9;
    for (int i = 0; i < MUSHROOM_PLACEMENT_COUNT; ++i) {
        const MushroomPlacement& p = MUSHROOM_PLACEMENTS[i];
        if (POND_RECT.contains(p.x, p.z)) {
            inPond.push_back(i);
            continue;
        }
        // Each axis contributes how far the point lies past the nearer edge, or 0 between the
        // edges. Entry 277 at (113.142, 55.0546) is inside in x and 4.9454 below minZ, giving
        // 4.945 after round3.
        const double dx = std::max({POND_RECT.minX - p.x, 0.0f, p.x - POND_RECT.maxX});
        const double dz = std::max({POND_RECT.minZ - p.z, 0.0f, p.z - POND_RECT.maxZ});
        if (std::hypot(dx, dz) < nearestGap) {
            nearestGap = std::hypot(dx, dz);
            nearestOutside = i;
        }
    }
    // The comparison is against an ordered vector, so the two constants must be in rising index
    // order and no third entry may lie in the box.
    EXPECT_EQ(inPond, (std::vector<int>{MUSHROOM_POND_CORNER, MUSHROOM_IN_POND}));
    EXPECT_EQ(nearestOutside, 277);
    EXPECT_DOUBLE_EQ(round3(nearestGap), 4.945);
}

TEST(MushroomTable, TellingRowsAtTheirEntries) {
    struct Row {
        int entry;
        MushroomPlacement p;
    };
    const Row rows[] = {
        {0, {-167.786f, -190.637f, 41.1755f}},  {1, {-197.639f, -157.816f, 153.506f}},
        {2, {-160.789f, -158.168f, 120.291f}},  {9, {-198.626f, 7.66433f, 226.167f}},
        {11, {-174.502f, 24.3107f, 2.09343f}},  {18, {-192.447f, 165.861f, 183.074f}},
        {19, {-150.985f, -177.362f, 172.703f}}, {94, {-89.8627f, 199.247f, 298.161f}},
        {171, {1.08682f, -198.299f, 16.2038f}}, {244, {64.4216f, 133.96f, 359.254f}},
        {297, {128.544f, 60.3106f, 117.376f}},  {298, {121.452f, 83.3017f, 318.05f}},
        {299, {104.704f, 119.24f, 152.475f}},   {353, {199.744f, 45.4322f, 347.586f}},
        {360, {180.599f, 191.702f, 270.883f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        const MushroomPlacement& p = MUSHROOM_PLACEMENTS[r.entry];
        EXPECT_EQ(p.x, r.p.x);
        EXPECT_EQ(p.z, r.p.z);
        EXPECT_EQ(p.yaw, r.p.yaw);
    }
    // Entry 277 is the nearest mushroom outside the pond, pinned here by its position.
    EXPECT_EQ(MUSHROOM_PLACEMENTS[277].x, 113.142f);
    EXPECT_EQ(MUSHROOM_PLACEMENTS[277].z, 55.0546f);
}

TEST(MushroomTable, PositionsDifferWithFivePairsCloserThanTwoMetres) {
    auto x = [](int i) { return MUSHROOM_PLACEMENTS[i].x; };
    auto z = [](int i) { return MUSHROOM_PLACEMENTS[i].z; };
    int close = 0;
    // Counts every unordered pair closer than 2 m with the same O(n²) double loop that closestPair
    // uses.
    for (int i = 0; i < MUSHROOM_PLACEMENT_COUNT; ++i)
        for (int j = i + 1; j < MUSHROOM_PLACEMENT_COUNT; ++j)
            if (distance(x(i), z(i), x(j), z(j)) < 2.0) ++close;
    EXPECT_EQ(close, 5);
    const ClosestPair c = closestPair(MUSHROOM_PLACEMENT_COUNT, x, z);
    EXPECT_EQ(c.a, 241);
    EXPECT_EQ(c.b, 242);
    EXPECT_DOUBLE_EQ(round2(c.d), 0.70);
    // A positive minimum distance means no two mushrooms share a position.
    EXPECT_GT(c.d, 0.0);
}

// ------------------------------------------------------------------ bushes --

// The bush base matrix of the scene: T(0, -0.35, 0) * S(0.2).
glm::mat4 sceneBushBase() {
    // glm::translate followed by glm::scale composes as T * S, so the scale applies first and
    // column 3 of the result is (0, -0.35, 0, 1).
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.35f, 0.0f)), glm::vec3(0.2f));
}

struct Cell {
    int column, row;
};

// Cells in table order: the three short columns skip the row z = 70.
std::vector<Cell> bushCells() {
    // The layout is 37 columns by 37 rows, minus row 25 (z = -180 + 250 = 70) in columns 29 to 31.
    // That gives 1369 - 3 = 1366 cells, ordered column by column like the table.
    std::vector<Cell> cells;
    for (int i = 0; i < 37; ++i)
        for (int j = 0; j < 37; ++j)
            if (!((i == 29 || i == 30 || i == 31) && j == 25)) cells.push_back({i, j});
    return cells;
}

class BushTable : public ::testing::Test {
protected:
    // SetUp fills a fresh, empty list for each test, so list[k] and cells[k] refer to the same
    // entry.
    void SetUp() override {
        appendBushPlacements(list, sceneBushBase());
        cells = bushCells();
    }
    // glm matrices are column-major: [3] is the translation column, so [3][0] is x and [3][2] is
    // z.
    float x(int k) const { return list[k][3][0]; }
    float z(int k) const { return list[k][3][2]; }
    // Cell centres are 10 m apart from -180. For example, columns 29 to 31 lie at x = 110, 120 and
    // 130, inside the pond's x range.
    float centreX(int k) const { return -180.0f + 10.0f * static_cast<float>(cells[k].column); }
    float centreZ(int k) const { return -180.0f + 10.0f * static_cast<float>(cells[k].row); }

    std::vector<glm::mat4> list;
    std::vector<Cell> cells;
};

TEST_F(BushTable, EachEntryIsTheBaseMovedToItsPosition) {
    ASSERT_EQ(list.size(), static_cast<size_t>(BUSH_PLACEMENT_COUNT));
    const glm::mat4 base = sceneBushBase();
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) {
        glm::mat4 expected = base;
        // Only the translation may differ from the base, so every entry must equal T(x, -0.35, z)
        // * S(0.2) with the height kept at -0.35.
        expected[3] = glm::vec4(x(k), -0.35f, z(k), 1.0f);
        ASSERT_EQ(list[k], expected) << "entry " << k;
    }
}

TEST_F(BushTable, EveryEntryLiesInItsCellWithinTheRanges) {
    // Checks that the table length matches the cell layout before cells is indexed by k.
    ASSERT_EQ(cells.size(), static_cast<size_t>(BUSH_PLACEMENT_COUNT));
    float minOffX = 1e9f, maxOffX = -1e9f, minOffZ = 1e9f, maxOffZ = -1e9f;
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) {
        SCOPED_TRACE(k);
        // Offsets below 10 m allow a bush to sit over a neighbouring cell, so the cell centre
        // serves only as a reference.
        EXPECT_LT(std::fabs(x(k) - centreX(k)), 10.0f);
        EXPECT_LT(std::fabs(z(k) - centreZ(k)), 10.0f);
        EXPECT_LE(std::fabs(x(k)), 190.0f);
        EXPECT_LE(std::fabs(z(k)), 190.0f);
        EXPECT_NE(x(k), 0.0f);
        EXPECT_NE(z(k), 0.0f);
        EXPECT_TRUE(hasSixDigitForm(x(k)) && hasSixDigitForm(z(k)));
        minOffX = std::min(minOffX, x(k) - centreX(k));
        maxOffX = std::max(maxOffX, x(k) - centreX(k));
        minOffZ = std::min(minOffZ, z(k) - centreZ(k));
        maxOffZ = std::max(maxOffZ, z(k) - centreZ(k));
    }
    EXPECT_DOUBLE_EQ(round3(minOffX), -9.912);
    EXPECT_DOUBLE_EQ(round3(maxOffX), 9.994);
    EXPECT_DOUBLE_EQ(round3(minOffZ), -9.996);
    EXPECT_DOUBLE_EQ(round3(maxOffZ), 9.993);
}

TEST_F(BushTable, ColumnsRunInRisingXAndZFallsOnlyWithinTheJitter) {
    std::vector<int> columnStarts;
    int falls = 0;
    float largestFall = 0.0f;
    float smallestColumnFall = 1000.0f;
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) {
        // A row-0 cell marks the start of a column. Starts are 37 apart, except that columns 29 to
        // 31 hold 36 entries, giving 1036, 1073, 1109, 1145, 1181 and then steps of 37 up to 1329.
        if (cells[k].row == 0) columnStarts.push_back(k);
        if (k == 0) continue;
        // Within a column a negative step is a fall; a rising step makes -step negative, so
        // largestFall grows only on real falls. Across a column change, the step is the drop from
        // the last z of one column to the first z of the next.
        const float step = z(k) - z(k - 1);
        if (cells[k].column == cells[k - 1].column) {
            if (step < 0.0f) ++falls;
            largestFall = std::max(largestFall, -step);
        } else {
            smallestColumnFall = std::min(smallestColumnFall, -step);
        }
    }
    std::vector<int> expectedStarts;
    for (int s = 0; s <= 1036; s += 37) expectedStarts.push_back(s);
    for (int s : {1073, 1109, 1145}) expectedStarts.push_back(s);
    for (int s = 1181; s <= 1329; s += 37) expectedStarts.push_back(s);
    EXPECT_EQ(columnStarts, expectedStarts);
    // Both extremes are figures of the table, not only bounds.
    EXPECT_NEAR(largestFall, 9.507f, 5e-4f);
    EXPECT_NEAR(smallestColumnFall, 343.887f, 5e-4f);
    EXPECT_EQ(falls, 166);
    // Entry 30 lies below entry 29 in the same column: the table is not sorted.
    EXPECT_LT(z(30), z(29));

    // An offset beyond 5 m, half the 10 m spacing, puts the bush nearer a neighbouring column's
    // centre than its own.
    int nearerOtherColumn = 0;
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k)
        if (std::fabs(x(k) - centreX(k)) > 5.0f) ++nearerOtherColumn;
    EXPECT_EQ(nearerOtherColumn, 677);
}

TEST_F(BushTable, ThePondKeepsItsTenBushesAndItsClearing) {
    std::vector<int> inPond;
    int nearestToCentre = -1;
    double nearest = 1e9;
    std::vector<std::pair<double, int>> byClearing;
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) {
        if (POND_RECT.contains(x(k), z(k))) inPond.push_back(k);
        // (115, 80) is the centre of POND_RECT.
        const double d = distance(x(k), z(k), 115.0f, 80.0f);
        if (d < nearest) {
            nearest = d;
            nearestToCentre = k;
        }
        // Distances to (118.28, 70) are collected so that, once sorted, the three nearest bushes
        // form the clearing's rim.
        byClearing.push_back({distance(x(k), z(k), 118.28f, 70.0f), k});
    }
    EXPECT_EQ(inPond, (std::vector<int>{1060, 1061, 1062, 1063, 1064, 1098, 1099, 1134, 1135, 1136}));
    EXPECT_EQ(nearestToCentre, 1134);
    EXPECT_DOUBLE_EQ(round3(nearest), 12.579);

    // The bush-free circle south of the pond's centre, with three bushes on its rim.
    std::sort(byClearing.begin(), byClearing.end());
    std::vector<int> rim{byClearing[0].second, byClearing[1].second, byClearing[2].second};
    std::sort(rim.begin(), rim.end());
    EXPECT_EQ(rim, (std::vector<int>{1098, 1133, 1170}));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(byClearing[i].first, 16.0, 0.05);
    // The fourth bush must be clearly farther away, so the rim holds exactly three bushes.
    EXPECT_GT(byClearing[3].first, 16.05);
}

TEST_F(BushTable, TellingRowsAtTheirIndices) {
    struct Row {
        int index;
        float x, z;
    };
    const Row rows[] = {
        {0, -183.726f, -188.553f},  {1, -178.753f, -172.283f},  {2, -185.639f, -162.386f},
        {7, -189.473f, -113.47f},   {29, -182.623f, 114.503f},  {30, -176.625f, 110.242f},
        {36, -185.433f, 178.78f},   {37, -170.318f, -185.136f}, {666, -1.926f, -189.909f},
        {789, 26.9234f, -52.3052f}, {790, 27.0189f, -52.3511f}, {1060, 102.515f, 60.7144f},
        {1061, 104.095f, 61.7814f}, {1062, 101.518f, 88.5369f}, {1063, 104.466f, 97.0943f},
        {1064, 108.56f, 98.916f},   {1073, 112.887f, -183.151f}, {1098, 102.811f, 74.0745f},
        {1099, 119.6f, 98.1276f},   {1107, 105.111f, 165.833f}, {1109, 114.78f, -180.643f},
        {1133, 127.923f, 57.2294f}, {1134, 125.092f, 87.5081f}, {1135, 124.715f, 95.7886f},
        {1136, 122.944f, 93.4513f}, {1145, 131.973f, -183.801f}, {1181, 139.711f, -179.767f},
        {1254, 141.457f, 188.489f}, {1359, 188.254f, 123.927f}, {1365, 171.75f, 181.457f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(x(r.index), r.x);
        EXPECT_EQ(z(r.index), r.z);
    }
    // Entry 34 has exactly the same x as entry 1.
    EXPECT_EQ(x(34), -178.753f);

    // The strict comparisons keep the earliest index when values tie.
    int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (int k = 1; k < BUSH_PLACEMENT_COUNT; ++k) {
        if (x(k) < x(minX)) minX = k;
        if (x(k) > x(maxX)) maxX = k;
        if (z(k) < z(minZ)) minZ = k;
        if (z(k) > z(maxZ)) maxZ = k;
    }
    EXPECT_EQ(minX, 7);
    EXPECT_EQ(maxX, 1359);
    EXPECT_EQ(minZ, 666);
    EXPECT_EQ(maxZ, 1254);
}

TEST_F(BushTable, PositionsDifferAndTheNearestTwoAreEntries789And790) {
    const ClosestPair c = closestPair(
        BUSH_PLACEMENT_COUNT, [this](int k) { return x(k); }, [this](int k) { return z(k); });
    EXPECT_EQ(c.a, 789);
    EXPECT_EQ(c.b, 790);
    EXPECT_DOUBLE_EQ(round3(c.d), 0.106);
    // A strictly larger second distance makes 789 and 790 the unique nearest pair.
    EXPECT_GT(c.second, c.d);
}

TEST_F(BushTable, UndergrowthKeepsNoDistanceFromTheOtherTables) {
    // Kept oaks (on the playfield) and their 4 m by 4 m collider footprints.
    auto inOakFootprint = [](float x, float z) {
        // Only oaks on the playfield count. A bush within 2 m on both axes of such an oak is
        // inside its 4 m square.
        for (const OakPlacement& o : OAK_PLACEMENTS)
            if (onPlayfield(o.x, o.z) && std::fabs(o.x - x) <= 2.0f && std::fabs(o.z - z) <= 2.0f) return true;
        return false;
    };
    auto besideMushroom = [](float x, float z) {
        // The mushroom at MUSHROOM_IN_POND is skipped; any other mushroom within 1 m counts.
        for (int i = 0; i < MUSHROOM_PLACEMENT_COUNT; ++i)
            if (i != MUSHROOM_IN_POND && distance(x, z, MUSHROOM_PLACEMENTS[i].x, MUSHROOM_PLACEMENTS[i].z) <= 1.0)
                return true;
        return false;
    };
    int inOak = 0, nearMushroom = 0;
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) {
        if (inOakFootprint(x(k), z(k))) ++inOak;
        if (besideMushroom(x(k), z(k))) ++nearMushroom;
    }
    // Both counts are of bushes rather than pairs, so each bush counts once however many
    // neighbours it has. The counts are pinned and nonzero, since overlap is allowed.
    EXPECT_EQ(inOak, 25);
    EXPECT_EQ(nearMushroom, 16);
    // Entry 1107 stands 0.20 m from the centre of the oak of entry 152.
    EXPECT_DOUBLE_EQ(round2(distance(x(1107), z(1107), OAK_PLACEMENTS[152].x, OAK_PLACEMENTS[152].z)), 0.20);
}

TEST_F(BushTable, TheClearingSouthOfThePondIsTheWidestBushFreeCircle) {
    // Bucket the bushes by cell, then measure the clearance of every point of
    // a 0.5 m lattice over +-180: only the clearing may come near 16 m.
    std::vector<std::vector<int>> buckets(40 * 40);
    // Buckets are 10 m wide from -200 and clamped to 0..39. For example, 118.28 gives
    // floor(31.828) = 31, and -180 gives 2.
    auto bucket = [](float v) { return std::clamp(static_cast<int>(std::floor((v + 200.0f) / 10.0f)), 0, 39); };
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) buckets[bucket(x(k)) * 40 + bucket(z(k))].push_back(k);
    auto clearance = [&](float cx, float cz) {
        double best = 1e9;
        const int bx = bucket(cx), bz = bucket(cz);
        // Scanning two buckets on each side covers at least 20 m in every direction, so any bush
        // nearer than 20 m is found. A point with no bush in that block keeps 1e9, which breaks
        // the upper bound below.
        for (int i = std::max(0, bx - 2); i <= std::min(39, bx + 2); ++i)
            for (int j = std::max(0, bz - 2); j <= std::min(39, bz + 2); ++j)
                for (int k : buckets[i * 40 + j]) best = std::min(best, distance(cx, cz, x(k), z(k)));
        return best;
    };
    double widest = 0.0;
    float wx = 0.0f, wz = 0.0f;
    // Steps of 0.5 are exact in float, so the lattice is 721 by 721 points with no accumulated
    // drift.
    for (float cx = -180.0f; cx <= 180.0f; cx += 0.5f)
        for (float cz = -180.0f; cz <= 180.0f; cz += 0.5f) {
            const double r = clearance(cx, cz);
            if (r > widest) {
                widest = r;
                wx = cx;
                wz = cz;
            }
        }
    // Only a hair over the 16 m rim radius is allowed. The lower bound and the position check put
    // the widest circle within 1 m of (118.28, 70).
    EXPECT_LE(widest, 16.0 + 0.01);
    EXPECT_GT(widest, 15.5);
    EXPECT_LE(distance(wx, wz, 118.28f, 70.0f), 1.0);
}

TEST(BushTableAppend, AppendsBehindExistingEntriesAndNeverClears) {
    const glm::mat4 base = sceneBushBase();
    const glm::mat4 marker = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    // The marker entry must survive, since appendBushPlacements only adds after what the list
    // already holds.
    std::vector<glm::mat4> list{marker};
    appendBushPlacements(list, base);
    appendBushPlacements(list, base);
    ASSERT_EQ(list.size(), static_cast<size_t>(1 + 2 * BUSH_PLACEMENT_COUNT));
    EXPECT_EQ(list[0], marker);
    // The second append repeats the first entry for entry, so the appended block does not depend
    // on the list's existing contents.
    for (int k = 0; k < BUSH_PLACEMENT_COUNT; ++k) ASSERT_EQ(list[1 + k], list[1 + BUSH_PLACEMENT_COUNT + k]);
    // list[1] is table entry 0, moved to (-183.726, -0.35, -188.553).
    EXPECT_EQ(list[1][3], glm::vec4(-183.726f, -0.35f, -188.553f, 1.0f));
}

} // namespace
