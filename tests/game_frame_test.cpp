// The game's frame sequence on a real scene, physics world and GL context:
// the two ways a level ends on its own, by the countdown and by collecting the
// last fruit. The frames get their time from the test, so a countdown of
// minutes passes at once and the physics runs at the game's fixed step.

#include "GameFrame.h"

#include "BulletPhysics.h"
#include "Forrest.h"
#include "ForrestPhysics.h"
#include "GLTestContext.h"
#include "GameCamera.h"
#include "PhysicsCleanup.h"
#include "WinLoseState.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

// Moves the level's fruit onto chosen spots and rebuilds their triggers, as a
// new round would, so that the walk between them is known to be clear.
class ForrestTestAccess {
public:
    static void placeFruit(Forrest& f, const std::vector<glm::mat4>& strawberries,
                           const std::vector<glm::mat4>& blueberries) {
        f.strawberryMatrices = strawberries;
        f.strawberryCount = static_cast<int>(strawberries.size());
        f.blueberryMatrices = blueberries;
        f.blueberryCount = static_cast<int>(blueberries.size());
        f.forrestPhysics->newRound();
    }
    static ForrestPhysics& pickup(Forrest& f) { return *f.forrestPhysics; }
};

namespace {

constexpr int VIEW_WIDTH = 320;
constexpr int VIEW_HEIGHT = 240;
// The game's own pace: two fixed physics steps of 1/120 s per frame.
constexpr float FRAME_SECONDS = 1.0f / 60.0f;

const glm::u8vec3 LOST_TEXT(255, 51, 51);  // "YOU LOST!" in (1, 0.2, 0.2)

glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

class GameFrameTest : public gltest::GLTest {
protected:
    // One game for the suite, assembled as the entry does: loading the
    // forest is the slow part.
    static void SetUpTestSuite() {
        if (!gltest::ensureContext()) return;
        const std::filesystem::path root(FOREST_SOURCE_DIR);
        game = new GameFrame();
        game->createPhysicsWorld();
        game->attachToWindow(gltest::window(), VIEW_WIDTH, VIEW_HEIGHT, root);
        target = new gltest::RenderTarget(VIEW_WIDTH, VIEW_HEIGHT);
        game->assemble(root, VIEW_WIDTH, VIEW_HEIGHT, [] {
            ++clockReads;
            builtWhenClockRead = game->getForrest() != nullptr && game->getCamera() != nullptr &&
                                 game->getPlayer().rkBody != nullptr;
            return clock;
        });
    }
    static void TearDownTestSuite() {
        if (game == nullptr) return;
        // A round's trigger shape stays with the world's triggers; once every
        // fruit of a kind is collected, only the pickup still knows it.
        ForrestPhysics& pickup = ForrestTestAccess::pickup(*game->getForrest());
        if (pickup.getStrawberryGhosts().empty()) delete pickup.getStrawberryShape();
        if (pickup.getBlueberryGhosts().empty()) delete pickup.getBlueberryShape();
        game->release();
        delete target;
        target = nullptr;
        BulletPhysics* physics = game->getPhysics();
        deleteWorldObjects(*physics);
        delete physics;
        delete game;
        game = nullptr;
    }

    void SetUp() override {
        gltest::GLTest::SetUp();
        ASSERT_NE(game, nullptr) << "no GL context";
        target->bind();
        ASSERT_TRUE(gState.isMenu());
    }

    // A frame at the game's pace, without the scene pass: the countdown, the
    // played work and the state keys, then the overlay that decides a win.
    static void playedFrame(const GameFrame::Keys& keys) {
        clearAsTheShellDoes();
        clock += FRAME_SECONDS;
        game->advance(clock, view(), keys);
        game->applyStateKeys(keys);
        game->drawOverlay();
    }
    // A whole frame as the entry runs it, `seconds` after the last one.
    static void wholeFrame(float seconds, const GameFrame::Keys& keys) {
        clearAsTheShellDoes();
        clock += seconds;
        game->runFrame(clock, view(), keys);
        gltest::drainWideLineError();
        game->drawOverlay();
    }
    static void clearAsTheShellDoes() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
    static GameFrame::View view() { return GameFrame::View{VIEW_WIDTH, VIEW_HEIGHT, false, false}; }

    static btRigidBody* body() { return game->getPlayer().rkBody; }
    static glm::vec3 bodyPosition() { return game->getPlayer().bodyPosition(); }

    static int pixelsOf(const glm::u8vec3& colour) {
        const std::vector<uint8_t> px = target->pixels();
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            if (std::abs(px[i] - colour.r) <= 2 && std::abs(px[i + 1] - colour.g) <= 2 &&
                std::abs(px[i + 2] - colour.b) <= 2)
                ++n;
        }
        return n;
    }

    static GameFrame* game;
    static gltest::RenderTarget* target;
    static float clock;
    static int clockReads;
    static bool builtWhenClockRead;
};
GameFrame* GameFrameTest::game = nullptr;
gltest::RenderTarget* GameFrameTest::target = nullptr;
float GameFrameTest::clock = 10.0f;
int GameFrameTest::clockReads = 0;
bool GameFrameTest::builtWhenClockRead = false;

TEST_F(GameFrameTest, FrameClockStartsOnceTheSceneIsBuilt) {
    // Read earlier, the first frame's time would count the loading.
    EXPECT_EQ(clockReads, 1);
    EXPECT_TRUE(builtWhenClockRead) << "the scene, the camera and the player stand before the clock starts";
}

