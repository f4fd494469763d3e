#include "PlayerController.h"

#include "BulletPhysics.h"
#include "Forrest.h"
#include "GameCamera.h"
#include "GlmPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

// The player figure's one instance matrix, for the pose test.
class ForrestTestAccess {
public:
    static const std::vector<glm::mat4>& rotkaeppchenMatrices(const Forrest& f) {
        return f.rotkaeppchenMatrices;
    }
};

namespace {

constexpr float FRAME_60HZ = 1.0f / 60.0f;
constexpr float RESTING_HEIGHT = PlayerController::CAPSULE_RADIUS + PlayerController::CAPSULE_HEIGHT / 2.0f;
const glm::vec3 PLUS_Z(0.0f, 0.0f, 1.0f);

glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// A real world with the real ground and capsule, a camera as the game builds
// it, and a count of the world's internal steps.
class PlayerControllerTest : public ::testing::Test {
protected:
    PlayerControllerTest() : camera(glm::vec3(0, 5, 20), glm::vec3(0, 1, 0), -90.0f, 0.0f) {
        physics.getDynamicsWorld()->setInternalTickCallback(
            [](btDynamicsWorld* world, btScalar) { ++*static_cast<int*>(world->getWorldUserInfo()); },
            &internalSteps);
        player.setup(&physics);
    }

    // The controller leaves its bodies to the world for the whole run; the
    // test's world goes away, so the test frees them.
    ~PlayerControllerTest() override {
        for (btRigidBody* body : {player.rkBody, player.groundBody}) {
            physics.removeRigidBody(body);
            delete body->getMotionState();
            delete body->getCollisionShape();
            delete body;
        }
    }

    // One played frame as the game runs it (without the scene).
    void playFrame(float dt, const PlayerController::Keys& keys) {
        player.advancePhysics(dt);
        const glm::vec3 p = player.bodyPosition();
        player.steerCamera(p, camera);
        player.moveAndJump(p, camera, keys);
    }

    // Lets the capsule come to rest on the ground.
    void settle() {
        for (int i = 0; i < 60; ++i) playFrame(FRAME_60HZ, {});
    }

    // The direction the figure faces: the turn in rkQuat applied to +Z.
    glm::vec3 facing() const { return (player.rkQuat * glm::inverse(player.RK_BASE)) * PLUS_Z; }

    btVector3 velocity() const { return player.rkBody->getLinearVelocity(); }

