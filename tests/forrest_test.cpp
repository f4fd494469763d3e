// The forest scene: base matrices, the table operations on their lists, the
// set-up's placements and static colliders, and (on real GL) the loading,
// the draw order, the fruit pass and one picture of the whole forest.

#include "BulletPhysics.h"
#include "PhysicsCleanup.h"
#include "DirectionalLight.h"
#include "Forrest.h"
#include "GameCamera.h"
#include "GlmExpectations.h"
#include "GLTestContext.h"
#include "Geometry.h"
#include "ModelLoader.h"
#include "PerFrameUniforms.h"
#include "PointLight.h"
#include "Shader.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Read (and, for set-up, write) access to the scene's private state.
class ForrestTestAccess {
public:
    // Holds a reference, so the Forrest must outlive this accessor. The returned references alias
    // the scene's members, and tests write through them to seed lists before running the table
    // operations.
    explicit ForrestTestAccess(Forrest& f) : f(f) {}
    std::vector<glm::mat4>& oaks() { return f.oakMatrices; }
    std::vector<glm::mat4>& mushrooms() { return f.mushroomMatrices; }
    std::vector<glm::mat4>& bushes() { return f.bushMatrices; }
    std::vector<glm::mat4>& logs() { return f.logMatrices; }
    std::vector<glm::mat4>& pebbles() { return f.pebbleMatrices; }
    std::vector<glm::mat4>& grass() { return f.grassMatrices; }
    std::vector<glm::mat4>& ground() { return f.groundMatrices; }
    std::vector<glm::mat4>& pond() { return f.pondMatrices; }
    std::vector<glm::mat4>& lrrh() { return f.lrrhMatrices; }
    std::vector<glm::mat4>& rotkaeppchen() { return f.rotkaeppchenMatrices; }
    std::vector<glm::mat4>& strawberries() { return f.strawberryMatrices; }
    std::vector<glm::mat4>& blueberries() { return f.blueberryMatrices; }
    const glm::mat4& oakBase() const { return f.oakBase; }
    const glm::mat4& mushroomBase() const { return f.mushroomBase; }
    const glm::mat4& bushBase() const { return f.bushBase; }
    const glm::mat4& logBase() const { return f.logBase; }
    const glm::mat4& pebbleBase() const { return f.pebbleBase; }
    const glm::mat4& grassBase() const { return f.grassBase; }
    const glm::mat4& pondMatrix() const { return f.pondMatrix; }
    const glm::mat4& rotkaeppchenBase() const { return f.rotkaeppchenBase; }
    const glm::mat4& strawberryBase() const { return f.strawberryBase; }
    const glm::mat4& blueberryBase() const { return f.blueberryBase; }
    const glm::mat4& lrrhBase() const { return f.lrrhBase; }
    BulletPhysics* physics() const { return f.physics; }
    // Lets a test give the scene a world before initMatrices, so that colliders get built.
    void setPhysics(BulletPhysics* p) { f.physics = p; }
    int fruitCount() const { return f.fruitCount; }
    float time() const { return f.time; }
    // Any name not listed here, "blueberry" included, returns the blueberry model.
    const ModelLoader& model(const std::string& name) const {
        if (name == "oak") return f.oakModel;
        if (name == "mushroom") return f.mushroomModel;
        if (name == "rotkaeppchen") return f.rotkaeppchenModel;
        if (name == "pebble") return f.pebbleModel;
        if (name == "grass") return f.grassModel;
        if (name == "wood") return f.woodModel;
        if (name == "lrrh") return f.lrrhModel;
        if (name == "strawberry") return f.strawberryModel;
        return f.blueberryModel;
    }
    // The pointers come from the owning members' get(), so ownership stays with the Forrest.
    Geometry* ground_geometry() const { return f.groundGeometry.get(); }
    Geometry* pond_geometry() const { return f.pondGeometry.get(); }
    Geometry* bush_geometry() const { return f.bushGeometry.get(); }

private:
    Forrest& f;
};

