#include "Bloom.h"

#include <iostream>

namespace {

// Texture units of the combine pass.
constexpr int SCENE_UNIT = 0;
constexpr int BLOOM_UNIT = 1;
constexpr int BLUR_SOURCE_UNIT = 0;

// Attachment 0 of the scene target is the colour, attachment 1 the bright part.
constexpr int SCENE_COLOUR = 0;
constexpr int SCENE_BRIGHT = 1;

// A dark night blue behind everything the scene does not cover.
constexpr GLfloat CLEAR_RED = 0.0039f;
constexpr GLfloat CLEAR_GREEN = 0.035f;
constexpr GLfloat CLEAR_BLUE = 0.086f;
constexpr GLfloat CLEAR_ALPHA = 1.0f;

// The full-screen quad: four vertices of (x, y, z, u, v) as a triangle strip.
// Shared by every stage and created on first use; it lives until the context
// ends.
constexpr GLuint QUAD_POSITION_ATTRIBUTE = 0;
constexpr GLuint QUAD_TEXCOORD_ATTRIBUTE = 1;
constexpr GLint QUAD_POSITION_FLOATS = 3;
constexpr GLint QUAD_TEXCOORD_FLOATS = 2;
constexpr GLsizei QUAD_STRIDE = (QUAD_POSITION_FLOATS + QUAD_TEXCOORD_FLOATS) * sizeof(float);
constexpr GLsizei QUAD_VERTEX_COUNT = 4;
constexpr float QUAD_VERTICES[] = {
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f, 0.0f,
    1.0f,  1.0f,  0.0f, 1.0f, 1.0f,
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,
};

GLuint quadVAO = 0;
GLuint quadVBO = 0;

// Draws the full-screen quad with the depth test off, and switches the depth
// test on afterwards whatever it was before.
void renderQuad()
{
    if (quadVAO == 0) {
        glGenVertexArrays(1, &quadVAO);
        glGenBuffers(1, &quadVBO);
        glBindVertexArray(quadVAO);
        glBindBuffer(GL_ARRAY_BUFFER, quadVBO);
        glBufferData(GL_ARRAY_BUFFER, sizeof(QUAD_VERTICES), QUAD_VERTICES, GL_STATIC_DRAW);
        glEnableVertexAttribArray(QUAD_POSITION_ATTRIBUTE);
        glVertexAttribPointer(QUAD_POSITION_ATTRIBUTE, QUAD_POSITION_FLOATS, GL_FLOAT, GL_FALSE,
                              QUAD_STRIDE, nullptr);
        glEnableVertexAttribArray(QUAD_TEXCOORD_ATTRIBUTE);
        glVertexAttribPointer(QUAD_TEXCOORD_ATTRIBUTE, QUAD_TEXCOORD_FLOATS, GL_FLOAT, GL_FALSE,
                              QUAD_STRIDE,
                              reinterpret_cast<const void*>(QUAD_POSITION_FLOATS * sizeof(float)));
    }
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(quadVAO);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, QUAD_VERTEX_COUNT);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

// Allocates the bound 2D texture as an unfilled half-float target, linearly
// filtered and clamped, without mipmaps.
void allocateTarget(int width, int height)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

Bloom::Bloom(int width, int height)
    : blurShader("assets/shaders/blur.vert", "assets/shaders/blur.frag"),
      combineShader("assets/shaders/combine.vert", "assets/shaders/combine.frag"),
      blurHorizontal(true), width(width), height(height)
{
    // The samplers never change: set them once. The blur shader stays in use.
    combineShader.use();
    combineShader.setUniform("scene", SCENE_UNIT);
    combineShader.setUniform("bloomBlur", BLOOM_UNIT);
    blurShader.use();
    blurShader.setUniform("image", BLUR_SOURCE_UNIT);

    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glGenTextures(2, sceneTextures);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, sceneTextures[i]);
        allocateTarget(width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D,
                               sceneTextures[i], 0);
    }
    glGenRenderbuffers(1, &depthRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRbo);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRbo);
    const GLenum drawBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, drawBuffers);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "[Bloom] HDR-FBO incomplete!\n";

    glGenFramebuffers(2, blurFbos);
    glGenTextures(2, blurTextures);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbos[i]);
        glBindTexture(GL_TEXTURE_2D, blurTextures[i]);
        allocateTarget(width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTextures[i],
                               0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::cout << "[Bloom] ping-pong FBO incomplete!\n";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Bloom::beginScene()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFbo);
    glGetIntegerv(GL_VIEWPORT, savedViewport);

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, width, height);
    glClearColor(CLEAR_RED, CLEAR_GREEN, CLEAR_BLUE, CLEAR_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Bloom::endScene()
{
    if (bloomEnabled)
        blurScene();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo));
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    finalPass();
}

void Bloom::blurScene()
{
    blurShader.use();
    blurHorizontal = true;
    bool first = true;
    for (int pass = 0; pass < BLUR_PASSES; ++pass) {
        // A horizontal pass writes target 1 and reads target 0, a vertical one
        // the other way round; the first pass reads the scene's bright part.
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbos[blurHorizontal ? 1 : 0]);
        blurShader.setUniform("horizontal", blurHorizontal ? 1 : 0);
        const GLuint source =
            first ? sceneTextures[SCENE_BRIGHT] : blurTextures[blurHorizontal ? 0 : 1];
        glActiveTexture(GL_TEXTURE0 + BLUR_SOURCE_UNIT);
        glBindTexture(GL_TEXTURE_2D, source);
        renderQuad();
        blurHorizontal = !blurHorizontal;
        first = false;
    }
}

void Bloom::finalPass()
{
    combineShader.use();
    glActiveTexture(GL_TEXTURE0 + SCENE_UNIT);
    glBindTexture(GL_TEXTURE_2D, sceneTextures[SCENE_COLOUR]);
    // The last pass wrote the target opposite to the direction flag.
    glActiveTexture(GL_TEXTURE0 + BLOOM_UNIT);
    glBindTexture(GL_TEXTURE_2D, blurTextures[blurHorizontal ? 0 : 1]);
    combineShader.setUniform("bloom", bloomEnabled ? 1 : 0);
    combineShader.setUniform("exposure", exposure);
    renderQuad();
}