    BulletPhysics physics;
    PlayerController player;
    GameCamera camera;
    int internalSteps = 0;
};

TEST_F(PlayerControllerTest, SetupBuildsGroundAndAnUprightNeverSleepingCapsule) {
    ASSERT_NE(player.rkBody, nullptr);
    ASSERT_NE(player.groundBody, nullptr);
    EXPECT_EQ(physics.getDynamicsWorld()->getNumCollisionObjects(), 2);

    const btRigidBody* ground = player.groundBody;
    ASSERT_EQ(ground->getCollisionShape()->getShapeType(), STATIC_PLANE_PROXYTYPE);
    const auto* plane = static_cast<const btStaticPlaneShape*>(ground->getCollisionShape());
    EXPECT_EQ(toGlm(plane->getPlaneNormal()), glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(plane->getPlaneConstant(), 0.0f);
    EXPECT_TRUE(ground->isStaticObject());
    EXPECT_FLOAT_EQ(ground->getFriction(), 1.0f);

    const btRigidBody* body = player.rkBody;
    ASSERT_EQ(body->getCollisionShape()->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    const auto* capsule = static_cast<const btCapsuleShape*>(body->getCollisionShape());
    EXPECT_FLOAT_EQ(capsule->getRadius(), 0.25f);
    EXPECT_FLOAT_EQ(capsule->getHalfHeight(), 0.01f);
    EXPECT_EQ(capsule->getUpAxis(), 1);
    EXPECT_FLOAT_EQ(body->getInvMass(), 1.0f / 60.0f);
    EXPECT_EQ(toGlm(body->getWorldTransform().getOrigin()), glm::vec3(90.0f, 0.25f, 70.0f));
    EXPECT_EQ(body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE, 0);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_FLOAT_EQ(body->getLinearSleepingThreshold(), 0.0f);
    EXPECT_FLOAT_EQ(body->getAngularSleepingThreshold(), 0.0f);
    EXPECT_EQ(toGlm(body->getAngularFactor()), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(body->getCcdSweptSphereRadius(), 0.225f);
    EXPECT_FLOAT_EQ(body->getCcdMotionThreshold(), 0.25f);
    EXPECT_FLOAT_EQ(body->getGravity().y(), -9.81f);

    // The base orientation stands the model's +Z up; the figure starts there.
    const glm::vec3 up = player.RK_BASE * PLUS_Z;
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
    EXPECT_EQ(player.rkQuat, player.RK_BASE);
}

// Before any set-up the figure already faces the base orientation, so a pose
// taken that early stands the model up like every later one.
TEST(PlayerControllerConstruction, FacingStartsAtTheBaseOrientation) {
    const PlayerController fresh;
    const glm::quat expected = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(fresh.RK_BASE, expected);
    EXPECT_EQ(fresh.rkQuat, fresh.RK_BASE);
    EXPECT_EQ(fresh.rkBody, nullptr);
    EXPECT_EQ(fresh.physLag, 0.0);
    EXPECT_EQ(fresh.g_mouseDeltaX, 0.0f);
}

// Frame time goes to the world in whole 1/120 s steps; the rest waits.
TEST_F(PlayerControllerTest, AdvanceTakesWholeStepsAndCarriesTheRemainder) {
    struct Case {
        std::string name;
        std::vector<float> frames;
        std::vector<int> steps;
        double lagAfter;
    };
    const std::vector<Case> cases = {
        {"one 60 Hz frame", {FRAME_60HZ}, {2}, static_cast<double>(FRAME_60HZ) - 2.0 / 120.0},
        {"a short frame waits", {0.005f}, {0}, 0.005f},
        {"two short frames add up", {0.005f, 0.005f}, {0, 1}, 0.005f + static_cast<double>(0.005f) - 1.0 / 120.0},
        {"a long frame takes every step it holds", {0.1f}, {12}, static_cast<double>(0.1f) - 0.1},
        {"zero does nothing", {0.0f}, {0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.physLag = 0.0;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(player.advancePhysics(c.frames[i]), c.steps[i]) << "frame " << i;
        }
        EXPECT_NEAR(player.physLag, c.lagAfter, 1e-12);
        EXPECT_GE(player.physLag, 0.0);
        EXPECT_LT(player.physLag, PlayerController::PHYSICS_STEP);
    }
}

// Whatever the frame rate, one second of frames is one second of physics:
// 120 half steps, which the world turns into 60 internal steps.
TEST_F(PlayerControllerTest, OneSecondOfFramesIsOneSecondOfPhysicsAtAnyRate) {
    for (const int rate : {30, 60, 144, 240}) {
        SCOPED_TRACE(rate);
        player.physLag = 0.0;
        const int stepsBefore = internalSteps;
        int calls = 0;
        for (int i = 0; i < rate; ++i) calls += player.advancePhysics(1.0f / static_cast<float>(rate));
        // Each of these float frame times rounds up, so the second holds
        // all 120 steps and only the rounding is left over.
        EXPECT_EQ(calls, 120);
        EXPECT_NEAR(player.physLag + calls / 120.0, rate * static_cast<double>(1.0f / rate), 1e-9);
        EXPECT_EQ(internalSteps - stepsBefore, 60);
    }
}

TEST_F(PlayerControllerTest, CapsuleComesToRestOnTheGroundAndCountsAsGrounded) {
    settle();
    const glm::vec3 p = player.bodyPosition();
    EXPECT_NEAR(p.y, RESTING_HEIGHT, 0.01f);
    EXPECT_NEAR(p.x, 90.0f, 1e-3f);
    EXPECT_NEAR(p.z, 70.0f, 1e-3f);
    EXPECT_TRUE(PlayerController::isGrounded(p, player.rkBody));
}

TEST_F(PlayerControllerTest, GroundTestNeedsLowCentreAndSmallVerticalSpeed) {
    struct Case {
        float height;
        float verticalSpeed;
        bool grounded;
    };
    const std::vector<Case> cases = {
        {0.26f, 0.0f, true},    {0.31f, 0.19f, true},   {0.26f, -0.19f, true},
        {0.311f, 0.0f, false},  // on a log or in the air
        {0.26f, 0.2f, false},   {0.26f, -0.2f, false},  {0.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " speed " << c.verticalSpeed);
        player.rkBody->setLinearVelocity(btVector3(3.0f, c.verticalSpeed, -4.0f));
        EXPECT_EQ(PlayerController::isGrounded(glm::vec3(90, c.height, 70), player.rkBody), c.grounded);
    }
}

// The camera starts behind the figure looking towards +Z, so forward is +Z
// and right is -X. Every key set gives 10 m/s along the sum of its
// directions, or no horizontal speed; the vertical speed is kept.
TEST_F(PlayerControllerTest, KeysSetHorizontalVelocityAlongFlattenedCameraFrontAndTurnTheFigure) {
    using Keys = PlayerController::Keys;
    const float diag = 10.0f / std::sqrt(2.0f);
    struct Case {
        std::string name;
        Keys keys;
        glm::vec3 velocity;  // horizontal part
        bool turns;
    };
    const std::vector<Case> cases = {
        {"W", {true, false, false, false, false}, {0, 0, 10}, true},
        {"S", {false, false, true, false, false}, {0, 0, -10}, true},
        {"A", {false, true, false, false, false}, {10, 0, 0}, true},
        {"D", {false, false, false, true, false}, {-10, 0, 0}, true},
        {"W+D", {true, false, false, true, false}, {-diag, 0, diag}, true},
        {"S+A", {false, true, true, false, false}, {diag, 0, -diag}, true},
        {"W+S cancel", {true, false, true, false, false}, {0, 0, 0}, false},
        {"A+D cancel, W stays", {true, true, false, true, false}, {0, 0, 10}, true},
        {"none", {}, {0, 0, 0}, false},
    };
    const glm::vec3 p(90.0f, 5.0f, 70.0f);  // in the air: no key may jump
    player.steerCamera(p, camera);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known facing to see whether it is kept.
        player.rkQuat = glm::angleAxis(1.0f, glm::vec3(0, 1, 0)) * player.RK_BASE;
        const glm::quat before = player.rkQuat;
        player.rkBody->setLinearVelocity(btVector3(3.0f, -2.0f, 4.0f));

        player.moveAndJump(p, camera, c.keys);

        const btVector3 v = velocity();
        EXPECT_NEAR(v.x(), c.velocity.x, 1e-4f);
        EXPECT_FLOAT_EQ(v.y(), -2.0f);
        EXPECT_NEAR(v.z(), c.velocity.z, 1e-4f);
        if (c.turns) {
            const glm::vec3 want = glm::normalize(c.velocity);
            const glm::vec3 got = facing();
            EXPECT_NEAR(got.x, want.x, 1e-5f);
            EXPECT_NEAR(got.y, 0.0f, 1e-5f);
            EXPECT_NEAR(got.z, want.z, 1e-5f);
        } else {
            EXPECT_EQ(player.rkQuat, before);
        }
    }
}

TEST_F(PlayerControllerTest, ForwardAtTheStartAngleKeepsTheBaseOrientation) {
    player.steerCamera(glm::vec3(90, 0.26f, 70), camera);
    player.moveAndJump(glm::vec3(90, 0.26f, 70), camera, PlayerController::Keys{true, false, false, false, false});
    const glm::quat q = player.rkQuat;
    const glm::quat base = player.RK_BASE;
    EXPECT_NEAR(std::fabs(glm::dot(q, base)), 1.0f, 1e-6f);
}

// Forward follows the orbit: after the camera swings round to the figure's
// +X side, W walks towards -X, still at 10 m/s although the camera looks
// down at the figure.
TEST_F(PlayerControllerTest, ForwardFollowsTheOrbitedCamera) {
    const glm::vec3 p(90.0f, 0.26f, 70.0f);
    player.g_mouseDeltaX = -900.0f;  // -900 * 0.2 * 0.5 = -90 degrees: from 180 to 90
    player.steerCamera(p, camera);
    ASSERT_FLOAT_EQ(camera.orbitAngle, 90.0f);
    player.moveAndJump(p, camera, PlayerController::Keys{true, false, false, false, false});
    const btVector3 v = velocity();
    EXPECT_NEAR(v.x(), -10.0f, 1e-4f);
    EXPECT_NEAR(v.z(), 0.0f, 1e-4f);
}

TEST_F(PlayerControllerTest, CameraFollowsThenOrbitsByTheLastCursorMovementOnce) {
    const glm::vec3 p(10.0f, 0.26f, -20.0f);
    player.g_mouseDeltaX = 50.0f;  // 50 * 0.2 * 0.5 = 5 degrees
    player.steerCamera(p, camera);
    EXPECT_FLOAT_EQ(camera.orbitAngle, 185.0f);
    EXPECT_EQ(player.g_mouseDeltaX, 0.0f);
    // The orbit, not the follow offset, places the camera.
    const float a = glm::radians(185.0f);
    EXPECT_NEAR(camera.position.x, p.x + 6.0f * std::sin(a), 1e-4f);
    EXPECT_NEAR(camera.position.y, p.y + 2.0f, 1e-4f);
    EXPECT_NEAR(camera.position.z, p.z + 6.0f * std::cos(a), 1e-4f);

    player.steerCamera(p, camera);
    EXPECT_FLOAT_EQ(camera.orbitAngle, 185.0f);
}

TEST_F(PlayerControllerTest, FigureIsPosedFromTheReportedPoseWithItsFacingAndScale) {
    // The motion state's pose, not the body's own transform, places the figure.
    player.rkBody->getMotionState()->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(1.0f, 2.0f, 3.0f)));
    player.rkQuat = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)) * player.RK_BASE;

