#include "ForrestPhysics.h"

#include "BulletPhysics.h"
#include "Forrest.h"
#include "GlmPrinters.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

// Puts chosen fruit into the scene, so that distances and order are known.
class ForrestTestAccess {
public:
    static void setStrawberries(Forrest& f, const std::vector<glm::mat4>& list) {
        f.strawberryMatrices = list;
        f.strawberryCount = static_cast<int>(list.size());
    }
    static void setBlueberries(Forrest& f, const std::vector<glm::mat4>& list) {
        f.blueberryMatrices = list;
        f.blueberryCount = static_cast<int>(list.size());
    }
};

namespace {

glm::mat4 fruitAt(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

// The translations of an instance list, in order.
std::vector<glm::vec3> spots(const std::vector<glm::mat4>& list) {
    std::vector<glm::vec3> result;
    for (const glm::mat4& m : list) result.push_back(glm::vec3(m[3]));
    return result;
}

glm::vec3 origin(const btCollisionObject* o) {
    const btVector3& v = o->getWorldTransform().getOrigin();
    return glm::vec3(v.x(), v.y(), v.z());
}

// A real world, a scene without assets, the pickup, and a player-like body
// whose reported pose the test sets.
class FruitPickupTest : public ::testing::Test {
protected:
    FruitPickupTest()
        : body(btRigidBody::btRigidBodyConstructionInfo(60.0f, &motionState, &capsule)),
          pickup(forrest, &physics) {
        physics.addRigidBody(&body);
    }

    // The pickup leaves its last triggers and shapes in the world, which in
    // the game outlives it; here the world goes, so the test frees them.
    ~FruitPickupTest() override {
        physics.removeRigidBody(&body);
        btDiscreteDynamicsWorld* world = physics.getDynamicsWorld();
        for (const auto* ghosts : {&pickup.getStrawberryGhosts(), &pickup.getBlueberryGhosts()}) {
            for (btGhostObject* ghost : *ghosts) {
                world->removeCollisionObject(ghost);
                delete ghost;
            }
        }
        delete pickup.getStrawberryShape();
        delete pickup.getBlueberryShape();
    }

    void round(const std::vector<glm::mat4>& strawberries, const std::vector<glm::mat4>& blueberries) {
        ForrestTestAccess::setStrawberries(forrest, strawberries);
        ForrestTestAccess::setBlueberries(forrest, blueberries);
        pickup.newRound();
    }

    void placeBody(const glm::vec3& p) {
        motionState.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }

    int objectsInWorld() const { return physics.getDynamicsWorld()->getNumCollisionObjects(); }

    BulletPhysics physics;
    btCapsuleShape capsule{0.25f, 0.02f};
    btDefaultMotionState motionState;
    btRigidBody body;
    Forrest forrest;
    ForrestPhysics pickup;
};

TEST_F(FruitPickupTest, NoTriggersBeforeTheFirstRound) {
    EXPECT_TRUE(pickup.getStrawberryGhosts().empty());
    EXPECT_TRUE(pickup.getBlueberryGhosts().empty());
    EXPECT_EQ(pickup.getStrawberryShape(), nullptr);
    EXPECT_EQ(pickup.getBlueberryShape(), nullptr);
    EXPECT_EQ(objectsInWorld(), 1);
}

// Each trigger floats 2 m up at its fruit's x and z, never responds to
// contacts, and pairs only with moving bodies.
TEST_F(FruitPickupTest, NewRoundMakesOneNonRespondingTriggerPerFruitTwoMetresUp) {
    round({fruitAt(10, 7, 20), fruitAt(-30, 0, 40)}, {fruitAt(5, 0.5f, -5)});

    const auto& strawberries = pickup.getStrawberryGhosts();
    const auto& blueberries = pickup.getBlueberryGhosts();
    ASSERT_EQ(strawberries.size(), 2u);
    ASSERT_EQ(blueberries.size(), 1u);
    EXPECT_EQ(objectsInWorld(), 1 + 3);
    EXPECT_EQ(origin(strawberries[0]), glm::vec3(10, 2, 20));
    EXPECT_EQ(origin(strawberries[1]), glm::vec3(-30, 2, 40));
    EXPECT_EQ(origin(blueberries[0]), glm::vec3(5, 2, -5));

    for (const btGhostObject* ghost : {strawberries[0], strawberries[1], blueberries[0]}) {
        EXPECT_EQ(ghost->getCollisionFlags(), btCollisionObject::CF_NO_CONTACT_RESPONSE);
        EXPECT_EQ(ghost->getWorldTransform().getRotation(), btQuaternion::getIdentity());
        const btBroadphaseProxy* proxy = ghost->getBroadphaseHandle();
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->m_collisionFilterGroup, 2);
        EXPECT_EQ(proxy->m_collisionFilterMask, -3);
        ASSERT_EQ(ghost->getCollisionShape()->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
        EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(ghost->getCollisionShape())->getRadius(), 1.0f);
    }
    EXPECT_EQ(strawberries[0]->getCollisionShape(), pickup.getStrawberryShape());
    EXPECT_EQ(blueberries[0]->getCollisionShape(), pickup.getBlueberryShape());
}

// Reach is the full 3D distance from the body's reported position to the
// trigger's centre, strictly below 1.5 m.
TEST_F(FruitPickupTest, CollectsOnlyStrictlyWithinReachOfTheTriggerCentre) {
    struct Case {
        std::string name;
        glm::vec3 offset;  // body minus trigger centre
        bool collected;
    };
    const std::vector<Case> cases = {
        {"exactly 1.5 below", {0, -1.5f, 0}, false},
        {"1.499 below", {0, -1.499f, 0}, true},
        {"resting on the ground right below", {0, 0.26f - 2.0f, 0}, false},
        {"1.5 along a diagonal", {1.0f, 1.0f, 0.5f}, false},
        {"just inside along a diagonal", {1.0f, 1.0f, 0.49f}, true},
        {"1.4 sideways at trigger height", {0, 0, 1.4f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        round({fruitAt(50, 0, 50)}, {});
        placeBody(glm::vec3(50, 2, 50) + c.offset);
        EXPECT_EQ(pickup.checkFruits(&body), c.collected);
        EXPECT_EQ(pickup.getStrawberryGhosts().size(), c.collected ? 0u : 1u);
        EXPECT_EQ(forrest.getStrawberryMatrices().size(), c.collected ? 0u : 1u);
        EXPECT_EQ(forrest.getStrawberryCount(), c.collected ? 0 : 1);
        EXPECT_EQ(objectsInWorld(), c.collected ? 1 : 2);
    }
}

TEST_F(FruitPickupTest, MeasuresFromTheReportedPoseNotTheBodysOwnTransform) {
    round({fruitAt(50, 0, 50)}, {});
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(50, 2, 50)));
    placeBody(glm::vec3(0, 0.26f, 0));
    EXPECT_FALSE(pickup.checkFruits(&body));
    placeBody(glm::vec3(50, 1.0f, 50));
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.26f, 0)));
    EXPECT_TRUE(pickup.checkFruits(&body));
}