namespace {

const glm::mat4 I(1.0f);

// Ry rotates about +Y by degrees, right-handed, so 90 turns +X towards -Z, as the yaw test checks.
glm::mat4 T(float x, float y, float z) { return glm::translate(I, glm::vec3(x, y, z)); }
glm::mat4 Ry(float deg) { return glm::rotate(I, glm::radians(deg), glm::vec3(0, 1, 0)); }

// ------------------------------------------------------- construction, no GL --

TEST(ForrestConstruction, StartsEmptyWithItsBaseMatrices) {
    // A Forrest can be built without a GL context: it starts with empty lists, no model geometry
    // and no shader.
    Forrest f;
    ForrestTestAccess a(f);
    for (auto* list : {&a.oaks(), &a.mushrooms(), &a.bushes(), &a.logs(), &a.pebbles(), &a.grass(), &a.ground(),
                       &a.pond(), &a.lrrh(), &a.rotkaeppchen(), &a.strawberries(), &a.blueberries()})
        EXPECT_TRUE(list->empty());
    EXPECT_EQ(a.physics(), nullptr);
    EXPECT_EQ(a.fruitCount(), 0);
    EXPECT_EQ(a.time(), 0.0f);
    EXPECT_EQ(f.getStrawberryCount(), 0);
    EXPECT_EQ(f.getBlueberryCount(), 0);
    EXPECT_TRUE(a.model("oak").getGeometries().empty());
    EXPECT_EQ(f.getShader(), nullptr);

    // Columns of a few bases, worked out by hand.
    EXPECT_EQ(a.bushBase(), glm::mat4(glm::vec4(0.2f, 0, 0, 0), glm::vec4(0, 0.2f, 0, 0), glm::vec4(0, 0, 0.2f, 0),
                                      glm::vec4(0, -0.35f, 0, 1)));
    // Column 3 holds the translation, so the pond sits at (115, 0.1, 80).
    EXPECT_EQ(a.pondMatrix()[3], glm::vec4(115.0f, 0.1f, 80.0f, 1.0f));
    // The columns (0.05, 0, 0), (0, 0, -0.05) and (0, 0.05, 0) make a uniform 0.05 scale with a
    // -90 degree turn about X. Model +Z becomes world up, and model +Y becomes world -Z. logBase
    // is the same turn without the scale.
    expectMatNear(a.oakBase(), glm::mat4(glm::vec4(0.05f, 0, 0, 0), glm::vec4(0, 0, -0.05f, 0),
                                         glm::vec4(0, 0.05f, 0, 0), glm::vec4(0, 0, 0, 1)));
    expectMatNear(a.logBase(), glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0),
                                         glm::vec4(0, 0, 0, 1)));
    // The strawberry's lift comes before its tilt; the blueberry's offset too.
    EXPECT_EQ(a.strawberryBase()[3], glm::vec4(0.0f, 2.2f, 0.0f, 1.0f));
    EXPECT_EQ(a.blueberryBase()[3], glm::vec4(3.0f, 2.0f, 5.0f, 1.0f));
    // The length of column 0 is the X scale: 16.3 for the strawberry. Column 1 of rotkaeppchenBase
    // is 0.04 long.
    EXPECT_NEAR(glm::length(glm::vec3(a.strawberryBase()[0])), 16.3f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec3(a.rotkaeppchenBase()[1])), 0.04f, 1e-6f);
    EXPECT_EQ(a.rotkaeppchenBase()[3], glm::vec4(0.0f, 0.0f, 7.0f, 1.0f));
    EXPECT_EQ(a.lrrhBase()[3], glm::vec4(115.0f, -1.1f, 62.0f, 1.0f));
}

// ------------------------------------------------------- table operations --

TEST(ForrestTables, OakTableKeepsThe184OaksOnThePlayfield) {
    Forrest f;
    ForrestTestAccess a(f);
    f.initOakMatrices();
    // 184 rows survive the playfield filter, which the next test shows keeps x and z within ±200
    // inclusive.
    ASSERT_EQ(a.oaks().size(), 184u);
    // EXPECT_EQ on the translation means the table values must reach the matrix bit for bit, with
    // y exactly 0.
    EXPECT_EQ(a.oaks().front()[3], glm::vec4(-195.404f, 0.0f, -177.348f, 1.0f));
    EXPECT_EQ(a.oaks()[171][3], glm::vec4(189.985f, 0.0f, -177.496f, 1.0f));
    EXPECT_EQ(a.oaks().back()[3], glm::vec4(198.293f, 0.0f, 184.517f, 1.0f));
    // Entry 3 (list index 2): every column of the 3x3 block is 0.05 * scale long.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(glm::length(glm::vec3(a.oaks()[2][c])), 0.0598835f, 1e-6f);
    // Entry 1 exactly as built by hand: ((T * R) * S) * base.
    const glm::mat4 expected =
        T(-195.404f, 0.0f, -177.348f) * Ry(325.102f) * glm::scale(I, glm::vec3(1.05146f)) * a.oakBase();
    expectMatNear(a.oaks()[0], expected);
    // Checks the lower bound of the filter and the y of 0 for every kept oak.
    for (const glm::mat4& m : a.oaks()) {
        EXPECT_GE(m[3].x, -200.0f);
        EXPECT_GE(m[3].z, -200.0f);
        EXPECT_EQ(m[3].y, 0.0f);
    }
}

// Entries seeded before the call show the filter runs over the whole list after appending. (200,
// 0, -200) and (-200, 5, 200) lie on the bounds and stay, while 200.001 and -200.001 fall out. NaN
// fails every comparison and is dropped. The kept y of 5 shows that only x and z are tested.
TEST(ForrestTables, OakFilterIsInclusiveAndAppliesToEarlierEntriesToo) {
    Forrest f;
    ForrestTestAccess a(f);
    a.oaks() = {T(200.0f, 0, -200.0f), T(200.001f, 0, 0), T(0, 0, -200.001f), T(-200.0f, 5.0f, 200.0f),
                T(NAN, 0, 0)};
    f.initOakMatrices();
    // Two seeded survivors, then all 184 table rows.
    ASSERT_EQ(a.oaks().size(), 2u + 184u);
    EXPECT_EQ(a.oaks()[0], T(200.0f, 0, -200.0f));
    EXPECT_EQ(a.oaks()[1], T(-200.0f, 5.0f, 200.0f));
    EXPECT_EQ(a.oaks()[2][3], glm::vec4(-195.404f, 0.0f, -177.348f, 1.0f));
}

TEST(ForrestTables, YawTurnsTheModelsPlusXTowardsMinusZ) {
    // A right-handed yaw of 90 degrees, as every table uses it.
    const glm::vec4 x = Ry(90.0f) * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);

    Forrest f;
    ForrestTestAccess a(f);
    f.initLogMatrices();
    // Row 17 has yaw -90: the model's +X turns to +Z (logBase keeps local x).
    const glm::vec4 log17x = a.logs()[17] * glm::vec4(1, 0, 0, 0);
    // For yaw -90 the model's +X ends up at +Z: x is 0 and z is 1.
    EXPECT_NEAR(log17x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(log17x.z, 1.0f, 1e-6f);
}