TEST_F(GameFrameTest, CountdownRunningOutLosesInThatVeryFrameAndEnterReturnsToTheMenu) {
    game->startLevel(3);
    ASSERT_TRUE(gState.isPlaying());
    ASSERT_EQ(gState.getTime(), 200.0f);

    // A played frame without keys: the world steps, the body stands.
    GameFrame::Keys idle;
    wholeFrame(FRAME_SECONDS, idle);
    ASSERT_TRUE(gState.isPlaying());
    EXPECT_NEAR(gState.getTime(), 200.0f - FRAME_SECONDS, 1e-3f);
    const int redWhilePlaying = pixelsOf(LOST_TEXT);
    const glm::vec3 before = bodyPosition();
    const double lagBefore = game->getPlayer().physLag;
    const glm::quat facingBefore = game->getPlayer().rkQuat;

    // The next frame comes after the rest of the countdown and then some,
    // with A and Space held: were it played, the body would take a few
    // thousand steps, turn to its left, run and jump.
    GameFrame::Keys run;
    run.player.left = true;
    run.player.jump = true;
    wholeFrame(gState.getTime() + 0.5f, run);

    EXPECT_TRUE(gState.isLost());
    EXPECT_EQ(gState.getTime(), 0.0f) << "the countdown stops at exactly 0";
    EXPECT_EQ(game->getPlayer().physLag, lagBefore) << "the world must not step";
    EXPECT_EQ(bodyPosition(), before);
    EXPECT_EQ(toGlm(body()->getLinearVelocity()), glm::vec3(0.0f)) << "no walking, no jump";
    EXPECT_EQ(game->getPlayer().rkQuat, facingBefore) << "no turn";
    // That frame's overlay already shows "YOU LOST!" in red.
    EXPECT_GT(pixelsOf(LOST_TEXT), redWhilePlaying + 200);

    game->startLevel(1);
    EXPECT_TRUE(gState.isLost()) << "a level starts only from the menu";
    game->returnToMenu();
    EXPECT_TRUE(gState.isMenu());
    wholeFrame(FRAME_SECONDS, idle);
    EXPECT_TRUE(gState.isMenu());
    EXPECT_EQ(pixelsOf(LOST_TEXT), redWhilePlaying) << "the lost texts are gone in the menu";
}

TEST_F(GameFrameTest, WalkingAndJumpingToEveryFruitWinsTheLevelWithTheLastOne) {
    game->startLevel(1);
    ASSERT_TRUE(gState.isPlaying());
    Forrest& forrest = *game->getForrest();
    ASSERT_EQ(forrest.getStrawberryCount(), 5);
    ASSERT_EQ(forrest.getBlueberryCount(), 5);

    // One frame to let the camera take its place behind the figure; W walks
    // where it looks, flattened onto the ground.
    GameFrame::Keys idle;
    playedFrame(idle);
    const glm::vec3 f = game->getCamera()->front;
    const glm::vec3 forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));

    // The level's ten fruits in a row ahead of the body, 3 m apart, the kinds
    // taking turns; the last one is a blueberry.
    const glm::vec3 start = bodyPosition();
    std::vector<glm::vec3> spots;
    std::vector<glm::mat4> strawberries, blueberries;
    for (int i = 1; i <= 10; ++i) {
        const glm::vec3 spot = start + forward * (3.0f * static_cast<float>(i));
        spots.push_back(spot);
        (i % 2 == 1 ? strawberries : blueberries)
            .push_back(glm::translate(glm::mat4(1.0f), glm::vec3(spot.x, 2.2f, spot.z)));
    }
    ForrestTestAccess::placeFruit(forrest, strawberries, blueberries);

    GameFrame::Keys walk;
    walk.player.forward = true;
    GameFrame::Keys jump;
    jump.player.jump = true;
    const auto fruitLeft = [&] { return forrest.getStrawberryCount() + forrest.getBlueberryCount(); };

    for (size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE("fruit " + std::to_string(i));
        const glm::vec3& spot = spots[i];
        const auto ahead = [&] { return glm::dot(spot - bodyPosition(), forward); };
        // Walk up to the fruit. On the ground the trigger, 2 m up, is out of
        // reach, so walking under it collects nothing.
        for (int frame = 0; frame < 60 && ahead() > 0.1f; ++frame) playedFrame(walk);
        ASSERT_LE(ahead(), 0.1f) << "the body did not reach the fruit";
        ASSERT_EQ(fruitLeft(), 10 - static_cast<int>(i));
        EXPECT_LT(bodyPosition().y, PlayerController::GROUNDED_MAX_HEIGHT);

        // Jump: near the top of the jump it comes within reach.
        playedFrame(jump);
        int frames = 0;
        while (fruitLeft() == 10 - static_cast<int>(i) && frames++ < 60) playedFrame(idle);
        ASSERT_EQ(fruitLeft(), 9 - static_cast<int>(i)) << "the jump did not collect the fruit";
        EXPECT_GT(bodyPosition().y, 0.5f);

        if (i + 1 < spots.size()) {
            EXPECT_TRUE(gState.isPlaying()) << "fruit is left: the level goes on";
            // Land before walking on.
            for (int frame = 0; frame < 90 && !PlayerController::isGrounded(bodyPosition(), body());
                 ++frame)
                playedFrame(idle);
        }
    }

    // The frame that collected the last fruit ended the level, won, without P.
    EXPECT_EQ(forrest.getStrawberryCount(), 0);
    EXPECT_EQ(forrest.getBlueberryCount(), 0);
    EXPECT_TRUE(gState.isWon());
    const glm::vec3 wonAt = bodyPosition();
    playedFrame(walk);
    EXPECT_EQ(bodyPosition(), wonAt) << "a won level plays no more";

    game->returnToMenu();
    EXPECT_TRUE(gState.isMenu());
}

}  // namespace
