#include "GameFrame.h"

// GLEW must come before anything that pulls in the system's GL header.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Bloom.h"
#include "BulletPhysics.h"
#include "DebugDrawer.h"
#include "DirectionalLight.h"
#include "Forrest.h"
#include "ForrestPhysics.h"
#include "GameCamera.h"
#include "PerFrameUniforms.h"
#include "PointLight.h"
#include "Shader.h"
#include "Skybox.h"
#include "WinLoseState.h"

#include <btBulletDynamicsCommon.h>

namespace fs = std::filesystem;

namespace {

const float GRAVITY_Y = -9.81f;  // metres per second squared
const int SOLVER_ITERATIONS = 15;

const char* const SKY_VERTEX_SHADER = "assets/shaders/skybox.vert";
const char* const SKY_FRAGMENT_SHADER = "assets/shaders/skybox.frag";
// The cube map's face order: +X, -X, +Y, -Y, +Z, -Z.
const char* const SKY_FACES[] = {
    "assets/images/skybox/right.jpg", "assets/images/skybox/left.jpg",
    "assets/images/skybox/top.jpg",   "assets/images/skybox/bottom.jpg",
    "assets/images/skybox/front.jpg", "assets/images/skybox/back.jpg",
};

// The camera before the first level: up in the air behind the origin, looking
// along -Z.
const glm::vec3 CAMERA_START_POSITION(0.0f, 5.0f, 20.0f);
const glm::vec3 CAMERA_WORLD_UP(0.0f, 1.0f, 0.0f);
const float CAMERA_START_YAW = -90.0f;
const float CAMERA_START_PITCH = 0.0f;

// The countdown of levels 1, 2 and 3, in seconds (the game state knows each
// level's fruit count).
const float LEVEL_SECONDS[] = {400.0f, 300.0f, 200.0f};
const int LEVEL_COUNT = sizeof(LEVEL_SECONDS) / sizeof(LEVEL_SECONDS[0]);

}  // namespace

GameFrame::Keys GameFrame::pollKeys(GLFWwindow* window)
{
    Keys keys;
    keys.player = PlayerController::pollKeys(window);
    keys.lose = glfwGetKey(window, GLFW_KEY_L) == GLFW_PRESS;
    keys.win = glfwGetKey(window, GLFW_KEY_P) == GLFW_PRESS;
    return keys;
}

GameFrame::GameFrame() = default;
GameFrame::~GameFrame() = default;

void GameFrame::createPhysicsWorld()
{
    physics = new BulletPhysics();
    btDiscreteDynamicsWorld* world = physics->getDynamicsWorld();
    world->setGravity(btVector3(0.0f, GRAVITY_Y, 0.0f));
    world->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
}

void GameFrame::attachToWindow(GLFWwindow* window, float width, float height,
                               const fs::path& assetRoot)
{
    gState.setWindow(window, width, height, assetRoot);
    aspectRatio(static_cast<int>(width), static_cast<int>(height));
}

void GameFrame::assemble(const fs::path& assetRoot, int framebufferWidth, int framebufferHeight,
                         const std::function<float()>& clock)
{
    skyShader = std::make_shared<Shader>(SKY_VERTEX_SHADER, SKY_FRAGMENT_SHADER);
    for (const char* face : SKY_FACES) {
        skyFaces.push_back((assetRoot / face).string());
    }
    skybox = std::make_shared<Skybox>(skyFaces, skyShader);
    const GLuint skyTexture = skybox->getTextureID();

    // The pond reflects the sky, so the scene must know the cube map before
    // its assets are set up.
    forrest = std::make_unique<Forrest>();
    forrest->setCubemapTextureID(skyTexture);
    forrest->init(physics, assetRoot);
    gState.setForrest(forrest.get());

    debugDrawer = new DebugDrawer();
    physics->getDynamicsWorld()->setDebugDrawer(debugDrawer);
    debugDrawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);

    // No fruit yet: the first level start places it and its triggers.
    forrestPhysics = std::make_unique<ForrestPhysics>(*forrest, physics);
    forrest->setForrestPhysics(forrestPhysics.get());

    camera = std::make_unique<GameCamera>(CAMERA_START_POSITION, CAMERA_WORLD_UP, CAMERA_START_YAW,
                                          CAMERA_START_PITCH);
    player.setup(physics);

    bloom = std::make_unique<Bloom>(framebufferWidth, framebufferHeight);

    dirLight = std::make_unique<DirectionalLight>(glm::vec3(DIRLIGHT_COLOR), glm::vec3(DIRLIGHT_DIR),
                                                  true);
    pointLight = std::make_unique<PointLight>(glm::vec3(POINTLIGHT_COLOR), glm::vec3(POINTLIGHT_POS),
                                              glm::vec3(POINTLIGHT_ATTENUATION), true);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Only now: the first frame's time and the pond's first time must not
    // count the loading above.
    lastFrame = clock();
    deltaTime = 0.0f;
}

