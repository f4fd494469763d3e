/*
 * Checks the camera's math by driving one camera through its public calls and fields and comparing
 * results with values worked out by hand. Every test except the heading test builds a fresh camera
 * from startCamera, at (0, 5, 20) with yaw -90 and pitch 0, so no case sees another's orbit angle,
 * zoom or position. Table tests run each case under SCOPED_TRACE so a failure names its case. The
 * orthonormal-frame helper is reused after each call that rebuilds front, right and up.
 */
#include "GameCamera.h"
#include "GlmExpectations.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Absolute tolerance for unit-length and dot-product checks, tight enough to catch a frame that
// was not renormalised.
constexpr float EPS = 1e-5f;
const glm::vec3 WORLD_UP(0.0f, 1.0f, 0.0f);
// Follow offset of 2 up and 6 back; its horizontal length 6 matches the default orbit distance.
const glm::vec3 CAM_OFFSET(0.0f, 2.0f, 6.0f);

// The camera the game starts with.
GameCamera startCamera() {
    return GameCamera(glm::vec3(0.0f, 5.0f, 20.0f), WORLD_UP, -90.0f, 0.0f);
}

// Unit front, right and up; right perpendicular to front and world up; up to
// right and front.
void expectOrthonormalFrame(const GameCamera& cam) {
    EXPECT_NEAR(glm::length(cam.front), 1.0f, EPS);
    EXPECT_NEAR(glm::length(cam.right), 1.0f, EPS);
    EXPECT_NEAR(glm::length(cam.up), 1.0f, EPS);
    EXPECT_NEAR(glm::dot(cam.right, cam.front), 0.0f, EPS);
    EXPECT_NEAR(glm::dot(cam.right, cam.worldUp), 0.0f, EPS);
    EXPECT_NEAR(glm::dot(cam.up, cam.right), 0.0f, EPS);
    EXPECT_NEAR(glm::dot(cam.up, cam.front), 0.0f, EPS);
}

