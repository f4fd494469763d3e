#pragma once
// The high-dynamic-range post-process of every frame.
//
// Between beginScene and endScene the game draws into an off-screen
// framebuffer with two RGBA16F colour targets: attachment 0 the shaded colour,
// attachment 1 its bright part (what the scene shaders write to output 1).
// endScene blurs the bright part with BLUR_PASSES one-dimensional Gaussian
// passes, alternating horizontal and vertical and starting horizontal, between
// two ping-pong framebuffers, then restores the framebuffer and viewport that
// were bound at beginScene and draws one full-screen quad combining the scene
// with the glow under an exposure value ("assets/shaders/combine.*").
//
// Contracts:
//  - Per frame: beginScene, the scene drawing, endScene. Nothing in between may
//    leave the framebuffer binding or the viewport changed.
//  - Every render target has the size given at construction, for the whole
//    run; after a resize the combine quad stretches it over the viewport.
//  - Every full-screen quad switches the depth test off and on again, so the
//    depth test is on after endScene whatever it was before.
//  - beginScene leaves its night-blue clear colour set.
//  - An incomplete framebuffer is reported once on standard output at
//    construction; the stage is used regardless.
//  - Destruction releases the two shader programs only; the render targets end
//    with the GL context.

#include "Shader.h"

#include <GL/glew.h>

class Bloom {
public:
    Bloom(int width, int height);
    Bloom(const Bloom&) = delete;
    Bloom& operator=(const Bloom&) = delete;

    // Saves the current framebuffer and viewport, then binds the scene
    // framebuffer at the stage's size and clears its colour and depth.
    void beginScene();
    // Blurs, restores what beginScene saved, and draws the combined image there.
    void endScene();

    static constexpr int BLUR_PASSES = 20;

private:
    void blurScene();
    void finalPass();

    GLuint sceneFbo = 0;
    GLuint depthRbo = 0;
    GLuint sceneTextures[2] = {0, 0};
    GLuint blurFbos[2] = {0, 0};
    GLuint blurTextures[2] = {0, 0};
    Shader blurShader;
    Shader combineShader;
    bool blurHorizontal = true;
    int width = 0;
    int height = 0;
    GLint savedFbo = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
    bool bloomEnabled = true;
    float exposure = 1.0f;
};
