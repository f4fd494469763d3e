/*
 * Drives the player's capsule in the physics world and the figure drawn on it. setup builds the
 * ground plane and the capsule. In each frame, advancePhysics steps the world in fixed slices, and
 * poseFigure reads the body's position and hands the figure's transform to the scene. steerCamera
 * then places the camera from that position and the cursor's sideways movement, and moveAndJump
 * turns the held keys into velocity and an upward impulse. The state kept between frames is
 * rkQuat, physLag and g_mouseDeltaX.
 */
#include "PlayerController.h"

#include "BulletPhysics.h"
#include "Forrest.h"
#include "GameCamera.h"

#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

const glm::vec3 PlayerController::CAM_OFFSET(0.0f, 2.0f, 6.0f);

namespace {
const glm::vec3 WORLD_UP(0.0f, 1.0f, 0.0f);
const glm::vec3 BASE_AXIS(1.0f, 0.0f, 0.0f);
}  // namespace

// rkQuat can copy RK_BASE here only because RK_BASE is declared before it in the class and so is
// initialised first.
PlayerController::PlayerController()
    : RK_BASE(glm::angleAxis(glm::radians(BASE_PITCH_DEGREES), BASE_AXIS)), rkQuat(RK_BASE) {}

void PlayerController::setup(BulletPhysics* world) {
    physics = world;

    // The ground: the plane y = 0, static, with full friction.
    btCollisionShape* groundShape = new btStaticPlaneShape(btVector3(0, 1, 0), 0);
    btTransform groundTransform;
    groundTransform.setIdentity();
    btDefaultMotionState* groundMotion = new btDefaultMotionState(groundTransform);
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, groundMotion, groundShape,
                                                        btVector3(0, 0, 0));
    groundBody = new btRigidBody(groundInfo);
    groundBody->setFriction(GROUND_FRICTION);
    physics->addRigidBody(groundBody);

    // The player's capsule, upright along Y.
    btCollisionShape* capsule = new btCapsuleShape(CAPSULE_RADIUS, CAPSULE_HEIGHT);
    btTransform start;
    start.setIdentity();
    start.setOrigin(btVector3(START_X, START_Y, START_Z));
    btVector3 inertia(0, 0, 0);
    capsule->calculateLocalInertia(MASS, inertia);
    btDefaultMotionState* motion = new btDefaultMotionState(start);
    btRigidBody::btRigidBodyConstructionInfo info(MASS, motion, capsule, inertia);
    rkBody = new btRigidBody(info);

    // It must collide and be pushed back, never sleep and never tip over.
    rkBody->setCollisionFlags(rkBody->getCollisionFlags() &
                              ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    rkBody->setSleepingThresholds(0.0f, 0.0f);
    rkBody->setActivationState(DISABLE_DEACTIVATION);
    rkBody->setAngularFactor(btVector3(0, 0, 0));
    rkBody->setCcdSweptSphereRadius(CCD_SWEPT_SPHERE_RADIUS);
    rkBody->setCcdMotionThreshold(CCD_MOTION_THRESHOLD);
    physics->addRigidBody(rkBody);

    // This restores the facing to the base orientation, the same value the constructor gave.
    RK_BASE = glm::angleAxis(glm::radians(BASE_PITCH_DEGREES), BASE_AXIS);
    rkQuat = RK_BASE;
}

int PlayerController::advancePhysics(float dt) {
    physLag += static_cast<double>(dt);
    int steps = 0;
    // For example, dt = 0.02 s with no lag gives two steps of 1/120 s (0.0167 s) and carries
    // 0.0033 s into the next frame; a dt below one step gives no step at all.
    while (physLag >= PHYSICS_STEP) {
        physics->stepSimulation(PHYSICS_STEP_F);
        physLag -= PHYSICS_STEP;
        ++steps;
    }
    return steps;
}

glm::vec3 PlayerController::bodyPosition() const {
    btTransform pose;
    rkBody->getMotionState()->getWorldTransform(pose);
    const btVector3& origin = pose.getOrigin();
    return glm::vec3(origin.x(), origin.y(), origin.z());
}