// The clamp keeps rounding just past ±1 from turning acos into NaN when the vectors are parallel.
float degreesBetween(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST(GameCamera, StartsLookingAlongMinusZWithItsDefaults) {
    const GameCamera cam = startCamera();
    expectVecNear(cam.GetPosition(), glm::vec3(0.0f, 5.0f, 20.0f));
    expectVecNear(cam.GetFront(), glm::vec3(0.0f, 0.0f, -1.0f));
    expectVecNear(cam.right, glm::vec3(1.0f, 0.0f, 0.0f));
    expectVecNear(cam.up, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(cam.zoom, 45.0f);
    EXPECT_FLOAT_EQ(cam.orbitAngle, 180.0f);
    EXPECT_FLOAT_EQ(cam.orbitDistance, 6.0f);
    EXPECT_FLOAT_EQ(cam.mouseSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(cam.moveSpeed, 5.5f);
}

TEST(GameCamera, WheelZoomIsClampedToOneThroughFortyFive) {
    struct Case {
        std::string name;
        std::vector<float> offsets;
        float expectedZoom;
    };
    // The expected values follow zoom = clamp(zoom - offset, 1, 45) from 45: a wheel offset of 2
    // gives 43, and 44 then -2 gives 1 then 3.
    const std::vector<Case> cases = {
        {"zoom in by 2", {2.0f}, 43.0f},
        {"widen beyond 45", {-10.0f}, 45.0f},
        {"forty-five steps in stop at 1", std::vector<float>(45, 1.0f), 1.0f},
        {"one big step in", {100.0f}, 1.0f},
        {"in, then back out", {44.0f, -2.0f}, 3.0f},
        {"fractional wheel", {0.5f}, 44.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameCamera cam = startCamera();
        for (float offset : c.offsets) cam.ProcessMouseScroll(offset);
        EXPECT_FLOAT_EQ(cam.zoom, c.expectedZoom);
    }
}

TEST(GameCamera, OrbitAngleAdvancesByHalfTheDeltaAndWrapsBeyondAFullTurn) {
    struct Case {
        std::string name;
        float startAngle;
        float delta;
        float expectedAngle;
    };
    // Each delta is halved before it is added, and only a result beyond ±360 loses a full turn,
    // keeping its sign: 180 + 1000 / 2 = 680 becomes 320, and 180 - 1200 / 2 = -420 becomes -60.
    const std::vector<Case> cases = {
        {"no movement", 180.0f, 0.0f, 180.0f},
        {"mouse right turns up", 180.0f, 10.0f, 185.0f},
        {"far right wraps", 180.0f, 1000.0f, 320.0f},       // 680
        {"far left keeps the sign", 180.0f, -1200.0f, -60.0f},  // -420
        {"exactly 360 stays", 359.0f, 2.0f, 360.0f},
        {"just past 360 wraps", 360.0f, 2.0f, 1.0f},
        {"exactly -360 stays", -359.0f, -2.0f, -360.0f},
        {"just past -360 wraps", -360.0f, -2.0f, -1.0f},
    };
    const glm::vec3 target(90.0f, 0.26f, 70.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameCamera cam = startCamera();
        cam.orbitAngle = c.startAngle;
        // With the start angle overwritten, this single call both advances the angle and places
        // the camera, so the position check below depends on the new angle alone.
        cam.OrbitTarget(target, c.delta);
        EXPECT_NEAR(cam.orbitAngle, c.expectedAngle, 1e-4f);
        // The camera stands on its circle at the new angle, 2 m above the target.
        const float a = glm::radians(cam.orbitAngle);
        expectVecNear(cam.GetPosition(),
                      target + glm::vec3(6.0f * std::sin(a), 2.0f, 6.0f * std::cos(a)), 1e-4f);
    }
}

TEST(GameCamera, OrbitFromTheStartStandsBehindTheTargetLookingTowardsPlusZ) {
    GameCamera cam = startCamera();
    const glm::vec3 target(90.0f, 0.26f, 70.0f);
    // At 180 degrees sin is 0 and cos is -1, so the camera stands 6 m towards -Z and 2 m up,
    // facing +Z.
    cam.OrbitTarget(target, 0.0f);
    EXPECT_FLOAT_EQ(cam.orbitAngle, 180.0f);
    expectVecNear(cam.GetPosition(), target + glm::vec3(0.0f, 2.0f, -6.0f), 1e-4f);
    EXPECT_NEAR(cam.GetFront().x, 0.0f, EPS);
    EXPECT_GT(cam.GetFront().z, 0.0f);
}

// Whatever the angle, the camera looks 15 degrees above the line to the
// target, so the figure sits below the middle of the screen.
TEST(GameCamera, OrbitLooksFifteenDegreesAboveTheTarget) {
    const glm::vec3 target(-12.0f, 3.0f, 40.0f);
    // 400 and 719 push the angle past a full turn, so the wrap is also covered: 180 + 719 / 2 =
    // 539.5 wraps to 179.5.
    for (float delta : {0.0f, 77.0f, -250.0f, 400.0f, 719.0f}) {
        SCOPED_TRACE(delta);
        GameCamera cam = startCamera();
        const float yaw = cam.yaw, pitch = cam.pitch;
        cam.OrbitTarget(target, delta);
        const glm::vec3 toTarget = glm::normalize(target - cam.GetPosition());
        EXPECT_NEAR(degreesBetween(cam.GetFront(), toTarget), 15.0f, 1e-3f);
        EXPECT_GT(cam.GetFront().y, toTarget.y);
        // The tilt stays in the vertical plane through camera and target.
        EXPECT_NEAR(glm::dot(cam.GetFront(), glm::cross(toTarget, WORLD_UP)), 0.0f, EPS);
        expectOrthonormalFrame(cam);
        // Orbiting sets front directly; the yaw and pitch used by mouse look must stay as they
        // were.
        EXPECT_EQ(cam.yaw, yaw);
        EXPECT_EQ(cam.pitch, pitch);
    }
}

TEST(GameCamera, FollowTargetLooksAtTheTargetFromTheOffset) {
    GameCamera cam = startCamera();
    const glm::vec3 target(90.0f, 0.26f, 70.0f);
    cam.FollowTarget(target, CAM_OFFSET);
    expectVecNear(cam.GetPosition(), target + CAM_OFFSET, 1e-4f);
    // Front is the reversed offset, pointing from the camera back at the target, while yaw and
    // pitch are left unchanged.
    expectVecNear(cam.GetFront(), glm::normalize(glm::vec3(0.0f, -2.0f, -6.0f)));
    expectOrthonormalFrame(cam);
    EXPECT_FLOAT_EQ(cam.yaw, -90.0f);
    EXPECT_FLOAT_EQ(cam.pitch, 0.0f);
}

TEST(GameCamera, ViewProjectionIsProjectionTimesView) {
    GameCamera cam = startCamera();
    cam.ProcessMouseScroll(15.0f);  // a field of view of 30 degrees
    cam.OrbitTarget(glm::vec3(3.0f, 0.0f, -4.0f), 33.0f);
    for (float aspect : {1.0f, 16.0f / 9.0f, 0.5f}) {
        SCOPED_TRACE(aspect);
        const glm::mat4 projection = cam.GetProjectionMatrix(aspect, 0.1f, 100.0f);
        expectMatNear(cam.GetViewProjectionMatrix(aspect, 0.1f, 100.0f),
                      projection * cam.GetViewMatrix());
        // Right-handed, vertical field of view `zoom`, clip depth -1..1.
        const float focal = 1.0f / std::tan(glm::radians(30.0f) / 2.0f);
        // Aspect only divides the horizontal scale; with a 30 degree field of view focal is 1 /
        // tan(15°), about 3.73.
        EXPECT_NEAR(projection[0][0], focal / aspect, 1e-4f);
        EXPECT_NEAR(projection[1][1], focal, 1e-4f);
        // A -1 in column 2, row 3 makes w equal -z, the right-handed perspective divide; the
        // [2][2] term is the -1..1 depth mapping.
        EXPECT_FLOAT_EQ(projection[2][3], -1.0f);
        EXPECT_NEAR(projection[2][2], -(100.0f + 0.1f) / (100.0f - 0.1f), 1e-6f);
    }
}

TEST(GameCamera, ViewMatrixLooksAlongFrontWithUpAsUp) {
    GameCamera cam = startCamera();
    cam.FollowTarget(glm::vec3(5.0f, 1.0f, -3.0f), CAM_OFFSET);
    const glm::mat4 view = cam.GetViewMatrix();
    // Direction vectors use w = 0 so the view's translation drops out and only its rotation is
    // checked on up.
    expectVecNear(glm::vec3(view * glm::vec4(cam.GetPosition(), 1.0f)), glm::vec3(0.0f));
    expectVecNear(glm::vec3(view * glm::vec4(cam.GetPosition() + cam.front, 1.0f)),
                  glm::vec3(0.0f, 0.0f, -1.0f));
    expectVecNear(glm::vec3(view * glm::vec4(cam.up, 0.0f)), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(GameCamera, KeyboardMovesAlongTheFrameWithoutTurningIt) {
    struct Case {
        Camera_Movement direction;
        glm::vec3 expectedStep;  // for 2 s at 5.5 m/s from the start frame
    };
    // Each step is 2 s × 5.5 m/s = 11 m along front (0, 0, -1) or right (1, 0, 0) of the start
    // frame.
    const std::vector<Case> cases = {
        {CAMERA_FORWARD, {0.0f, 0.0f, -11.0f}},
        {CAMERA_BACKWARD, {0.0f, 0.0f, 11.0f}},
        {CAMERA_LEFT, {-11.0f, 0.0f, 0.0f}},
        {CAMERA_RIGHT, {11.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        GameCamera cam = startCamera();
        const glm::vec3 front = cam.front;
        cam.ProcessKeyboard(c.direction, 2.0f);
        expectVecNear(cam.GetPosition(), glm::vec3(0.0f, 5.0f, 20.0f) + c.expectedStep, 1e-4f);
        EXPECT_EQ(cam.front, front);
    }
}

TEST(GameCamera, MouseMovementTurnsYawAndPitchWithOptionalPitchLimit) {
    GameCamera cam = startCamera();
    cam.ProcessMouseMovement(180.0f, 60.0f, true);  // +90 yaw, +30 pitch
    EXPECT_FLOAT_EQ(cam.yaw, 0.0f);
    EXPECT_FLOAT_EQ(cam.pitch, 30.0f);
    // With yaw 0 and pitch 30 the front is (cos 30°, sin 30°, 0), the usual yaw/pitch to vector
    // mapping.
    expectVecNear(cam.GetFront(), glm::vec3(std::cos(glm::radians(30.0f)), 0.5f, 0.0f));
    expectOrthonormalFrame(cam);

    // 200 × 0.5 adds 100 to a pitch of 30; the limit holds the result at 89 rather than 130.
    cam.ProcessMouseMovement(0.0f, 200.0f, true);
    EXPECT_FLOAT_EQ(cam.pitch, 89.0f);
    // -400 × 0.5 takes 89 to -111, held at -89; the next call without the limit goes on to -89 -
    // 10 = -99.
    cam.ProcessMouseMovement(0.0f, -400.0f, true);
    EXPECT_FLOAT_EQ(cam.pitch, -89.0f);
    cam.ProcessMouseMovement(0.0f, -20.0f, false);
    EXPECT_FLOAT_EQ(cam.pitch, -99.0f);
}

TEST(GameCamera, FollowTargetAndMoveTurnsTheOffsetByTheTargetsHeading) {
    GameCamera cam = startCamera();
    const glm::vec3 target(1.0f, 0.0f, 2.0f);
    // A heading of 30 degrees about +Y, with a tilt about X that must be ignored.
    const glm::quat heading = glm::angleAxis(glm::radians(30.0f), WORLD_UP);
    const glm::quat tilt = glm::angleAxis(glm::radians(10.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // The same camera is reused for both rotations, so the second call must reach the same pose
    // from the first call's state, showing the X tilt has no effect.
    for (const glm::quat& rotation : {heading, heading * tilt}) {
        cam.FollowTargetAndMove(target, rotation, CAM_OFFSET);
        const float s = std::sin(glm::radians(30.0f)), c = std::cos(glm::radians(30.0f));
        // Turning the offset (0, 2, 6) by 30 degrees about +Y moves its horizontal part to (6 sin
        // 30°, 6 cos 30°) and keeps the height 2.
        expectVecNear(cam.GetPosition(), target + glm::vec3(6.0f * s, 2.0f, 6.0f * c), 1e-4f);
        // Front is level, the heading's backward horizontal direction, so the 2 m height of the
        // offset does not tilt the view.
        expectVecNear(cam.GetFront(), glm::vec3(-s, 0.0f, -c), 1e-4f);
        expectOrthonormalFrame(cam);
    }
}

}  // namespace
