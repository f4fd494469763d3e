#include "BulletPhysics.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr float HALF_STEP = 1.0f / 120.0f;
constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr float START_HEIGHT = 10.0f;
constexpr float GRAVITY_Y = -9.81f;

// A real world with one falling sphere. Internal steps are counted through
// Bullet's tick callback, which fires once per fixed 1/60 s step.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorldTest()
        : motionState(btTransform(btQuaternion::getIdentity(), btVector3(0, START_HEIGHT, 0))),
          body(btRigidBody::btRigidBodyConstructionInfo(1.0f, &motionState, &shape,
                                                        btVector3(0.4f, 0.4f, 0.4f))) {
        physics.getDynamicsWorld()->setInternalTickCallback(countStep, this);
        physics.addRigidBody(&body);
    }
    ~PhysicsWorldTest() override { physics.removeRigidBody(&body); }

    static void countStep(btDynamicsWorld* world, btScalar) {
        static_cast<PhysicsWorldTest*>(world->getWorldUserInfo())->internalSteps++;
    }

    int stepsOf(float timeStep) {
        const int before = internalSteps;
        physics.stepSimulation(timeStep);
        return internalSteps - before;
    }
    // Where the last internal step left the body.
    float simulatedHeight() const { return body.getWorldTransform().getOrigin().y(); }
    // What the motion state reports: the pose interpolated by the leftover time.
    float reportedHeight() const {
        btTransform pose;
        motionState.getWorldTransform(pose);
        return pose.getOrigin().y();
    }

    BulletPhysics physics;
    btSphereShape shape{1.0f};
    btDefaultMotionState motionState;
    btRigidBody body;
    int internalSteps = 0;
};

TEST(PhysicsWorld, FreshWorldHasGravityAndNoObjects) {
    BulletPhysics physics;
    btDiscreteDynamicsWorld* world = physics.getDynamicsWorld();
    ASSERT_NE(world, nullptr);
    const btVector3 gravity = world->getGravity();
    EXPECT_FLOAT_EQ(gravity.x(), 0.0f);
    EXPECT_FLOAT_EQ(gravity.y(), GRAVITY_Y);
    EXPECT_FLOAT_EQ(gravity.z(), 0.0f);
    EXPECT_EQ(world->getNumCollisionObjects(), 0);
}

TEST(PhysicsWorld, AddLetsBulletPickGroupsAndGravityAndRemoveTakesTheBodyOut) {
    BulletPhysics physics;
    btDiscreteDynamicsWorld* world = physics.getDynamicsWorld();
    btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0);
    btDefaultMotionState planeState;
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0.0f, &planeState, &planeShape));
    btSphereShape sphereShape(0.5f);
    btDefaultMotionState sphereState;
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(2.0f, &sphereState, &sphereShape));

    physics.addRigidBody(&ground);
    physics.addRigidBody(&ball);
    ASSERT_EQ(world->getNumCollisionObjects(), 2);

    const btBroadphaseProxy* groundProxy = ground.getBroadphaseHandle();
    EXPECT_EQ(groundProxy->m_collisionFilterGroup, int(btBroadphaseProxy::StaticFilter));
    EXPECT_EQ(groundProxy->m_collisionFilterMask,
              int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
    const btBroadphaseProxy* ballProxy = ball.getBroadphaseHandle();
    EXPECT_EQ(ballProxy->m_collisionFilterGroup, int(btBroadphaseProxy::DefaultFilter));
    EXPECT_EQ(ballProxy->m_collisionFilterMask, int(btBroadphaseProxy::AllFilter));
    EXPECT_FLOAT_EQ(ball.getGravity().y(), GRAVITY_Y);

    physics.removeRigidBody(&ball);
    physics.removeRigidBody(&ground);
    EXPECT_EQ(world->getNumCollisionObjects(), 0);
}