glm::mat4 PlayerController::figureTransform(const glm::vec3& p) const {
    // The scale applies first, in model space, so a model point 100 units out lands 1 m from p
    // before it is turned and moved.
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(rkQuat) *
           glm::scale(glm::mat4(1.0f), glm::vec3(FIGURE_SCALE));
}

glm::vec3 PlayerController::poseFigure(Forrest& forrest) const {
    const glm::vec3 p = bodyPosition();
    forrest.setRotkaeppchenTransform(figureTransform(p));
    return p;
}

void PlayerController::steerCamera(const glm::vec3& p, GameCamera& camera) {
    camera.FollowTarget(p, CAM_OFFSET);
    camera.OrbitTarget(p, g_mouseDeltaX * ORBIT_FACTOR);
    // Without this clear, the last cursor movement would keep turning the camera every frame until
    // the cursor moved again.
    g_mouseDeltaX = 0.0f;
}

void PlayerController::moveAndJump(const glm::vec3& p, const GameCamera& camera,
                                   const Keys& keys) {
    const glm::vec3 f = camera.GetFront();
    // The camera's tilt is dropped so that walking stays horizontal.
    const glm::vec3 forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
    // The right side comes from forward times up: forward (0, 0, -1) gives right (1, 0, 0).
    const glm::vec3 right = glm::normalize(glm::cross(forward, WORLD_UP));

    // Each key on its own, so opposite keys cancel.
    glm::vec3 d(0.0f);
    if (keys.forward) d += forward;
    if (keys.back) d -= forward;
    if (keys.left) d -= right;
    if (keys.right) d += right;
    const glm::vec3 m(d.x, 0.0f, d.z);

    const btVector3 v = rkBody->getLinearVelocity();
    if (m.x * m.x + m.z * m.z > 0.0f) {
        // A diagonal pair walks no faster than a single key.
        const glm::vec3 n = glm::normalize(m) * WALK_SPEED;
        // The vertical speed is kept, so gravity and a running jump go on undisturbed.
        rkBody->setLinearVelocity(btVector3(n.x, v.y(), n.z));
        // The turn by yaw carries the model's +Z onto the walking direction.
        const float yaw = std::atan2(m.x, m.z);
        rkQuat = glm::angleAxis(yaw, WORLD_UP) * RK_BASE;
    } else {
        // Releasing every key, or holding only opposite ones, stops the horizontal motion at once
        // with no sliding.
        rkBody->setLinearVelocity(btVector3(0, v.y(), 0));
    }

    // The p used here was read before this frame's velocity changes.
    if (keys.jump && isGrounded(p, rkBody)) {
        btVector3 jumpStart = rkBody->getLinearVelocity();
        // Clearing the small vertical drift first makes each jump start at the same speed: the
        // impulse of 60 kg times 5 m/s adds exactly 5 m/s upward.
        jumpStart.setY(0);
        rkBody->setLinearVelocity(jumpStart);
        rkBody->applyCentralImpulse(btVector3(0, MASS * JUMP_SPEED, 0));
    }
}

PlayerController::Keys PlayerController::pollKeys(GLFWwindow* window) {
    Keys keys;
    keys.forward = glfwGetKey(window, GLFW_KEY_W) == GLFW_PRESS;
    keys.left = glfwGetKey(window, GLFW_KEY_A) == GLFW_PRESS;
    keys.back = glfwGetKey(window, GLFW_KEY_S) == GLFW_PRESS;
    keys.right = glfwGetKey(window, GLFW_KEY_D) == GLFW_PRESS;
    // Read before any velocity changes, like the others.
    keys.jump = glfwGetKey(window, GLFW_KEY_SPACE) == GLFW_PRESS;
    return keys;
}

bool PlayerController::isGrounded(const glm::vec3& p, const btRigidBody* body) {
    // At the top of a jump the vertical speed is small, but the height is above 0.31 m, so no
    // second jump starts there.
    return p.y <= GROUNDED_MAX_HEIGHT &&
           std::fabs(body->getLinearVelocity().y()) < GROUNDED_MAX_VERTICAL_SPEED;
}