// At most one fruit per call: strawberries before blueberries, and within a
// kind the earliest in the list.
TEST_F(FruitPickupTest, OneFruitPerCallStrawberriesFirstThenListOrder) {
    round({fruitAt(0, 0, 100), fruitAt(10, 0, 10), fruitAt(10.5f, 0, 10)},
          {fruitAt(9.5f, 0, 10), fruitAt(0, 0, -100)});
    placeBody(glm::vec3(10.2f, 1.5f, 10));  // reaches strawberries 1 and 2 and blueberry 0

    using Spots = std::vector<glm::vec3>;
    EXPECT_TRUE(pickup.checkFruits(&body));
    EXPECT_EQ(spots(forrest.getStrawberryMatrices()), (Spots{{0, 0, 100}, {10.5f, 0, 10}}));
    EXPECT_EQ(forrest.getBlueberryMatrices().size(), 2u);

    EXPECT_TRUE(pickup.checkFruits(&body));
    EXPECT_EQ(spots(forrest.getStrawberryMatrices()), (Spots{{0, 0, 100}}));
    EXPECT_EQ(forrest.getBlueberryMatrices().size(), 2u);

    EXPECT_TRUE(pickup.checkFruits(&body));
    EXPECT_EQ(spots(forrest.getBlueberryMatrices()), (Spots{{0, 0, -100}}));

    EXPECT_FALSE(pickup.checkFruits(&body));
    EXPECT_EQ(forrest.getStrawberryCount(), 1);
    EXPECT_EQ(forrest.getBlueberryCount(), 1);
}

// Trigger i stays with fruit i: collecting one removes the same index from
// the triggers and the scene's list, and the rest move up together.
TEST_F(FruitPickupTest, CollectingKeepsTriggersAndFruitListAligned) {
    std::vector<glm::mat4> five;
    for (int i = 0; i < 5; ++i) five.push_back(fruitAt(20.0f * i, 0, 0));
    round({}, five);

    for (const float x : {0.0f, 40.0f}) {  // the first, then one from the middle
        SCOPED_TRACE(x);
        placeBody(glm::vec3(x, 1.0f, 0));
        ASSERT_TRUE(pickup.checkFruits(&body));
    }
    const auto& ghosts = pickup.getBlueberryGhosts();
    const std::vector<glm::mat4> list = forrest.getBlueberryMatrices();
    ASSERT_EQ(ghosts.size(), 3u);
    ASSERT_EQ(list.size(), 3u);
    const float left[] = {20.0f, 60.0f, 80.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(origin(ghosts[i]).x, left[i]);
        EXPECT_FLOAT_EQ(list[i][3].x, left[i]);
    }
    EXPECT_EQ(forrest.getBlueberryCount(), 3);
    EXPECT_EQ(objectsInWorld(), 1 + 3);
}