// Unlike the log table, the mushroom table appends: the earlier entry stays first and 361 rows
// follow it.
TEST(ForrestTables, MushroomTableAppendsItsEntriesInOrder) {
    Forrest f;
    ForrestTestAccess a(f);
    const glm::mat4 earlier = T(1, 2, 3);
    a.mushrooms().push_back(earlier);
    f.initMushroomMatrices();
    ASSERT_EQ(a.mushrooms().size(), 1u + 361u);
    EXPECT_EQ(a.mushrooms()[0], earlier);
    // In row 1 the columns (0.376348, 0, -0.329184) and (0.329184, 0, 0.376348) are each 0.5 long.
    // That is a 0.5 scale with a yaw of about 41.2 degrees, since atan(0.329184 / 0.376348) ≈
    // 41.2.
    expectMatNear(a.mushrooms()[1],
                  glm::mat4(glm::vec4(0.376348f, 0, -0.329184f, 0), glm::vec4(0, 0.5f, 0, 0),
                            glm::vec4(0.329184f, 0, 0.376348f, 0), glm::vec4(-167.786f, 0, -190.637f, 1)));
    // Every row's column 1 is exactly (0, 0.5, 0), so rows carry only a yaw and a uniform 0.5
    // scale, with no tilt. The column is compared alone by padding with zero columns.
    for (size_t i = 1; i < a.mushrooms().size(); ++i) {
        EXPECT_NEAR(a.mushrooms()[i][3].y, 0.0f, 1e-6f);
        expectMatNear(glm::mat4(a.mushrooms()[i][1], glm::vec4(0), glm::vec4(0), glm::vec4(0)),
                      glm::mat4(glm::vec4(0, 0.5f, 0, 0), glm::vec4(0), glm::vec4(0), glm::vec4(0)));
    }
    // Table row 298 lies at x 121.452, z 83.3017, inside the pond box's x 100 to 130 and z 60 to
    // 100. The table operation keeps it; initMatrices does not.
    EXPECT_EQ(a.mushrooms()[1 + 298][3], glm::vec4(121.452f, 0.0f, 83.3017f, 1.0f));
}

// A seeded entry and a second call both leave exactly 19 logs, so the operation replaces the list
// instead of appending to it.
TEST(ForrestTables, LogTableReplacesItsListWithNineteenLogs) {
    Forrest f;
    ForrestTestAccess a(f);
    a.logs().push_back(T(9, 9, 9));
    f.initLogMatrices();
    f.initLogMatrices();
    ASSERT_EQ(a.logs().size(), 19u);
    // Logs are lifted to y 0.5.
    EXPECT_EQ(a.logs()[0][3], glm::vec4(20.0f, 0.5f, 10.0f, 1.0f));
    EXPECT_EQ(a.logs()[18][3], glm::vec4(80.0f, 0.5f, -85.0f, 1.0f));
    // The row without a yaw has no rotation factor at all.
    EXPECT_EQ(a.logs()[2], T(-15.0f, 0.5f, 55.0f) * a.logBase());
    // Three places hold two identical logs.
    EXPECT_EQ(a.logs()[13], a.logs()[7]);
    EXPECT_EQ(a.logs()[15], a.logs()[8]);
    EXPECT_EQ(a.logs()[16], a.logs()[6]);
    // Yaws are used as written: 300 degrees is -60 degrees.
    expectMatNear(a.logs()[9], T(160.0f, 0.5f, -20.0f) * Ry(-60.0f) * a.logBase(), 1e-4f);
}

// -------------------------------------------- set-up of the lists, no GL --

TEST(ForrestSetUp, InitMatricesFillsEveryListInOrder) {
    // initMatrices runs the tables and their filters together, here with no world to build
    // colliders in.
    Forrest f;
    ForrestTestAccess a(f);
    f.initMatrices();  // no physics world: no colliders, lists as usual

    ASSERT_EQ(a.oaks().size(), 184u);
    // After initMatrices the oaks stand at y -0.2, although the oak table alone places them at 0.
    for (const glm::mat4& m : a.oaks()) EXPECT_FLOAT_EQ(m[3].y, -0.2f);
    // 360 is one fewer than the mushroom table's 361: the row inside the pond is gone.
    ASSERT_EQ(a.mushrooms().size(), 360u);
    // The mushroom in the pond is gone; the corner one stays.
    EXPECT_EQ(a.mushrooms()[297][3], glm::vec4(128.544f, 0.0f, 60.3106f, 1.0f));
    EXPECT_EQ(a.mushrooms()[298][3], glm::vec4(104.704f, 0.0f, 119.24f, 1.0f));
    // The bush at the origin comes with the assets, after the table.
    EXPECT_EQ(a.bushes().size(), 1366u);
    ASSERT_EQ(a.pebbles().size(), 6u);
    EXPECT_EQ(a.pebbles().front(), T(99.0f, -0.9f, 90.0f) * a.pebbleBase());
    expectMatNear(a.pebbles().back(), T(115.0f, -0.9f, 100.0f) * Ry(-80.0f) * a.pebbleBase());
    ASSERT_EQ(a.grass().size(), 23u);
    EXPECT_EQ(a.grass().back(), T(130.0f, 0.1f, 65.0f) * a.grassBase());
    EXPECT_EQ(a.logs().size(), 19u);
    // Ground and fruit lists stay empty without GL loading.
    EXPECT_TRUE(a.ground().empty());
    EXPECT_TRUE(a.strawberries().empty());
}

// ----------------------------------------------------- static colliders --

struct Box {
    // A snapshot of one box collider: world origin and basis, half extents, world AABB, friction
    // and whether it is static.
    btVector3 origin;
    btVector3 halfExtents;
    btMatrix3x3 basis;
    btVector3 aabbMin, aabbMax;
    float friction;
    bool isStatic;
};

