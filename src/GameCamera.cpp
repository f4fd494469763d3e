/*
 * Builds and moves the camera's orthonormal frame. Free look turns yaw and pitch into front, while
 * the follow and orbit modes set position and front directly; every path ends in updateRightAndUp,
 * which derives right and up from front and worldUp. The view and projection matrices are then
 * read from that pose, with zoom as the vertical field of view.
 */
#include "GameCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
// The view direction of an unturned camera; the turned follow mode rotates it.
const glm::vec3 LOOK_FORWARD(0.0f, 0.0f, -1.0f);
}

GameCamera::GameCamera(glm::vec3 position, glm::vec3 up, float yaw, float pitch)
    : position(position),
      front(LOOK_FORWARD),
      up(up),
      right(1.0f, 0.0f, 0.0f),
      worldUp(up),
      yaw(yaw),
      pitch(pitch),
      moveSpeed(DEFAULT_MOVE_SPEED),
      mouseSensitivity(DEFAULT_MOUSE_SENSITIVITY),
      zoom(MAX_ZOOM),
      orbitAngle(DEFAULT_ORBIT_ANGLE),
      orbitDistance(DEFAULT_ORBIT_DISTANCE) {
    // Overwrites the placeholder front and right: with yaw -90 and pitch 0, front becomes (cos
    // -90°, 0, sin -90°) = (0, 0, -1).
    updateCameraVectors();
}

void GameCamera::updateCameraVectors() {
    const float yawRad = glm::radians(yaw);
    const float pitchRad = glm::radians(pitch);
    // Yaw turns from +X towards +Z and pitch lifts towards +Y; yaw 0 and pitch 0 give (1, 0, 0).
    front = glm::normalize(glm::vec3(std::cos(yawRad) * std::cos(pitchRad),
                                     std::sin(pitchRad),
                                     std::sin(yawRad) * std::cos(pitchRad)));
    updateRightAndUp();
}

void GameCamera::updateRightAndUp() {
    // Needs front not parallel to worldUp; in free look the pitch clamp keeps front away from the
    // pole.
    right = glm::normalize(glm::cross(front, worldUp));
    up = glm::normalize(glm::cross(right, front));
}

glm::mat4 GameCamera::GetViewMatrix() const {
    return glm::lookAtRH(position, position + front, up);
}

glm::mat4 GameCamera::GetProjectionMatrix(float aspect, float nearPlane, float farPlane) const {
    return glm::perspectiveRH_NO(glm::radians(zoom), aspect, nearPlane, farPlane);
}

glm::mat4 GameCamera::GetViewProjectionMatrix(float aspect, float nearPlane, float farPlane) const {
    return GetProjectionMatrix(aspect, nearPlane, farPlane) * GetViewMatrix();
}

void GameCamera::ProcessMouseScroll(float yoffset) {
    // A wheel step of 3 takes 45 to 42; a step of -5 from 42 would give 47 and is clamped back to
    // 45.
    zoom -= yoffset;
    if (zoom < MIN_ZOOM) zoom = MIN_ZOOM;
    if (zoom > MAX_ZOOM) zoom = MAX_ZOOM;
}

glm::vec3 GameCamera::GetPosition() const {
    return position;
}

glm::vec3 GameCamera::GetFront() const {
    return front;
}

void GameCamera::FollowTarget(const glm::vec3& target, const glm::vec3& offset) {
    position = target + offset;
    front = glm::normalize(target - position);
    updateRightAndUp();
}

void GameCamera::OrbitTarget(const glm::vec3& target, float delta) {
    orbitAngle += delta * mouseSensitivity;
    // fmod keeps the sign of the angle; exactly +-360 is left as it is.
    if (orbitAngle > ORBIT_WRAP || orbitAngle < -ORBIT_WRAP) {
        // 370 wraps to 10 and -365 to -5.
        orbitAngle = std::fmod(orbitAngle, ORBIT_WRAP);
    }

    const float angleRad = glm::radians(orbitAngle);
    // The default angle of 180 gives sin 0 and cos -1, so the camera sits at target + (0,
    // ORBIT_HEIGHT, -6).
    position = glm::vec3(target.x + orbitDistance * std::sin(angleRad),
                         target.y + ORBIT_HEIGHT,
                         target.z + orbitDistance * std::cos(angleRad));

    // A positive turn about cross(d, worldUp) lifts d towards worldUp, so the
    // target sits below the middle of the screen.
    const glm::vec3 toTarget = glm::normalize(target - position);
    // With a radius of 6 and a height of 2 the line to the target drops about 18.4 degrees, so
    // after the 15 degree tilt front still points about 3.4 degrees down.
    const glm::vec3 tiltAxis = glm::normalize(glm::cross(toTarget, worldUp));
    const glm::quat tilt = glm::angleAxis(glm::radians(ORBIT_TILT), tiltAxis);
    front = glm::normalize(tilt * toTarget);
    updateRightAndUp();
}

void GameCamera::ProcessKeyboard(Camera_Movement direction, float deltaTime) {
    // At the default speed a frame of 0.016 s moves 5.5 * 0.016 = 0.088 m.
    const float velocity = moveSpeed * deltaTime;
    switch (direction) {
    case CAMERA_FORWARD:
        position += front * velocity;
        break;
    case CAMERA_BACKWARD:
        position -= front * velocity;
        break;
    case CAMERA_LEFT:
        position -= right * velocity;
        break;
    case CAMERA_RIGHT:
        position += right * velocity;
        break;
    }
}

void GameCamera::ProcessMouseMovement(float xoffset, float yoffset, bool constrainPitch) {
    // With sensitivity 0.5, a 10 pixel mouse move turns yaw by 5 degrees.
    yaw += xoffset * mouseSensitivity;
    pitch += yoffset * mouseSensitivity;
    if (constrainPitch) {
        if (pitch > PITCH_LIMIT) pitch = PITCH_LIMIT;
        if (pitch < -PITCH_LIMIT) pitch = -PITCH_LIMIT;
    }
    updateCameraVectors();
}

void GameCamera::FollowTargetAndMove(const glm::vec3& targetPosition,
                                     const glm::quat& targetRotation,
                                     const glm::vec3& offset) {
    const float heading = glm::yaw(targetRotation);
    // Only the extracted heading is applied, and only about worldUp, so the camera does not pitch
    // or roll with the figure; a heading of 0 leaves the offset as given.
    const glm::quat turn = glm::angleAxis(heading, worldUp);
    position = targetPosition + turn * offset;
    front = turn * LOOK_FORWARD;  // a unit quaternion keeps it unit length
    updateRightAndUp();
}