    Forrest forrest;
    const glm::vec3 p = player.poseFigure(forrest);
    EXPECT_EQ(p, glm::vec3(1.0f, 2.0f, 3.0f));
    const std::vector<glm::mat4>& figure = ForrestTestAccess::rotkaeppchenMatrices(forrest);
    ASSERT_EQ(figure.size(), 1u);
    const glm::mat4& model = figure[0];
    EXPECT_EQ(model, player.figureTransform(p));
    EXPECT_EQ(glm::vec3(model[3]), p);
    // The model's +Z stands up, its +Y turns to face +X; both at 1/100 scale.
    const glm::vec3 modelUp = glm::vec3(model * glm::vec4(0, 0, 1, 0));
    const glm::vec3 modelFront = glm::vec3(model * glm::vec4(0, -1, 0, 0));
    EXPECT_NEAR(glm::distance(modelUp, glm::vec3(0, 0.01f, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(modelFront, glm::vec3(0.01f, 0, 0)), 0.0f, 1e-6f);
}

TEST_F(PlayerControllerTest, HoldingWWalksTenMetresPerSecondOnTheGround) {
    settle();
    const glm::vec3 start = player.bodyPosition();
    for (int i = 0; i < 60; ++i) playFrame(FRAME_60HZ, PlayerController::Keys{true, false, false, false, false});
    const glm::vec3 end = player.bodyPosition();
    // Ground friction brakes a little within each frame.
    EXPECT_GT(end.z - start.z, 9.0f);
    EXPECT_LT(end.z - start.z, 10.5f);
    EXPECT_NEAR(end.x, start.x, 0.05f);
    EXPECT_NEAR(end.y, RESTING_HEIGHT, 0.02f);
}

TEST_F(PlayerControllerTest, SpaceJumpsOnlyFromTheGroundAndHopsAgainAfterLanding) {
    settle();
    const PlayerController::Keys space{false, false, false, false, true};
    player.rkBody->setLinearVelocity(btVector3(0.0f, 0.1f, 0.0f));
    player.moveAndJump(player.bodyPosition(), camera, space);
    EXPECT_NEAR(velocity().y(), 5.0f, 1e-4f);

    // Rising: no second jump.
    player.advancePhysics(FRAME_60HZ);
    const float rising = velocity().y();
    ASSERT_GT(rising, 0.2f);
    player.moveAndJump(player.bodyPosition(), camera, space);
    EXPECT_FLOAT_EQ(velocity().y(), rising);

    // Held for three seconds, Space hops again on every landing. A 5 m/s hop
    // lasts about a second.
    int jumps = 1;
    for (int i = 0; i < 180; ++i) {
        const float before = velocity().y();
        playFrame(FRAME_60HZ, space);
        if (velocity().y() > before + 4.0f) ++jumps;
    }
    EXPECT_GE(jumps, 3);
    EXPECT_LE(jumps, 4);
}

TEST_F(PlayerControllerTest, SpaceAboveTheGroundDoesNothing) {
    const PlayerController::Keys space{false, false, false, false, true};
    // Standing on something 0.6 m high (a log), or in the air, at rest.
    player.rkBody->setLinearVelocity(btVector3(0, 0, 0));
    player.moveAndJump(glm::vec3(90.0f, 0.86f, 70.0f), camera, space);
    EXPECT_EQ(velocity().y(), 0.0f);
}

}  // namespace