// Walks the world's collision objects in the order they were added and skips any shape that is not
// a box. Tests index the result by position, so the order in which colliders are added matters.
std::vector<Box> boxesOf(BulletPhysics& world) {
    std::vector<Box> boxes;
    btCollisionObjectArray& objects = world.getDynamicsWorld()->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        auto* shape = dynamic_cast<btBoxShape*>(o->getCollisionShape());
        if (!shape) continue;
        Box b;
        b.origin = o->getWorldTransform().getOrigin();
        b.basis = o->getWorldTransform().getBasis();
        // With the margin included, the half extents compare equal to the values given to
        // btBoxShape.
        b.halfExtents = shape->getHalfExtentsWithMargin();
        // For a turned box the AABB is its axis-aligned enclosure, which the log checks measure.
        shape->getAabb(o->getWorldTransform(), b.aabbMin, b.aabbMax);
        b.friction = static_cast<float>(o->getFriction());
        b.isStatic = o->isStaticObject();
        boxes.push_back(b);
    }
    return boxes;
}

TEST(ForrestColliders, LogsPondAndWallsGoIntoTheWorldAsStaticBoxes) {
    BulletPhysics world;
    const WorldObjectsGuard freeBodies(world);
    Forrest f;
    ForrestTestAccess a(f);
    a.setPhysics(&world);
    f.initMatrices();
    const std::vector<Box> boxes = boxesOf(world);
    // The boxes are 19 logs, then the pond, then the four walls. initMatrices adds no tree boxes;
    // after init on GL, trees bring the total to 208.
    ASSERT_EQ(boxes.size(), 19u + 1u + 4u);
    for (const Box& b : boxes) {
        EXPECT_TRUE(b.isStatic);
        EXPECT_EQ(b.friction, 1.0f);
    }

    // Log row 2 (no yaw, like a yaw of 0): a 4 m box along z at (-15, 0.5, 55).
    const Box& log2 = boxes[2];
    EXPECT_NEAR(log2.origin.x(), -15.0f, 1e-5f);
    EXPECT_NEAR(log2.origin.y(), 0.5f, 1e-5f);
    EXPECT_NEAR(log2.origin.z(), 55.0f, 1e-5f);
    // A tolerance of 0.1 leaves room for the collision margin in the AABB spans: about 4 along z
    // and 1 along x and y.
    EXPECT_NEAR(log2.aabbMax.z() - log2.aabbMin.z(), 4.0f, 0.1f);
    EXPECT_NEAR(log2.aabbMax.x() - log2.aabbMin.x(), 1.0f, 0.1f);
    EXPECT_NEAR(log2.aabbMax.y() - log2.aabbMin.y(), 1.0f, 0.1f);
    // Log row 0 (yaw 30): long side along (sin 30, 0, cos 30).
    const btVector3 longSide = boxes[0].basis.getColumn(0);
    EXPECT_NEAR(std::fabs(longSide.x()), 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(longSide.z()), std::sqrt(3.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(longSide.y(), 0.0f, 1e-5f);

    // The pond box follows the nineteen log boxes. It is centred on the pond matrix's translation
    // and measures 30 by 1 by 40.
    const Box& pond = boxes[19];
    EXPECT_EQ(pond.origin, btVector3(115.0f, 0.1f, 80.0f));
    EXPECT_EQ(pond.halfExtents, btVector3(15.0f, 0.5f, 20.0f));

    // Walls -x, +x, +z, -z: touching the playfield's edge from outside.
    const Box* walls = &boxes[20];
    EXPECT_EQ(walls[0].origin, btVector3(-200.25f, 2.5f, 0.0f));
    EXPECT_EQ(walls[0].halfExtents, btVector3(0.25f, 2.5f, 200.0f));
    // The -x wall's inner face is at -200 and its outer face at -200.5, so it is 0.5 thick.
    EXPECT_FLOAT_EQ(walls[0].origin.x() + walls[0].halfExtents.x(), -200.0f);
    EXPECT_FLOAT_EQ(walls[0].origin.x() - walls[0].halfExtents.x(), -200.5f);
    EXPECT_FLOAT_EQ(walls[1].origin.x() - walls[1].halfExtents.x(), 200.0f);
    EXPECT_FLOAT_EQ(walls[2].origin.z() - walls[2].halfExtents.z(), 200.0f);
    EXPECT_FLOAT_EQ(walls[3].origin.z() + walls[3].halfExtents.z(), -200.0f);
    EXPECT_EQ(walls[2].halfExtents, btVector3(200.0f, 2.5f, 0.25f));
    // Every wall rests on y 0 and reaches y 5.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(walls[i].origin.y() - walls[i].halfExtents.y(), 0.0f);
}

// Only the oak matrix's translation reaches the box. The origin y is -0.2 plus the 5 half height,
// giving 4.8, and the basis stays the identity despite the 40 degree yaw and the 1.1 scale.
TEST(ForrestColliders, TreeBoxStandsUprightOnTheOaksFoot) {
    BulletPhysics world;
    const WorldObjectsGuard freeBodies(world);
    Forrest f;
    ForrestTestAccess a(f);
    a.setPhysics(&world);
    // A turned, scaled oak: neither yaw nor scale reaches the box.
    const glm::mat4 oak = T(10.0f, -0.2f, -30.0f) * Ry(40.0f) * glm::scale(I, glm::vec3(1.1f)) * a.oakBase();
    f.addTreeCollider(oak, glm::vec3(2.0f, 5.0f, 2.0f));
    const std::vector<Box> boxes = boxesOf(world);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].origin.x(), 10.0f, 1e-5f);
    EXPECT_NEAR(boxes[0].origin.y(), 4.8f, 1e-5f);
    EXPECT_NEAR(boxes[0].origin.z(), -30.0f, 1e-5f);
    EXPECT_EQ(boxes[0].basis, btMatrix3x3::getIdentity());
    EXPECT_EQ(boxes[0].halfExtents, btVector3(2.0f, 5.0f, 2.0f));
}