// One call never runs more than one internal step; time beyond the first
// whole step of a call is dropped, the part below one step is kept.
TEST(PhysicsWorld, StepsAtMostOncePerCallAndKeepsOnlyTheRemainder) {
    struct Case {
        std::string name;
        std::vector<float> calls;
        std::vector<int> expectedSteps;
    };
    const std::vector<Case> cases = {
        {"halves step on every second call", {HALF_STEP, HALF_STEP, HALF_STEP, HALF_STEP}, {0, 1, 0, 1}},
        {"whole steps step every call", {FIXED_STEP, FIXED_STEP, FIXED_STEP}, {1, 1, 1}},
        // 0.04 s holds two whole steps and 0.00667 s: one step runs, the second
        // is dropped (0.008 more does not step), the remainder stays (0.004 more does).
        {"long call falls behind", {0.04f, 0.008f, 0.004f}, {1, 0, 1}},
        {"zero never steps", {0.0f, 0.0f}, {0, 0}},
        {"a very long call still steps once", {1.0f}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletPhysics fresh;
        int steps = 0;
        fresh.getDynamicsWorld()->setInternalTickCallback(
            [](btDynamicsWorld* world, btScalar) { ++*static_cast<int*>(world->getWorldUserInfo()); },
            &steps);
        for (size_t i = 0; i < c.calls.size(); ++i) {
            const int before = steps;
            fresh.stepSimulation(c.calls[i]);
            EXPECT_EQ(steps - before, c.expectedSteps[i]) << "call " << i;
        }
    }
}

// The frame loop hands over 1/120 s at a time for the whole run: the pairs
// must keep adding up exactly, or the world would drift against real time.
TEST_F(PhysicsWorldTest, HalfStepsStayInPairsOverALongRun) {
    const int calls = 7200;  // one minute of play
    for (int i = 0; i < calls; ++i) {
        ASSERT_EQ(stepsOf(HALF_STEP), i % 2) << "call " << i;
    }
    EXPECT_EQ(internalSteps, calls / 2);
}

// The motion state reports the pose between the last two internal steps by the
// leftover fraction of a step (Bullet's latency interpolation), so the figure
// that follows it moves smoothly at any frame rate.
TEST_F(PhysicsWorldTest, FallingBodyMovesOnlyOnInternalStepsAndIsInterpolatedBetween) {
    ASSERT_EQ(stepsOf(HALF_STEP), 0);
    EXPECT_FLOAT_EQ(simulatedHeight(), START_HEIGHT);
    EXPECT_FLOAT_EQ(reportedHeight(), START_HEIGHT);

    ASSERT_EQ(stepsOf(HALF_STEP), 1);
    const float afterStep = simulatedHeight();
    // Semi-implicit Euler: the velocity changes first, then moves the body.
    EXPECT_NEAR(afterStep, START_HEIGHT + GRAVITY_Y * FIXED_STEP * FIXED_STEP, 1e-5f);
    EXPECT_NEAR(reportedHeight(), START_HEIGHT, 1e-5f);

    ASSERT_EQ(stepsOf(HALF_STEP), 0);
    EXPECT_FLOAT_EQ(simulatedHeight(), afterStep);
    EXPECT_NEAR(reportedHeight(), (START_HEIGHT + afterStep) / 2.0f, 1e-5f);

    // A zero step leaves the body where the last interpolation put it.
    const float interpolated = reportedHeight();
    ASSERT_EQ(stepsOf(0.0f), 0);
    EXPECT_FLOAT_EQ(simulatedHeight(), afterStep);
    EXPECT_FLOAT_EQ(reportedHeight(), interpolated);

    ASSERT_EQ(stepsOf(HALF_STEP), 1);
    EXPECT_NEAR(reportedHeight(), afterStep, 1e-5f);
}

TEST_F(PhysicsWorldTest, LongCallAdvancesTheBodyByOneStepOnly) {
    ASSERT_EQ(stepsOf(0.04f), 1);
    EXPECT_NEAR(simulatedHeight(), START_HEIGHT + GRAVITY_Y * FIXED_STEP * FIXED_STEP, 1e-5f);
    EXPECT_NEAR(body.getLinearVelocity().y(), GRAVITY_Y * FIXED_STEP, 1e-5f);
}

}  // namespace
