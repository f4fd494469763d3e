#pragma once
// The sky: a cube map made from six images, drawn on a unit cube around the
// camera that turns with the camera but never moves with it.
//
// Contracts:
//  - `faces` holds exactly six image paths in the order +X, -X, +Y, -Y, +Z, -Z
//    (the game's right, left, top, bottom, front, back). Any other count is
//    reported on standard error and leaves a skybox that draws nothing and has
//    no texture (getTextureID() == 0).
//  - Each face is decoded as 8-bit RGB (an alpha channel is dropped), not
//    flipped, and uploaded tightly packed: the sky sets the GL unpack
//    alignment to 1 for its uploads and puts back the value it found.
//  - The faces of a cube map are square and of one size: the square size that
//    most faces share (the earliest face's on a tie). A face that cannot be
//    read or decoded, is not square or has another size is reported on
//    standard output ("Failed to load texture: <path>") and shows black at
//    that size; the other faces still show.
//  - draw() runs inside the bloom stage's scene pass after the scene: the
//    shader puts the cube at the far plane and the depth function is
//    less-or-equal while it draws, so the sky fills only what the scene left
//    empty. Afterwards the depth function is less, the sky shader stays in use
//    and the cube map stays bound to texture unit 0.
//  - From inside the cube every face is a back face: with back-face culling on,
//    the sky is culled entirely.
//  - The cube map doubles as the pond's environment map (getTextureID). The
//    GL objects are never deleted; they end with the context.

#include "GameCamera.h"

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

class Shader;

class Skybox {
public:
    Skybox(const std::vector<std::string>& faces, std::shared_ptr<Shader> shader);
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Draws the sky for a copy of the camera and the window's aspect ratio.
    void draw(GameCamera camera, float aspect);
    GLuint getTextureID() const;

    static constexpr size_t FACE_COUNT = 6;

private:
    std::shared_ptr<Shader> shader;
    GLuint vao = 0;
    GLuint cubemapTexture = 0;
};