// physics is null from construction, so every builder returns before touching a world.
TEST(ForrestColliders, WithoutAWorldNoBuilderMakesAnything) {
    Forrest f;
    // Nothing to crash on: every builder returns before touching a world.
    f.addTreeCollider(I, glm::vec3(1.0f));
    f.addLogCollider(I, glm::vec3(1.0f));
    f.addPondCollider(I, glm::vec3(1.0f));
    f.addBoundaryCollider(glm::vec3(0.0f), glm::vec3(1.0f));
    f.initMatrices();
    // The lists are still built without a world.
    EXPECT_EQ(ForrestTestAccess(f).logs().size(), 19u);
}

// ------------------------------------------------------ small operations --

TEST(ForrestOperations, PlayerFigureListHoldsOnlyTheLastTransform) {
    // Each call replaces the list, so it holds only the last transform.
    Forrest f;
    ForrestTestAccess a(f);
    f.setRotkaeppchenTransform(T(1, 0, 0));
    f.setRotkaeppchenTransform(T(2, 0, 0));
    ASSERT_EQ(a.rotkaeppchen().size(), 1u);
    EXPECT_EQ(a.rotkaeppchen()[0], T(2, 0, 0));
}

// An index equal to the size is ignored, and index 0 erases the entry and shifts the rest down.
// Removal from an empty list does nothing. The count is kept apart from the list: reducing it from
// 0 gives -1.
TEST(ForrestOperations, FruitListRemovalIgnoresIndicesPastTheEnd) {
    Forrest f;
    ForrestTestAccess a(f);
    a.strawberries() = {T(1, 0, 0), T(2, 0, 0)};
    f.removeStrawberryMatrix(2);
    EXPECT_EQ(f.getStrawberryMatrices().size(), 2u);
    f.removeStrawberryMatrix(0);
    ASSERT_EQ(f.getStrawberryMatrices().size(), 1u);
    EXPECT_EQ(f.getStrawberryMatrices()[0], T(2, 0, 0));
    f.removeBlueberryMatrix(0);  // empty list: nothing happens
    f.reduceBlueberryCount();
    EXPECT_EQ(f.getBlueberryCount(), -1);
}

// ================================================================= on real GL ==

// Every instanced draw, with the state that decides what it draws.
struct DrawCall {
    // The uniform fields keep their -1 sentinel when the current program lacks that uniform.
    GLenum mode;
    GLsizei instances;
    GLint program;
    GLint vao;
    float time;           // env-map program: "time"
    GLint forceBloom;     // texture program: "forceBloom"
    float emissiveBoost;  // texture program: "emissiveBoost"
};

// Globals, because GLEW calls a plain function pointer that cannot capture a recorder.
std::vector<DrawCall>* g_calls = nullptr;
PFNGLDRAWELEMENTSINSTANCEDPROC g_realDraw = nullptr;

// Reads the current program, the vertex array and the three uniforms at the moment of the draw,
// then forwards the call, so the picture is still rendered. A location of -1 means the program has
// no such active uniform.
void GLAPIENTRY recordingDraw(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
    DrawCall c{mode, instances, 0, 0, -1.0f, -1, -1.0f};
    glGetIntegerv(GL_CURRENT_PROGRAM, &c.program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &c.vao);
    GLint loc = glGetUniformLocation(c.program, "time");
    if (loc >= 0) glGetUniformfv(c.program, loc, &c.time);
    loc = glGetUniformLocation(c.program, "forceBloom");
    if (loc >= 0) glGetUniformiv(c.program, loc, &c.forceBloom);
    loc = glGetUniformLocation(c.program, "emissiveBoost");
    if (loc >= 0) glGetUniformfv(c.program, loc, &c.emissiveBoost);
    g_calls->push_back(c);
    g_realDraw(mode, count, type, indices, instances);
}

// Swaps GLEW's entry point for the recorder while in scope.
class DrawRecorder {
public:
    // Saves the real pointer before swapping. The two globals are single slots, so only one
    // recorder can be alive at a time.
    DrawRecorder() {
        g_calls = &calls;
        g_realDraw = __glewDrawElementsInstanced;
        __glewDrawElementsInstanced = recordingDraw;
    }
    ~DrawRecorder() {
        __glewDrawElementsInstanced = g_realDraw;
        g_calls = nullptr;
    }
    std::vector<DrawCall> calls;
};

// The start value stays if the query writes nothing, for instance for a name the program lacks.
GLint uniformInt(const Shader& s, const char* name) {
    GLint v = -12345;
    glGetUniformiv(s.getProgram(), glGetUniformLocation(s.getProgram(), name), &v);
    return v;
}
float uniformFloat(const Shader& s, const char* name) {
    float v = -12345.0f;
    glGetUniformfv(s.getProgram(), glGetUniformLocation(s.getProgram(), name), &v);
    return v;
}

// The game's asset root: the repository, which holds "assets".
std::filesystem::path assetRoot() { return std::filesystem::path(FOREST_SOURCE_DIR); }

