#pragma once
// The player camera: a position with an orthonormal frame (front, right, up),
// the view and projection matrices built from it, and two third-person modes
// that place it relative to the player figure.
//
// A plain value type of floats: copying it copies the whole pose, which is how
// the skybox receives it. Angles are degrees unless said otherwise.
//
// Frame invariant: after every operation that rebuilds the frame, front, right
// and up are unit length, right is perpendicular to front and worldUp, and up
// to right and front. yaw and pitch describe front only after the constructor
// or ProcessMouseMovement; the follow and orbit modes set the frame directly
// and leave both angles untouched.
//
// The fields are public so that the frame loop, the callbacks and the tests can
// read the pose without a wall of getters; only the camera's own operations
// are expected to write them.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

enum Camera_Movement {
    CAMERA_FORWARD = 0,
    CAMERA_BACKWARD = 1,
    CAMERA_LEFT = 2,
    CAMERA_RIGHT = 3
};

class GameCamera {
public:
    static constexpr float DEFAULT_MOVE_SPEED = 5.5f;         // metres per second
    static constexpr float DEFAULT_MOUSE_SENSITIVITY = 0.5f;  // also scales the orbit's turn
    static constexpr float MAX_ZOOM = 45.0f;                  // widest vertical field of view
    static constexpr float MIN_ZOOM = 1.0f;                   // narrowest vertical field of view
    static constexpr float DEFAULT_ORBIT_ANGLE = 180.0f;      // behind the target, looking towards +Z
    static constexpr float DEFAULT_ORBIT_DISTANCE = 6.0f;     // horizontal radius in metres
    static constexpr float ORBIT_HEIGHT = 2.0f;               // metres above the target
    static constexpr float ORBIT_TILT = 15.0f;                // look this far above the line to the target
    static constexpr float ORBIT_WRAP = 360.0f;               // beyond +-this the angle is wrapped
    static constexpr float PITCH_LIMIT = 89.0f;               // free look never flips over the pole
    // The clip planes that every drawing component of the game passes.
    static constexpr float NEAR_PLANE = 0.1f;
    static constexpr float FAR_PLANE = 100.0f;

    glm::vec3 position;
    glm::vec3 front;
    glm::vec3 up;
    glm::vec3 right;
    glm::vec3 worldUp;
    float yaw;
    float pitch;
    float moveSpeed;
    float mouseSensitivity;
    float zoom;           // vertical field of view, kept within [MIN_ZOOM, MAX_ZOOM]
    float orbitAngle;     // persists between frames and levels
    float orbitDistance;

    GameCamera(glm::vec3 position, glm::vec3 up, float yaw, float pitch);

    // Rebuilds front, right and up from yaw and pitch.
    void updateCameraVectors();

    // Right-handed look-at from position along front.
    glm::mat4 GetViewMatrix() const;
    // Right-handed perspective with vertical field of view `zoom` and clip
    // depth -1..1. aspect must be a finite, positive number.
    glm::mat4 GetProjectionMatrix(float aspect, float nearPlane, float farPlane) const;
    // Projection times view.
    glm::mat4 GetViewProjectionMatrix(float aspect, float nearPlane, float farPlane) const;

    // A positive wheel offset narrows the view, a negative one widens it.
    void ProcessMouseScroll(float yoffset);

    glm::vec3 GetPosition() const;
    glm::vec3 GetFront() const;

    // Places the camera at target + offset, looking at the target. The offset
    // must not be parallel to worldUp.
    void FollowTarget(const glm::vec3& target, const glm::vec3& offset);
    // Turns orbitAngle by delta times the mouse sensitivity and places the
    // camera on its circle around the target, ORBIT_HEIGHT above it and
    // looking ORBIT_TILT degrees above the line to it.
    void OrbitTarget(const glm::vec3& target, float delta);

    // Free-flying controls; the game itself does not use them.
    void ProcessKeyboard(Camera_Movement direction, float deltaTime);
    void ProcessMouseMovement(float xoffset, float yoffset, bool constrainPitch);
    // Places the camera at the offset turned by the target's heading.
    void FollowTargetAndMove(const glm::vec3& targetPosition, const glm::quat& targetRotation,
                             const glm::vec3& offset);

private:
    // Rebuilds right and up from the current front.
    void updateRightAndUp();
};