void GameFrame::runFrame(float now, const View& view, const Keys& keys)
{
    advance(now, view, keys);
    draw(view);
    applyStateKeys(keys);
}

void GameFrame::advance(float now, const View& view, const Keys& keys)
{
    // The pond animates with the clock of the previous frame.
    forrest->setCameraPosition(camera->GetPosition());
    forrest->setTime(lastFrame);

    deltaTime = now - lastFrame;
    lastFrame = now;

    if (gState.isPlaying()) {
        gState.setTime(gState.getTime() - deltaTime);
        if (!gState.hasTimeLeft()) {
            gState.setTime(0.0f);
            gState.setLost();
        }
    }
    // A countdown that has just run out skips the played work: the frame
    // already shows the lost screen.
    if (gState.isPlaying()) {
        playFrame(keys.player, aspectRatio(view.width, view.height));
    }
}

void GameFrame::playFrame(const PlayerController::Keys& keys, float aspect)
{
    player.advancePhysics(deltaTime);

    // Drawn straight into the window before the bloom pass, over everything.
    const glm::mat4 viewProj =
        camera->GetViewProjectionMatrix(aspect, GameCamera::NEAR_PLANE, GameCamera::FAR_PLANE);
    physics->getDynamicsWorld()->debugDrawWorld();
    glDisable(GL_DEPTH_TEST);
    debugDrawer->flush(viewProj);
    glEnable(GL_DEPTH_TEST);

    const glm::vec3 p = player.poseFigure(*forrest);
    forrestPhysics->checkFruits(player.rkBody);
    player.steerCamera(p, *camera);
    player.moveAndJump(p, *camera, keys);
}

void GameFrame::draw(const View& view)
{
    const float aspect = aspectRatio(view.width, view.height);
    for (const std::shared_ptr<Shader>& shader :
         {forrest->getShader(), forrest->getEnvShader(), forrest->getlSysShader()}) {
        setPerFrameUniforms(shader.get(), *camera, *dirLight, *pointLight, aspect, view.drawNormals,
                            view.drawTexcoords);
    }

    bloom->beginScene();
    forrest->drawSceneObjects();
    forrest->drawBloomObjects();
    skybox->draw(*camera, aspect);
    bloom->endScene();
}

void GameFrame::applyStateKeys(const Keys& keys)
{
    // Held down, these end the current state in any state, the menu included;
    // with both held the level counts as won.
    if (keys.lose) {
        gState.setLost();
    }
    if (keys.win) {
        gState.setWon();
    }
}

void GameFrame::drawOverlay()
{
    gState.render();
}

void GameFrame::release()
{
    bloom.reset();
    forrestPhysics.reset();
    gState.setForrest(nullptr);
    forrest.reset();
    skybox.reset();
    skyFaces.clear();
    skyShader.reset();
    if (debugDrawer != nullptr) {
        // The world outlives the drawer; it must not keep a dangling pointer.
        physics->getDynamicsWorld()->setDebugDrawer(nullptr);
        delete debugDrawer;
        debugDrawer = nullptr;
    }
}

void GameFrame::startLevel(int level)
{
    if (!gState.isMenu() || level < 1 || level > LEVEL_COUNT) {
        return;
    }
    gState.setLevel(level);
    gState.setTime(LEVEL_SECONDS[level - 1]);
    gState.setPlaying();
}

void GameFrame::returnToMenu()
{
    if (gState.isLost() || gState.isWon()) {
        gState.setMenu();
    }
}

float GameFrame::aspectRatio(int width, int height)
{
    if (width > 0 && height > 0) {
        lastAspect = static_cast<float>(width) / static_cast<float>(height);
    }
    return lastAspect;
}