class ForrestGL : public gltest::GLTest {
protected:
    // One loaded scene for the whole suite: loading is the slow part.
    static void SetUpTestSuite() {
        // Without a GL context nothing is built and the statics stay null.
        if (!gltest::ensureContext()) return;
        world = new BulletPhysics();
        scene = new Forrest();
        // A 1x1 cube map of one colour on all six faces gives the pond's environment lookup a
        // complete texture. The linear min filter is needed because the default filter samples
        // mipmaps, which this texture does not have.
        glGenTextures(1, &sky);
        glBindTexture(GL_TEXTURE_CUBE_MAP, sky);
        const unsigned char skyBlue[4] = {120, 170, 230, 255};
        // The six face targets are consecutive from GL_TEXTURE_CUBE_MAP_POSITIVE_X.
        for (int face = 0; face < 6; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         skyBlue);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        // Handed over before init. Afterwards the shader test finds the texture bound on unit 1,
        // with unit 1 left active.
        scene->setCubemapTextureID(sky);
        scene->init(world, assetRoot());
    }
    // The scene is deleted while the world it points to still exists. The world's remaining
    // objects are freed before the world itself.
    static void TearDownTestSuite() {
        delete scene;
        scene = nullptr;
        glDeleteTextures(1, &sky);
        sky = 0;
        deleteWorldObjects(*world);
        delete world;
        world = nullptr;
    }

    static BulletPhysics* world;
    static Forrest* scene;
    static GLuint sky;
};
BulletPhysics* ForrestGL::world = nullptr;
Forrest* ForrestGL::scene = nullptr;
GLuint ForrestGL::sky = 0;

TEST_F(ForrestGL, InitFillsEveryListAndMakes208StaticBodies) {
    ForrestTestAccess a(*scene);
    EXPECT_EQ(a.oaks().size(), 184u);
    EXPECT_EQ(a.mushrooms().size(), 360u);
    ASSERT_EQ(a.bushes().size(), 1367u);
    // The bush at the origin is appended after the 1366 table entries, with bushBase as its
    // matrix.
    EXPECT_EQ(a.bushes().back(), a.bushBase());
    EXPECT_EQ(a.logs().size(), 19u);
    EXPECT_EQ(a.pebbles().size(), 6u);
    EXPECT_EQ(a.grass().size(), 23u);
    EXPECT_EQ(a.lrrh().size(), 1u);
    ASSERT_EQ(a.ground().size(), 1u);
    ASSERT_EQ(a.pond().size(), 1u);
    ASSERT_EQ(a.rotkaeppchen().size(), 1u);
    EXPECT_TRUE(a.strawberries().empty());
    EXPECT_TRUE(a.blueberries().empty());

    // The ground is scaled 20 times in x and z, and the same matrix is set on its geometry.
    const glm::mat4 groundScale = glm::scale(I, glm::vec3(20.0f, 1.0f, 20.0f));
    EXPECT_EQ(a.ground()[0], groundScale);
    EXPECT_EQ(a.ground_geometry()->getModelMatrix(), groundScale);
    EXPECT_EQ(a.pond()[0], a.pondMatrix());
    EXPECT_EQ(a.pond_geometry()->getModelMatrix(), a.pondMatrix());
    EXPECT_EQ(a.rotkaeppchen()[0], a.rotkaeppchenBase());
    // The player figure's meshes carry no transform of their own.
    ASSERT_FALSE(a.model("rotkaeppchen").getGeometries().empty());
    for (const auto& g : a.model("rotkaeppchen").getGeometries()) EXPECT_EQ(g->getModelMatrix(), I);
    EXPECT_EQ(a.bush_geometry()->getModelMatrix(), I);
    // 2401 twigs, each a two-quad prism: one merged mesh.
    EXPECT_GT(a.bush_geometry()->getIndexCount(), 2401);

    const std::vector<Box> boxes = boxesOf(*world);
    // 208 = 184 trees + 19 logs + 1 pond + 4 walls. Trees are recognised by their (2, 5, 2) half
    // extents.
    EXPECT_EQ(boxes.size(), 208u);
    int trees = 0;
    for (const Box& b : boxes)
        if (b.halfExtents == btVector3(2.0f, 5.0f, 2.0f)) {
            ++trees;
            EXPECT_NEAR(b.origin.y(), 4.8f, 1e-5f);
        }
    EXPECT_EQ(trees, 184);
}

TEST_F(ForrestGL, ShadersStartWithTheirFixedUniformsAndTheSkyOnUnitOne) {
    ASSERT_NE(scene->getShader(), nullptr);
    // Repeated calls return the same object, so the texture program is made once and shared.
    EXPECT_EQ(scene->getShader(), scene->getShader());
    EXPECT_NE(scene->getShader(), scene->getEnvShader());
    EXPECT_NE(scene->getlSysShader(), nullptr);
    const Shader& tex = *scene->getShader();
    const Shader& env = *scene->getEnvShader();
    EXPECT_EQ(uniformInt(tex, "diffuseTexture"), 0);
    EXPECT_FLOAT_EQ(uniformFloat(tex, "bloomThreshold"), 0.9f);
    EXPECT_EQ(uniformInt(env, "diffuseTexture"), 0);
    EXPECT_EQ(uniformInt(env, "skybox"), 1);
    EXPECT_FLOAT_EQ(uniformFloat(env, "time"), 0.0f);
    glm::vec3 camera(-1.0f);
    glGetUniformfv(env.getProgram(), glGetUniformLocation(env.getProgram(), "camera_world"), &camera.x);
    EXPECT_EQ(camera, glm::vec3(0.0f));

    // Reads the active unit before switching to unit 1, so the check shows that init left unit 1
    // active.
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(active, GL_TEXTURE1);
    EXPECT_EQ(static_cast<GLuint>(bound), sky);
}

