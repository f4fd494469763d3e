#pragma once
// The player's body and everything the frame does with it while a level is
// played: the fixed-step physics advance, the figure's pose, the camera behind
// the figure, and walking and jumping.
//
// The girl in the red hood rides on a dynamic capsule that stands on a static
// ground plane (y = 0). The capsule never sleeps and never turns, so only its
// position matters; the figure's facing is kept apart in rkQuat.
//
// Life cycle: construct, then setup() once (it needs the physics world); from
// then on, in every played frame and in this order: advancePhysics,
// poseFigure, steerCamera, moveAndJump. The frame runs other work between
// them. Nothing here is reset between levels.
//
// Ownership: setup() creates the ground plane and the capsule (shapes, motion
// states and bodies) with the physics library's allocation and hands them to
// the world, where they stay for the rest of the run; nothing here removes or
// frees them. A caller that tears the world down (a test) removes and deletes
// them itself through rkBody and groundBody.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class BulletPhysics;
class Forrest;
class GameCamera;
class btRigidBody;
struct GLFWwindow;

class PlayerController {
public:
    // The capsule: radius, and the distance between the centres of its two
    // half-spheres (total height 0.52 m).
    static constexpr float CAPSULE_RADIUS = 0.25f;
    static constexpr float CAPSULE_HEIGHT = 0.02f;
    static constexpr float START_X = 90.0f;
    static constexpr float START_Y = 0.25f;
    static constexpr float START_Z = 70.0f;
    static constexpr float MASS = 60.0f;  // kilograms
    static constexpr float GROUND_FRICTION = 1.0f;
    // Continuous collision keeps the small capsule from tunnelling through
    // thin colliders at walking speed.
    static constexpr float CCD_SWEPT_SPHERE_RADIUS = 0.225f;
    static constexpr float CCD_MOTION_THRESHOLD = 0.25f;

    // Fixed time handed to the world per call, in double precision for the
    // carried remainder and as the float the world is given.
    static constexpr double PHYSICS_STEP = 1.0 / 120.0;
    static constexpr float PHYSICS_STEP_F = static_cast<float>(PHYSICS_STEP);

    static constexpr float FIGURE_SCALE = 0.01f;
    static constexpr float BASE_PITCH_DEGREES = -90.0f;  // model +Z becomes +Y
    static constexpr float ORBIT_FACTOR = 0.2f;           // on g_mouseDeltaX
    static constexpr float WALK_SPEED = 10.0f;            // metres per second
    // A capsule resting on the plane has its centre at 0.26 m; the ground
    // test allows 0.05 m of lift and a small vertical speed either way.
    static constexpr float GROUNDED_MAX_HEIGHT = 0.31f;
    static constexpr float GROUNDED_MAX_VERTICAL_SPEED = 0.2f;
    static constexpr float JUMP_SPEED = 5.0f;  // the impulse is MASS times this

    // Camera follow offset behind and above the figure.
    static const glm::vec3 CAM_OFFSET;

    // Key states for one frame's movement step; true means held down.
    struct Keys {
        bool forward = false;  // W
        bool left = false;     // A
        bool back = false;     // S
        bool right = false;    // D
        bool jump = false;     // Space
    };

    // The player's capsule; null until setup().
    btRigidBody* rkBody = nullptr;
    // The static ground plane y = 0; null until setup().
    btRigidBody* groundBody = nullptr;
    // Base orientation of the figure's model: -90 degrees about +X, from
    // construction on.
    glm::quat RK_BASE;
    // Current facing: a turn about +Y times RK_BASE; starts equal to RK_BASE
    // and changes only while moving.
    glm::quat rkQuat;
    // Frame time not yet handed to the world, always below PHYSICS_STEP after
    // an advance. Carries over between levels.
    double physLag = 0.0;
    // Horizontal cursor movement of the last cursor event, in pixels; the
    // cursor callback writes it, steerCamera uses it once and clears it.
    float g_mouseDeltaX = 0.0f;

    // No physics yet: the bodies come with setup(). The facing starts at the
    // base orientation.
    PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // Creates the ground plane and the capsule, adds both to the world and
    // sets RK_BASE and rkQuat. Runs once; physics must not be null.
    void setup(BulletPhysics* physics);

    // Adds dt seconds to physLag and hands the world one PHYSICS_STEP for
    // every whole step in it. Returns the number of steps taken.
    int advancePhysics(float dt);

    // The body's position as its motion state reports it: the interpolated
    // pose the world last wrote, not the centre-of-mass transform.
    glm::vec3 bodyPosition() const;
    // The figure's model transform at p: translate(p) * rotation(rkQuat) *
    // scale(FIGURE_SCALE).
    glm::mat4 figureTransform(const glm::vec3& p) const;
    // Hands the figure's transform at the body's position to the scene and
    // returns that position.
    glm::vec3 poseFigure(Forrest& forrest) const;

    // Follows the figure at p, then lets the orbit (turned by the last cursor
    // movement) place the camera; clears g_mouseDeltaX.
    void steerCamera(const glm::vec3& p, GameCamera& camera);

    // Walking and jumping for one frame: sets the body's horizontal velocity
    // to WALK_SPEED along the held directions (relative to the camera's front
    // flattened onto the ground) or to 0 when none remain, turns the figure to
    // face the walking direction, and jumps when asked and grounded at p.
    void moveAndJump(const glm::vec3& p, const GameCamera& camera, const Keys& keys);
    // W, A, S, D and Space as the window library last saw them (pressed =
    // held).
    static Keys pollKeys(GLFWwindow* window);

    // True when p is at most GROUNDED_MAX_HEIGHT high and the body's vertical
    // speed is below GROUNDED_MAX_VERTICAL_SPEED either way. Only the plane
    // y = 0 counts as ground.
    static bool isGrounded(const glm::vec3& p, const btRigidBody* body);

private:
    BulletPhysics* physics = nullptr;
};