TEST_F(FruitPickupTest, EmptyListsCollectNothing) {
    round({}, {});
    placeBody(glm::vec3(0, 2, 0));
    EXPECT_FALSE(pickup.checkFruits(&body));
    EXPECT_EQ(forrest.getStrawberryCount(), 0);
    EXPECT_EQ(forrest.getBlueberryCount(), 0);
    EXPECT_EQ(objectsInWorld(), 1);
}

// A new round takes the old triggers out before it adds the new ones, so
// the world never holds more than one trigger per current fruit.
TEST_F(FruitPickupTest, NewRoundReplacesEveryTriggerOfThePreviousRound) {
    round({fruitAt(1, 0, 1), fruitAt(2, 0, 2)}, {fruitAt(3, 0, 3)});
    placeBody(glm::vec3(1, 1, 1));
    ASSERT_TRUE(pickup.checkFruits(&body));

    for (int r = 0; r < 20; ++r) {
        round({fruitAt(100, 0, 100), fruitAt(110, 0, 100), fruitAt(120, 0, 100)},
              {fruitAt(-100, 0, 100), fruitAt(-110, 0, 100)});
        EXPECT_EQ(objectsInWorld(), 1 + 5);
    }
    ASSERT_EQ(pickup.getStrawberryGhosts().size(), 3u);
    EXPECT_EQ(origin(pickup.getStrawberryGhosts()[2]), glm::vec3(120, 2, 100));
    EXPECT_EQ(origin(pickup.getBlueberryGhosts()[1]), glm::vec3(-110, 2, 100));
    // Every trigger in the world is one of the current round's.
    int current = 0;
    const btCollisionObjectArray& objects = physics.getDynamicsWorld()->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        for (const auto* ghosts : {&pickup.getStrawberryGhosts(), &pickup.getBlueberryGhosts()}) {
            for (const btGhostObject* g : *ghosts) current += (g == objects[i]);
        }
    }
    EXPECT_EQ(current, 5);
}

// The game's path: the scene's placement rebuilds the pickup's triggers from
// the new lists at every new round.
TEST_F(FruitPickupTest, SceneNewRoundRebuildsTheTriggersFromTheNewFruit) {
    forrest.setForrestPhysics(&pickup);
    forrest.setFruitCount(5);
    EXPECT_TRUE(pickup.getStrawberryGhosts().empty());  // placing alone makes no triggers
    forrest.newRound();

    const std::vector<glm::mat4> strawberries = forrest.getStrawberryMatrices();
    const std::vector<glm::mat4> blueberries = forrest.getBlueberryMatrices();
    ASSERT_EQ(pickup.getStrawberryGhosts().size(), 5u);
    ASSERT_EQ(pickup.getBlueberryGhosts().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(origin(pickup.getStrawberryGhosts()[i]), glm::vec3(strawberries[i][3].x, 2, strawberries[i][3].z));
        EXPECT_EQ(origin(pickup.getBlueberryGhosts()[i]), glm::vec3(blueberries[i][3].x, 2, blueberries[i][3].z));
    }
    EXPECT_EQ(objectsInWorld(), 1 + 10);
}

// With no fruit count set (before the first level), or set back to 0, a new
// round changes nothing, the triggers included.
TEST_F(FruitPickupTest, SceneNewRoundWithFruitCountZeroLeavesTheTriggersAlone) {
    forrest.setForrestPhysics(&pickup);
    forrest.newRound();
    EXPECT_EQ(pickup.getStrawberryShape(), nullptr);
    EXPECT_EQ(objectsInWorld(), 1);

    forrest.setFruitCount(5);
    forrest.newRound();
    const std::vector<btGhostObject*> strawberries = pickup.getStrawberryGhosts();
    const std::vector<btGhostObject*> blueberries = pickup.getBlueberryGhosts();
    forrest.setFruitCount(0);
    forrest.newRound();
    EXPECT_EQ(pickup.getStrawberryGhosts(), strawberries);
    EXPECT_EQ(pickup.getBlueberryGhosts(), blueberries);
    EXPECT_EQ(objectsInWorld(), 1 + 10);
}

}  // namespace