TEST_F(ForrestGL, SceneIsDrawnInItsFixedOrderOneInstancedDrawPerMesh) {
    ForrestTestAccess a(*scene);
    // A distinct clock value, so the pond draw can be shown to use it.
    scene->setTime(3.25f);
    gltest::RenderTarget target(64, 64);
    DrawRecorder rec;
    scene->drawSceneObjects();
    gltest::drainWideLineError();

    const GLint tex = static_cast<GLint>(scene->getShader()->getProgram());
    const GLint env = static_cast<GLint>(scene->getEnvShader()->getProgram());
    const GLint lsys = static_cast<GLint>(scene->getlSysShader()->getProgram());

    struct Expected {
        GLint vao;
        GLsizei instances;
        GLint program;
        GLenum mode;
    };
    // The ground comes first, then every mesh of each model in this order, then the pond with the
    // env-map program, and last the bushes as lines with the L-system program. Each mesh is one
    // instanced draw whose instance count is the length of its list.
    std::vector<Expected> expected{{static_cast<GLint>(a.ground_geometry()->getVao()), 1, tex, GL_TRIANGLES}};
    auto addModel = [&](const char* name, size_t instances) {
        for (const auto& g : a.model(name).getGeometries())
            expected.push_back({static_cast<GLint>(g->getVao()), static_cast<GLsizei>(instances), tex, GL_TRIANGLES});
    };
    addModel("oak", 184);
    addModel("mushroom", 360);
    addModel("rotkaeppchen", 1);
    addModel("pebble", 6);
    addModel("grass", 23);
    addModel("wood", 19);
    addModel("lrrh", 1);
    expected.push_back({static_cast<GLint>(a.pond_geometry()->getVao()), 1, env, GL_TRIANGLES});
    expected.push_back({static_cast<GLint>(a.bush_geometry()->getVao()), 1367, lsys, GL_LINES});

    ASSERT_EQ(rec.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.calls[i].vao, expected[i].vao);
        EXPECT_EQ(rec.calls[i].instances, expected[i].instances);
        EXPECT_EQ(rec.calls[i].program, expected[i].program);
        EXPECT_EQ(rec.calls[i].mode, expected[i].mode);
    }
    // The pond's ripples run on the clock handed in this frame.
    EXPECT_FLOAT_EQ(rec.calls[expected.size() - 2].time, 3.25f);
    // Puts the clock back, since the scene is shared by the whole suite.
    scene->setTime(0.0f);
}

TEST_F(ForrestGL, FruitGlowsStrawberriesFirstAndTheGlowIsSwitchedOffAfterwards) {
    ForrestTestAccess a(*scene);
    // The fruit lists are seeded through the accessor and cleared at the end, because the scene is
    // shared.
    a.strawberries() = {T(0, 0, 0) * a.strawberryBase(), T(5, 0, 0) * a.strawberryBase()};
    a.blueberries() = {T(0, 0, 5) * a.blueberryBase()};
    gltest::RenderTarget target(64, 64);
    {
        DrawRecorder rec;
        scene->drawBloomObjects();
        const size_t strawberryMeshes = a.model("strawberry").getGeometries().size();
        const size_t blueberryMeshes = a.model("blueberry").getGeometries().size();
        ASSERT_EQ(rec.calls.size(), strawberryMeshes + blueberryMeshes);
        for (size_t i = 0; i < rec.calls.size(); ++i) {
            // Strawberry meshes are drawn first, so any index below their count belongs to a
            // strawberry.
            const bool strawberry = i < strawberryMeshes;
            EXPECT_EQ(rec.calls[i].instances, strawberry ? 2 : 1);
            EXPECT_EQ(rec.calls[i].forceBloom, 1);
            // The emissive boost is 9 for strawberries and 15 for blueberries.
            EXPECT_FLOAT_EQ(rec.calls[i].emissiveBoost, strawberry ? 9.0f : 15.0f);
        }
    }
    const Shader& tex = *scene->getShader();
    // After the pass forceBloom is back at 0, emissiveBoost keeps the last value of 15, and no
    // program is current.
    EXPECT_EQ(uniformInt(tex, "forceBloom"), 0);
    EXPECT_FLOAT_EQ(uniformFloat(tex, "emissiveBoost"), 15.0f);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    a.strawberries().clear();
    a.blueberries().clear();
}

