#include "Forrest.h"
#include "GlmPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

// The placement reads the oaks, the pond and the fruit bases; the tests read
// them too, and replace the oaks by layouts of their own.
class ForrestTestAccess {
public:
    static std::vector<glm::mat4>& oaks(Forrest& f) { return f.oakMatrices; }
    static glm::mat4 pond(const Forrest& f) { return f.pondMatrix; }
    static glm::mat4 strawberryBase(const Forrest& f) { return f.strawberryBase; }
    static glm::mat4 blueberryBase(const Forrest& f) { return f.blueberryBase; }
};

namespace {

const glm::vec3 POND_CENTRE(115.0f, 0.1f, 80.0f);

glm::mat4 oakAt(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

// One fruit's drawn placement, recovered from its instance matrix:
// matrix = T(spot) * R(yaw, +Y) * S(scale) * base.
struct Placement {
    glm::vec3 spot;
    float scale;
    bool yawOnly;  // the turn is about +Y alone
};

Placement recover(const glm::mat4& fruit, const glm::mat4& base) {
    const glm::mat4 a = fruit * glm::inverse(base);
    Placement p;
    p.spot = glm::vec3(a[3]);
    p.scale = glm::length(glm::vec3(a[1]));
    const float tol = 1e-3f * p.scale;
    p.yawOnly = std::fabs(a[0].y) < tol && std::fabs(a[2].y) < tol && std::fabs(a[1].x) < tol &&
                std::fabs(a[1].z) < tol && std::fabs(glm::length(glm::vec3(a[0])) - p.scale) < tol;
    return p;
}

// A forest with its real oaks (lowered as the game lowers them) and pond,
// without assets or colliders.
class FruitPlacementTest : public ::testing::Test {
protected:
    FruitPlacementTest() { forrest.initMatrices(); }

    Forrest forrest;
};

// One try: outside the pond's rectangle (bounds included) and at least 8 m
// from every oak, measured in 3D.
TEST(FruitSpot, PondRectangleIsClosedAndOakDistanceIsThreeDimensional) {
    // An oak sunk like the game's: 0.2 m below the fruit's height.
    const std::vector<glm::mat4> oaks = {oakAt(-50, 25, -50), oakAt(0, -0.2f, 0)};
    struct Case {
        std::string name;
        glm::vec3 p;
        bool free;
    };
    const std::vector<Case> cases = {
        {"pond corner 100/60", {100, 0, 60}, false},
        {"pond corner 130/100", {130, 0, 100}, false},
        {"pond corner 100/100", {100, 0, 100}, false},
        {"pond corner 130/60", {130, 0, 60}, false},
        {"pond centre, height ignored", {115, 50, 80}, false},
        {"just west of the pond", {99.99f, 0, 80}, true},
        {"just east of the pond", {130.01f, 0, 80}, true},
        {"just south of the pond", {115, 0, 59.99f}, true},
        {"just north of the pond", {115, 0, 100.01f}, true},
        {"pond's x range, beyond its z", {115, 0, 100.5f}, true},
        {"7.997 m beside a sunk oak", {7.997f, 0, 0}, false},
        {"7.998 m beside a sunk oak", {7.998f, 0, 0}, true},
        {"diagonal, inside", {5.65f, 0, 5.65f}, false},
        {"second oak in the list blocks too", {-50, 20, -50}, false},
        {"far from everything", {-150, 0, 150}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Forrest::isFruitSpotFree(c.p, POND_CENTRE, oaks), c.free);
    }
    // Exactly 8 m away is not "below 8".
    EXPECT_TRUE(Forrest::isFruitSpotFree({8, 0, 0}, POND_CENTRE, {oakAt(0, 0, 0)}));
    EXPECT_TRUE(Forrest::isFruitSpotFree({7, 0, 0}, POND_CENTRE, {}));
}

// With ten tries per fruit nearly every fruit finds a free spot; each one is
// a proper placement inside the playfield.
TEST_F(FruitPlacementTest, ManyRoundsPlaceEveryFruitOnThePlayfieldAwayFromPondAndOaks) {
    const std::vector<glm::mat4> oaks = ForrestTestAccess::oaks(forrest);
    ASSERT_EQ(oaks.size(), 184u);
    const glm::vec3 pondCentre(ForrestTestAccess::pond(forrest)[3]);
    const glm::mat4 strawberryBase = ForrestTestAccess::strawberryBase(forrest);
    const glm::mat4 blueberryBase = ForrestTestAccess::blueberryBase(forrest);

    int blocked = 0;
    std::vector<glm::mat4> previous;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        forrest.setFruitCount(10);
        forrest.newRound();
        const std::vector<glm::mat4> strawberries = forrest.getStrawberryMatrices();
        const std::vector<glm::mat4> blueberries = forrest.getBlueberryMatrices();
        ASSERT_EQ(strawberries.size(), 10u);
        ASSERT_EQ(blueberries.size(), 10u);
        EXPECT_EQ(forrest.getStrawberryCount(), 10);
        EXPECT_EQ(forrest.getBlueberryCount(), 10);
        // Every placement starts from a new seed.
        EXPECT_NE(strawberries, previous);
        previous = strawberries;

        for (const auto& [list, base] : {std::make_pair(&strawberries, strawberryBase),
                                         std::make_pair(&blueberries, blueberryBase)}) {
            for (const glm::mat4& fruit : *list) {
                const Placement p = recover(fruit, base);
                EXPECT_GE(p.spot.x, -200.0f);
                EXPECT_LT(p.spot.x, 200.0f);
                EXPECT_GE(p.spot.z, -200.0f);
                EXPECT_LT(p.spot.z, 200.0f);
                EXPECT_NEAR(p.spot.y, 0.0f, 1e-3f);
                EXPECT_GE(p.scale, 0.8f - 1e-4f);
                EXPECT_LT(p.scale, 1.2f + 1e-4f);
                EXPECT_TRUE(p.yawOnly);
                if (!Forrest::isFruitSpotFree(p.spot, pondCentre, oaks)) ++blocked;
            }
        }
        // The strawberry base lifts straight up before the turn and scale.
        for (const glm::mat4& fruit : strawberries) {
            const Placement p = recover(fruit, strawberryBase);
            EXPECT_NEAR(fruit[3].x, p.spot.x, 1e-3f);
            EXPECT_NEAR(fruit[3].y, 2.2f * p.scale, 1e-4f);
            EXPECT_NEAR(fruit[3].z, p.spot.z, 1e-3f);
        }
    }
    // About a fifth of the field is taken; all ten tries failing is rare.
    EXPECT_LE(blocked, 1);
}

// With one fruit per kind each fruit has exactly one try, and that try stands
// whatever it gives: a good share of fruit ends up beside an oak.
TEST_F(FruitPlacementTest, FruitCountOneGivesEachFruitOneTryThatStands) {
    const std::vector<glm::mat4> oaks = ForrestTestAccess::oaks(forrest);
    const glm::mat4 strawberryBase = ForrestTestAccess::strawberryBase(forrest);
    const glm::mat4 blueberryBase = ForrestTestAccess::blueberryBase(forrest);
    const int runs = 300;
    int blocked = 0;
    for (int run = 0; run < runs; ++run) {
        forrest.setFruitCount(1);
        ASSERT_EQ(forrest.getStrawberryMatrices().size(), 1u);
        ASSERT_EQ(forrest.getBlueberryMatrices().size(), 1u);
        ASSERT_EQ(forrest.getStrawberryCount(), 1);
        ASSERT_EQ(forrest.getBlueberryCount(), 1);
        blocked += !Forrest::isFruitSpotFree(recover(forrest.getStrawberryMatrices()[0], strawberryBase).spot,
                                             POND_CENTRE, oaks);
        blocked += !Forrest::isFruitSpotFree(recover(forrest.getBlueberryMatrices()[0], blueberryBase).spot,
                                             POND_CENTRE, oaks);
    }
    EXPECT_GT(blocked, 2 * runs / 25);  // expected near a fifth; far above 4 %
    EXPECT_LT(blocked, 2 * runs * 3 / 5);
}

// Where no spot is free, every try fails and each fruit still stands where
// its last try put it: the round always has all its fruit.
TEST_F(FruitPlacementTest, FruitIsPlacedEvenWhenEveryTryFails) {
    std::vector<glm::mat4>& oaks = ForrestTestAccess::oaks(forrest);
    oaks.clear();
    for (float x = -200.0f; x <= 200.0f; x += 10.0f) {
        for (float z = -200.0f; z <= 200.0f; z += 10.0f) oaks.push_back(oakAt(x, -0.2f, z));
    }
    forrest.setFruitCount(7);
    ASSERT_EQ(forrest.getStrawberryMatrices().size(), 7u);
    ASSERT_EQ(forrest.getBlueberryMatrices().size(), 7u);
    EXPECT_EQ(forrest.getStrawberryCount(), 7);
    EXPECT_EQ(forrest.getBlueberryCount(), 7);
    for (const glm::mat4& fruit : forrest.getStrawberryMatrices()) {
        EXPECT_FALSE(Forrest::isFruitSpotFree(recover(fruit, ForrestTestAccess::strawberryBase(forrest)).spot,
                                              POND_CENTRE, oaks));
    }
}

TEST_F(FruitPlacementTest, FruitCountZeroPlacesNothingAndKeepsTheLastRound) {
    forrest.setFruitCount(0);
    forrest.newRound();
    EXPECT_TRUE(forrest.getStrawberryMatrices().empty());
    EXPECT_TRUE(forrest.getBlueberryMatrices().empty());
    EXPECT_EQ(forrest.getStrawberryCount(), 0);
    EXPECT_EQ(forrest.getBlueberryCount(), 0);

    forrest.setFruitCount(5);
    forrest.newRound();
    forrest.reduceStrawberryCount();
    const std::vector<glm::mat4> strawberries = forrest.getStrawberryMatrices();
    const std::vector<glm::mat4> blueberries = forrest.getBlueberryMatrices();
    forrest.setFruitCount(0);
    forrest.newRound();
    forrest.initStrawberryMatrices();
    forrest.initBlueberryMatrices();
    EXPECT_EQ(forrest.getStrawberryMatrices(), strawberries);
    EXPECT_EQ(forrest.getBlueberryMatrices(), blueberries);
    EXPECT_EQ(forrest.getStrawberryCount(), 4);
    EXPECT_EQ(forrest.getBlueberryCount(), 5);
}

TEST_F(FruitPlacementTest, RemovingAndCountingDownFruit) {
    forrest.setFruitCount(5);
    const std::vector<glm::mat4> before = forrest.getStrawberryMatrices();

    forrest.removeStrawberryMatrix(before.size());  // past the end: nothing
    EXPECT_EQ(forrest.getStrawberryMatrices(), before);
    forrest.removeStrawberryMatrix(0);
    const std::vector<glm::mat4> after = forrest.getStrawberryMatrices();
    EXPECT_EQ(after, std::vector<glm::mat4>(before.begin() + 1, before.end()));
    forrest.removeBlueberryMatrix(4);
    EXPECT_EQ(forrest.getBlueberryMatrices().size(), 4u);
    // Removing a matrix leaves the count to the caller.
    EXPECT_EQ(forrest.getStrawberryCount(), 5);

    // The getters hand out copies.
    std::vector<glm::mat4> copy = forrest.getStrawberryMatrices();
    copy.clear();
    EXPECT_EQ(forrest.getStrawberryMatrices().size(), 4u);

    Forrest fresh;
    fresh.reduceBlueberryCount();
    EXPECT_EQ(fresh.getBlueberryCount(), -1);
}

}  // namespace
