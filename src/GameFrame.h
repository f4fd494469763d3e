#pragma once
// The game inside the program entry: the physics world, the assembly of the
// sky, the forest scene and every rendering component, the sequence of one
// frame in whatever state the game is in, the overlay, and the teardown.
//
// The entry's shell owns the window, the GL context, the clock and the frame
// loop, and runs the game's steps at fixed places:
//   createPhysicsWorld   after the command line, before the settings files
//   attachToWindow       after the input callbacks are registered
//   assemble             after the initial GL state is set
//   runFrame             every frame, after the event poll
//   drawOverlay          every frame, after the fullscreen key
//   release              once after the loop, while the context still exists
//
// Time and keys come from the caller: assemble takes the window library's
// clock and reads it once, as its last step, so that the first frame's time
// leaves the assembly out; runFrame takes that clock's seconds and the keys
// as polled after the event poll. The frame itself reads neither clock nor
// keyboard, so a caller can play it at any pace with any keys.
//
// runFrame is, in this order: advance (scene inputs, frame time, countdown,
// and while a level is played the physics, debug lines, figure, fruit pickup,
// camera and movement), draw (per-frame uniforms, the bloom pass with the
// scene, the glowing fruit and the sky, the combine into the window) and
// applyStateKeys (L loses, then P wins, in any state). A countdown that runs
// out in advance ends the level as lost and skips that frame's played work.
//
// The game state is the global gState; this class drives it. The physics
// world, with every body and trigger in it, is never deleted by the game: it
// lives until the process ends (a test frees it through getPhysics()).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayerController.h"

class Bloom;
class BulletPhysics;
class DebugDrawer;
class Forrest;
class ForrestPhysics;
class GameCamera;
class Shader;
class Skybox;
class DirectionalLight;
class PointLight;
struct GLFWwindow;

class GameFrame {
public:
    // The keys one frame acts on; true means held down.
    struct Keys {
        PlayerController::Keys player;  // W, A, S, D and Space
        bool lose = false;              // L
        bool win = false;               // P
    };
    // The keys of the frame as the window library last saw them.
    static Keys pollKeys(GLFWwindow* window);

    // What the frame draws into: the framebuffer's size in pixels (its ratio
    // is the projection's aspect) and the entry's two display switches.
    struct View {
        int width = 0;
        int height = 0;
        bool drawNormals = false;
        bool drawTexcoords = false;
    };

    GameFrame();
    ~GameFrame();
    GameFrame(const GameFrame&) = delete;
    GameFrame& operator=(const GameFrame&) = delete;

    // Creates the physics world: gravity, solver iterations.
    void createPhysicsWorld();
    // Hands the window to the game state, which creates the overlay's text
    // renderer at the given window size with the font below assetRoot.
    void attachToWindow(GLFWwindow* window, float width, float height,
                        const std::filesystem::path& assetRoot);
    // Builds the sky, the forest scene, the physics debug drawer, the fruit
    // pickup, the camera, the player, the bloom stage (sized by the start-up
    // framebuffer) and the lights; then starts the frame clock at what
    // `clock` says, in seconds. Needs the physics world and the GL context.
    void assemble(const std::filesystem::path& assetRoot, int framebufferWidth,
                  int framebufferHeight, const std::function<float()>& clock);

    // One frame at time `now`: advance, draw, applyStateKeys.
    void runFrame(float now, const View& view, const Keys& keys);
    void advance(float now, const View& view, const Keys& keys);
    void draw(const View& view);
    void applyStateKeys(const Keys& keys);

    // The text overlay and the window title of this frame.
    void drawOverlay();

    // Releases the game's GL objects while the context still exists.
    void release();

    // Level 1, 2 or 3 from the menu: fresh fruit and triggers, the level's
    // countdown, and the rest of the frame is already played. Anything else
    // does nothing.
    void startLevel(int level);
    // From the won or lost screen back to the menu; nothing in other states.
    void returnToMenu();

    BulletPhysics* getPhysics() const { return physics; }
    // Null outside assemble .. release.
    DebugDrawer* getDebugDrawer() const { return debugDrawer; }
    GameCamera* getCamera() const { return camera.get(); }
    Forrest* getForrest() const { return forrest.get(); }
    PlayerController& getPlayer() { return player; }

private:
    // The projection needs a finite ratio. A minimised window may report a 0
    // by 0 framebuffer; such a frame keeps the ratio of the last frame that
    // had one.
    float aspectRatio(int width, int height);
    // The played work: physics, debug lines, figure, fruit, camera, then
    // walking and jumping for the next steps.
    void playFrame(const PlayerController::Keys& keys, float aspect);

    BulletPhysics* physics = nullptr;
    DebugDrawer* debugDrawer = nullptr;
    PlayerController player;

    // Owned from assemble until release, in order of creation.
    std::shared_ptr<Shader> skyShader;
    std::vector<std::string> skyFaces;
    std::shared_ptr<Skybox> skybox;
    std::unique_ptr<Forrest> forrest;
    std::unique_ptr<ForrestPhysics> forrestPhysics;
    std::unique_ptr<GameCamera> camera;
    std::unique_ptr<Bloom> bloom;
    std::unique_ptr<DirectionalLight> dirLight;
    std::unique_ptr<PointLight> pointLight;

    // The frame clock, in seconds of the caller's clock.
    float lastFrame = 0.0f;
    float deltaTime = 0.0f;
    float lastAspect = 1.0f;
};