// A misspelt uniform in a scene program is skipped without notice, so the
// programs are held to the names and types the game sets, to the fixed vertex
// input locations, and to colour and bright part on outputs 0 and 1.
TEST_F(ForrestGL, SceneProgramsKeepTheUniformInputAndOutputContract) {
    // Every active uniform must be one of these names with exactly this GL type.
    const std::map<std::string, GLenum> known{
        {"viewProjMatrix", GL_FLOAT_MAT4},     {"camera_world", GL_FLOAT_VEC3},   {"dirL.color", GL_FLOAT_VEC3},
        {"dirL.direction", GL_FLOAT_VEC3},     {"pointL.color", GL_FLOAT_VEC3},   {"pointL.position", GL_FLOAT_VEC3},
        {"pointL.attenuation", GL_FLOAT_VEC3}, {"draw_normals", GL_INT},          {"draw_texcoords", GL_INT},
        {"materialCoefficients", GL_FLOAT_VEC3}, {"specularAlpha", GL_FLOAT},     {"diffuseTexture", GL_SAMPLER_2D},
        {"modelMatrix", GL_FLOAT_MAT4},        {"normalMatrix", GL_FLOAT_MAT3},   {"bloomThreshold", GL_FLOAT},
        {"forceBloom", GL_INT},                {"emissiveBoost", GL_FLOAT},       {"skybox", GL_SAMPLER_CUBE},
        {"time", GL_FLOAT}};
    // The uniforms that every scene program must keep active; each program adds its own on top.
    const std::vector<std::string> lit{"viewProjMatrix", "camera_world",   "dirL.color",         "dirL.direction",
                                       "pointL.color",   "pointL.position", "pointL.attenuation", "materialCoefficients",
                                       "diffuseTexture", "draw_normals",   "draw_texcoords"};
    struct Program {
        const char* name;
        GLuint id;
        std::vector<std::string> alsoUsed;
    };
    const std::vector<Program> programs{
        {"texture", scene->getShader()->getProgram(), {"specularAlpha", "bloomThreshold", "forceBloom", "emissiveBoost"}},
        {"env_map", scene->getEnvShader()->getProgram(), {"specularAlpha", "skybox", "time"}},
        {"lSystem", scene->getlSysShader()->getProgram(), {}},
    };
    const std::map<GLint, GLenum> inputs{{0, GL_FLOAT_VEC3}, {1, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}, {3, GL_FLOAT_MAT4}};
    // Listing outputs needs program interface queries, from GL 4.3 or the ARB extension. Without
    // them only uniforms and inputs are checked.
    const bool canListOutputs = GLEW_VERSION_4_3 || GLEW_ARB_program_interface_query;

    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        char name[128];
        GLint count = 0;

        std::set<std::string> active;
        glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
            active.insert(name);
            const auto k = known.find(name);
            if (k == known.end()) {
                ADD_FAILURE() << "uniform \"" << name << "\" is not one the game sets";
                continue;
            }
            EXPECT_EQ(type, k->second) << name;
        }
        std::vector<std::string> used = lit;
        used.insert(used.end(), p.alsoUsed.begin(), p.alsoUsed.end());
        // A count of 1 catches any required uniform that the compiler dropped as unused.
        for (const std::string& u : used) EXPECT_EQ(active.count(u), 1u) << "\"" << u << "\" is not used";

        std::set<GLint> locations;
        glGetProgramiv(p.id, GL_ACTIVE_ATTRIBUTES, &count);
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
            // Built-in inputs with the "gl_" prefix have no location of their own and are skipped.
            if (std::string(name).rfind("gl_", 0) == 0) continue;
            const GLint location = glGetAttribLocation(p.id, name);
            // A mat4 input at location 3 takes locations 3 to 6 for the per-instance matrix.
            locations.insert(location);
            const auto in = inputs.find(location);
            // ASSERT ends the test at the first input found at an unexpected location.
            ASSERT_NE(in, inputs.end()) << name << " at location " << location;
            EXPECT_EQ(type, in->second) << name;
        }
        EXPECT_EQ(locations.count(0), 1u) << "no position input";
        EXPECT_EQ(locations.count(3), 1u) << "no per-instance matrix";

        if (!canListOutputs) continue;
        std::map<GLint, GLint> outputs;
        glGetProgramInterfaceiv(p.id, GL_PROGRAM_OUTPUT, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i) {
            const GLenum props[2] = {GL_LOCATION, GL_TYPE};
            GLint values[2] = {-1, 0};
            glGetProgramResourceiv(p.id, GL_PROGRAM_OUTPUT, static_cast<GLuint>(i), 2, props, 2, nullptr, values);
            // Keyed by location: exactly two vec4 outputs, at 0 and 1.
            outputs[values[0]] = values[1];
        }
        EXPECT_EQ(outputs, (std::map<GLint, GLint>{{0, GL_FLOAT_VEC4}, {1, GL_FLOAT_VEC4}}));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Writes the picture for a person to look at (binary PPM, top row first).
void writePPM(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) std::fwrite(&rgba[(static_cast<size_t>(y) * w + x) * 4], 1, 3, out);
    std::fclose(out);
}

TEST_F(ForrestGL, WholeForestFromTheStartCameraIsNeitherBlankNorUniform) {
    constexpr int W = 320, H = 240;
    gltest::RenderTarget target(W, H);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The camera and lights the game starts with.
    const GameCamera camera(glm::vec3(0.0f, 5.0f, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f), -90.0f, 0.0f);
    const DirectionalLight dirLight(glm::vec3(DIRLIGHT_COLOR), glm::vec3(DIRLIGHT_DIR), true);
    const PointLight pointLight(glm::vec3(POINTLIGHT_COLOR), glm::vec3(POINTLIGHT_POS),
                                glm::vec3(POINTLIGHT_ATTENUATION), true);
    const float aspect = static_cast<float>(W) / static_cast<float>(H);
    for (const auto& s : {scene->getShader(), scene->getEnvShader(), scene->getlSysShader()})
        setPerFrameUniforms(s.get(), camera, dirLight, pointLight, aspect, false, false);
    scene->setCameraPosition(camera.position);
    scene->drawSceneObjects();
    gltest::drainWideLineError();
    scene->drawBloomObjects();

    const std::vector<uint8_t> px = target.pixels();
    writePPM(std::string(FOREST_BINARY_DIR) + "/forrest_start_view.ppm", px, W, H);

    std::set<uint32_t> colours;
    size_t drawn = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Packs R, G and B into one 24-bit key, leaving out alpha, to count distinct colours.
        colours.insert(px[i] | (px[i + 1] << 8) | (px[i + 2] << 16));
        if (px[i] || px[i + 1] || px[i + 2]) ++drawn;
    }
    // px.size() / 4 is the pixel count, so more than a third of the pixels must be non-black.
    EXPECT_GT(drawn, px.size() / 4 / 3) << "most of the view should show the forest";
    EXPECT_GT(colours.size(), 50u) << "a forest is not one flat colour";
}

} // namespace
