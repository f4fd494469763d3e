// Rewriting and turtle interpretation of the L-system.
#include "GlmExpectations.h"
#include "LSystem.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <string>

namespace {

const char* const BUSH_RULE = "F[+F][-F][&F][^F][\\F][/F]";

LSystem bush(int iterations) {
    return LSystem("F", {{'F', BUSH_RULE}}, iterations);
}

TEST(LSystemGenerate, BushRuleGrowsSevenfoldPerIteration) {
    const size_t expectedF[] = {1, 7, 49, 343, 2401};
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        LSystem plant = bush(n);
        plant.generate();
        const std::string result = plant.getResult();
        EXPECT_EQ(static_cast<size_t>(std::count(result.begin(), result.end(), 'F')), expectedF[n]);
    }

    LSystem plant = bush(4);
    plant.generate();
    const std::string result = plant.getResult();
    EXPECT_EQ(result.size(), 9601u);
    EXPECT_EQ(result.substr(0, 25), BUSH_RULE);
    int depth = 0, deepest = 0;
    for (char c : result) {
        depth += (c == '[') - (c == ']');
        deepest = std::max(deepest, depth);
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(deepest, 4);
}

TEST(LSystemGenerate, StartsFromTheAxiomAndCopiesCharactersWithoutRule) {
    LSystem none("F+[X]", {{'F', "FF"}}, 0);
    EXPECT_EQ(none.getResult(), "F+[X]"); // before generate
    none.generate();
    EXPECT_EQ(none.getResult(), "F+[X]");

    LSystem negative("F", {{'F', "FF"}}, -3);
    negative.generate();
    EXPECT_EQ(negative.getResult(), "F");

    // Rules apply to the previous string only, never to their own output.
    LSystem parallel("AB", {{'A', "B"}, {'B', "AB"}}, 2);
    parallel.generate();
    EXPECT_EQ(parallel.getResult(), "ABBAB");
    parallel.generate();
    EXPECT_EQ(parallel.getResult(), "ABBAB");
}

TEST(LSystemInterpret, ForestBushSegments) {
    LSystem plant = bush(4);
    plant.generate();
    plant.interpret(25.0f, 1.0f);
    const auto& lines = plant.getLines();
    ASSERT_EQ(lines.size(), 2401u);

    expectVecNear(lines[0].first, {0, 0, 0});
    expectVecNear(lines[0].second, {0, 1, 0});
    expectVecNear(lines[1].first, {0, 1, 0});
    expectVecNear(lines[1].second, {-0.422618f, 1.906308f, 0});
    expectVecNear(lines[2].first, {0, 1, 0});
    expectVecNear(lines[2].second, {0.422618f, 1.906308f, 0});

    const float minAngleToZ = glm::radians(10.0f);
    for (const auto& segment : lines) {
        const glm::vec3 d = segment.second - segment.first;
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-4f);
        for (const glm::vec3& p : {segment.first, segment.second}) {
            ASSERT_LE(std::abs(p.x), 3.1395f);
            ASSERT_LE(std::abs(p.z), 3.1395f);
            ASSERT_GE(p.y, -1e-4f);
            ASSERT_LE(p.y, 5.0f + 1e-4f);
        }
        // The branch mesh needs a direction away from the z axis.
        ASSERT_GT(std::acos(std::min(1.0f, std::abs(glm::normalize(d).z))), minAngleToZ);
    }

    // Interpreting again replaces the segments instead of adding to them.
    plant.interpret(25.0f, 1.0f);
    EXPECT_EQ(plant.getLines().size(), 2401u);
}

// Each turn symbol, followed by one F, as (symbol, direction of that F).
TEST(LSystemInterpret, TurnSymbolsActInTheTurtlesOwnFrame) {
    struct Case {
        const char* program;
        glm::vec3 direction;
    } cases[] = {
        {"+F", {-1, 0, 0}},  // heading +y towards -x
        {"-F", {1, 0, 0}},
        {"&F", {0, 0, 1}},   // heading +y towards +z
        {"^F", {0, 0, -1}},
        {"\\F", {0, 1, 0}},  // rolls leave the heading alone
        {"/F", {0, 1, 0}},
        {"\\&F", {1, 0, 0}}, // ...but turn the frame: after a quarter roll, "&" bends towards +x
        {"/&F", {-1, 0, 0}},
        {"+&F", {0, 0, 1}},   // a pitch after a yaw still bends towards the local z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        LSystem plant(c.program, {}, 0);
        plant.interpret(90.0f, 2.0f);
        ASSERT_EQ(plant.getLines().size(), 1u);
        const auto& segment = plant.getLines()[0];
        expectVecNear(segment.first, {0, 0, 0});
        expectVecNear(segment.second - segment.first, 2.0f * c.direction);
    }
}

TEST(LSystemInterpret, BracketsRestoreTheFrameAndAStrayCloseIsIgnored) {
    LSystem stray("F]F", {}, 0);
    stray.interpret(25.0f, 1.0f);
    ASSERT_EQ(stray.getLines().size(), 2u);
    expectVecNear(stray.getLines()[1].first, {0, 1, 0});
    expectVecNear(stray.getLines()[1].second, {0, 2, 0});

    // The branch turns, the trunk carries on straight from where it left off;
    // unknown characters and an unclosed "[" change nothing.
    LSystem branched("F[+F]XF[", {}, 0);
    branched.interpret(30.0f, 1.0f);
    ASSERT_EQ(branched.getLines().size(), 3u);
    expectVecNear(branched.getLines()[2].first, {0, 1, 0});
    expectVecNear(branched.getLines()[2].second, {0, 2, 0});

    // The roll branches [\F] and [/F] of the bush start with the same segment.
    LSystem plant = bush(2);
    plant.generate();
    plant.interpret(25.0f, 1.0f);
    const auto& lines = plant.getLines();
    // After two rewrites every F of the rule is a block of 7 segments: the
    // trunk, then the branches +, -, &, ^, \ and / in that order.
    const size_t rollIn = 5 * 7, rollOut = 6 * 7;
    expectVecNear(lines[rollIn].first, lines[rollOut].first, 1e-5f);
    expectVecNear(lines[rollIn].second, lines[rollOut].second, 1e-5f);
}

} // namespace
