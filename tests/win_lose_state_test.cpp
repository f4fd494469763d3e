// The game state runs against the real forest scene, fruit pickup and physics
// world, and against two stand-ins that make its effects observable:
//  - the window: glfwSetWindowTitle, glfwSetInputMode and glfwGetKey are
//    defined here, so the state's calls land in a recorded window (GLFW 3.3
//    cannot read a title back);
//  - the text renderer: its members are defined here and record every text
//    instead of drawing it. The library's own renderer is then never linked
//    into this suite (a stray reference to it would fail the link loudly).
#include "WinLoseState.h"

#include "BulletPhysics.h"
#include "PhysicsCleanup.h"
#include "Forrest.h"
#include "ForrestPhysics.h"
#include "GlmPrinters.h"
#include "Position.h"
#include "TextRenderer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One recorded renderText call. The anchored flag tells the two overloads apart: pen-position
// draws store anchor -1 and margin 0, and anchored draws store the pen as (0, 0).
struct DrawnText {
    std::string text;
    bool anchored;
    int anchor;
    float margin;
    glm::vec2 pen;
    float scale;
    glm::vec3 colour;
};

// Holds the constructor arguments of one TextRenderer, in the order the renderers were made.
struct MadeRenderer {
    std::string fontPath;
    int width;
    int height;
    int fontSize;
};

// Markers that render is never expected to write. A test can then tell "render left the title or
// cursor alone" apart from any value render did write.
const std::string UNTOUCHED_TITLE = "<untouched>";
constexpr int UNTOUCHED_CURSOR = -1;

// The object behind WINDOW. The GLFW functions defined below cast the handle back to this type.
// keys maps a key code to GLFW_PRESS or GLFW_RELEASE, and a key missing from the map reads as
// released.
struct StandInWindow {
    std::string title = UNTOUCHED_TITLE;
    int cursor = UNTOUCHED_CURSOR;
    std::map<int, int> keys;
};

// Every text drawn since the last clear, in draw order. frame() and resetWindow() empty it.
std::vector<DrawnText> g_drawn;
std::vector<MadeRenderer> g_made;
// The game never deletes its overlay renderer; the tests free their stand-ins.
std::vector<TextRenderer*> g_liveRenderers;
// A single global, so its fields outlive each fixture. The fixture constructor reassigns it before
// anything reads keys.
StandInWindow g_window;
// Only the GLFW functions defined in this file receive this handle, and they cast it back to
// StandInWindow. GLFW itself never sees it.
GLFWwindow* const WINDOW = reinterpret_cast<GLFWwindow*>(&g_window);

}  // namespace

// ---- stand-in text renderer --------------------------------------------------
TextRenderer::TextRenderer(const std::string& fontPath, int width, int height, int fontSize)
    : screenWidth(width), screenHeight(height)
{
    // Records the arguments so a test can check the font path, size and font size the state chose.
    g_made.push_back({fontPath, width, height, fontSize});
    // Registered so the fixture destructor can delete every renderer made during the test.
    g_liveRenderers.push_back(this);
}
TextRenderer::~TextRenderer() = default;
void TextRenderer::renderText(const std::string& text, float x, float y, float scale,
                              const glm::vec3& color)
{
    // The pen-position overload, recorded as not anchored.
    g_drawn.push_back({text, false, -1, 0.0f, {x, y}, scale, color});
}
void TextRenderer::renderText(const std::string& text, int anchor, float margin, float scale,
                              const glm::vec3& color)
{
    g_drawn.push_back({text, true, anchor, margin, {0.0f, 0.0f}, scale, color});
}
glm::vec3 TextRenderer::measureText(const std::string&, float) const
{
    // Always zero. The tests check only the anchors, margins and pen positions that are passed in,
    // not any layout derived from text size.
    return glm::vec3(0.0f);
}
void TextRenderer::destroy() {}

// ---- stand-in window ---------------------------------------------------------
extern "C" {
void glfwSetWindowTitle(GLFWwindow* window, const char* title)
{
    reinterpret_cast<StandInWindow*>(window)->title = title;
}
void glfwSetInputMode(GLFWwindow* window, int mode, int value)
{
    // Only the cursor mode is recorded. Other modes leave cursor at UNTOUCHED_CURSOR.
    if (mode == GLFW_CURSOR)
        reinterpret_cast<StandInWindow*>(window)->cursor = value;
}
int glfwGetKey(GLFWwindow* window, int key)
{
    const auto& keys = reinterpret_cast<StandInWindow*>(window)->keys;
    const auto found = keys.find(key);
    // Keys the test never set report GLFW_RELEASE.
    return found == keys.end() ? GLFW_RELEASE : found->second;
}
}

// Reaches the scene's fruit numbers without going through the random placement.
class ForrestTestAccess {
public:
    // Writes the remaining strawberry and blueberry counts directly, without placing any fruit.
    static void setCounts(Forrest& f, int strawberries, int blueberries)
    {
        f.strawberryCount = strawberries;
        f.blueberryCount = blueberries;
    }
    static int fruitCount(const Forrest& f) { return f.fruitCount; }
    // Changes the per-level fruit number without touching the placed fruit or the remaining
    // counts.
    static void setFruitCountOnly(Forrest& f, int count) { f.fruitCount = count; }
};

namespace {

const glm::vec3 GREY(0.8f, 0.8f, 0.8f);
const glm::vec3 YELLOW(1.0f, 1.0f, 0.0f);
const std::string MENU_TITLE = "PRESS ENTER TO START   |   VYK 2024";
const std::string LOST_TITLE = "PRESS ENTER TO RESTART  |   VYK 2024";
const std::string HINT = "Press F to toggle fullscreen";
// The expected menu frame: the hint first, then the three level lines.
const std::vector<std::string> MENU_TEXTS = {HINT, "Press 1 for level easy",
                                             "Press 2 for level middle", "Press 3 for level hard"};

// Only the strings, so a whole frame can be compared with one EXPECT_EQ.
std::vector<std::string> drawnTexts()
{
    std::vector<std::string> texts;
    for (const DrawnText& d : g_drawn)
        texts.push_back(d.text);
    return texts;
}

class WinLoseStateTest : public ::testing::Test {
protected:
    // pickup is declared after physics and forrest, so both exist when it is built. Reordering the
    // members would hand it unconstructed objects.
    WinLoseStateTest() : pickup(forrest, &physics)
    {
        forrest.setForrestPhysics(&pickup);
        // Cleared before setWindow, so g_made then holds only this fixture's overlay renderer.
        g_made.clear();
        // The root yields the font path "/game/root/assets/fonts/font2.ttf". The fractional sizes
        // test the conversion: 800.9 becomes 800 and 600.2 becomes 600.
        state.setWindow(WINDOW, 800.9f, 600.2f, "/game/root");
        state.setForrest(&forrest);
        // The H detector outlives every state object: start each test released.
        g_window = StandInWindow();
        // Warm-up. One playing frame with time and fruit left stays playing and lets the H
        // detector see H released. The following menu frame uses up the menu's once-per-stay time
        // reset, so each test starts in the menu at the default time.
        state.setPlaying();
        state.setTime(1.0f);
        ForrestTestAccess::setCounts(forrest, 1, 1);
        state.render();
        state.setMenu();
        state.render();
        // Drops the title, cursor and texts the warm-up frames recorded.
        resetWindow();
    }

    // One frame, with a fresh record of texts.
    void frame()
    {
        g_drawn.clear();
        state.render();
    }

    static void resetWindow()
    {
        g_window.title = UNTOUCHED_TITLE;
        g_window.cursor = UNTOUCHED_CURSOR;
        g_window.keys.clear();
        g_drawn.clear();
    }

    // The body runs before the members are destroyed. This way the world objects are removed while
    // physics is still alive, and every renderer made during the test, including the state's
    // overlay, is freed.
    ~WinLoseStateTest() override
    {
        for (TextRenderer* renderer : g_liveRenderers)
            delete renderer;
        g_liveRenderers.clear();
        deleteWorldObjects(physics);
    }

    BulletPhysics physics;
    Forrest forrest;
    ForrestPhysics pickup;
    WinLoseState state;
};

TEST(GameStateGlobal, StartsInTheMenuWithTheDefaultTime)
{
    EXPECT_TRUE(gState.isMenu());
    EXPECT_FALSE(gState.isPlaying() || gState.isWon() || gState.isLost());
    // 900 seconds is the default round time that the menu also restores.
    EXPECT_FLOAT_EQ(gState.getTime(), 900.0f);
}

TEST_F(WinLoseStateTest, SetWindowMakesTheOverlayRendererFromTheAssetRoot)
{
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].fontPath, "/game/root/assets/fonts/font2.ttf");
    // The float size 800.9 given to setWindow arrives truncated, not rounded.
    EXPECT_EQ(g_made[0].width, 800);
    EXPECT_EQ(g_made[0].height, 600);
    EXPECT_EQ(g_made[0].fontSize, 48);
}

TEST_F(WinLoseStateTest, AccessorsAndTransitions)
{
    // hasTimeLeft needs strictly positive time: 0.001 counts, while 0 and -0.5 do not. getTime
    // still returns the value exactly as set, negative included.
    state.setTime(0.001f);
    EXPECT_TRUE(state.hasTimeLeft());
    for (const float noTime : {0.0f, -0.5f}) {
        state.setTime(noTime);
        EXPECT_FALSE(state.hasTimeLeft()) << noTime;
        EXPECT_FLOAT_EQ(state.getTime(), noTime);
    }
    // The four states are mutually exclusive: each setter clears the other three.
    state.setPlaying();
    EXPECT_TRUE(state.isPlaying() && !state.isWon() && !state.isLost() && !state.isMenu());
    state.setWon();
    EXPECT_TRUE(state.isWon() && !state.isPlaying() && !state.isLost() && !state.isMenu());
    state.setLost();
    EXPECT_TRUE(state.isLost() && !state.isPlaying() && !state.isWon() && !state.isMenu());
    state.setMenu();
    EXPECT_TRUE(state.isMenu() && !state.isPlaying() && !state.isWon() && !state.isLost());
}

// What one render does, from a given state, time and fruit counts.
struct FrameCase {
    const char* name;
    // The state set just before the frame.
    GameState before;
    float time;
    int strawberries;
    int blueberries;
    // Expected state and time after that single render.
    GameState after;
    float timeAfter;
    std::string title;  // UNTOUCHED_TITLE: render leaves the title alone
    int cursor;         // UNTOUCHED_CURSOR: render leaves the cursor alone
    // Expected texts, in draw order.
    std::vector<std::string> texts;
};

TEST_F(WinLoseStateTest, RenderDecidesTheLevelAndDrawsTheOverlay)
{
    // These cases trace the render rules. The time shown is rounded (299.6 shows 300, 0.4 shows
    // 0). Time at or below zero while playing gives LOST, with time clamped to 0 (-0.25 becomes
    // 0), and this check wins over an empty forest. Both counts at zero with time left gives WON
    // and leaves the title alone. Only frames that start in PLAYING disable the cursor. Every LOST
    // frame writes the lost title.
    const FrameCase cases[] = {
        {"level 2 starts", PLAYING, 300.0f, 7, 7, PLAYING, 300.0f, "TIME: 300   |   VYK 2024",
         GLFW_CURSOR_DISABLED, {HINT, "Time: 300", "Strawberries: 7", "Blueberries: 7"}},
        {"time rounds to the nearest second", PLAYING, 299.6f, 3, 1, PLAYING, 299.6f,
         "TIME: 300   |   VYK 2024", GLFW_CURSOR_DISABLED,
         {HINT, "Time: 300", "Strawberries: 3", "Blueberries: 1"}},
        {"under half a second left", PLAYING, 0.4f, 2, 5, PLAYING, 0.4f, "TIME: 0   |   VYK 2024",
         GLFW_CURSOR_DISABLED, {HINT, "Time: 0", "Strawberries: 2", "Blueberries: 5"}},
        {"strawberries collected, blueberries left", PLAYING, 50.0f, 0, 4, PLAYING, 50.0f,
         "TIME: 50   |   VYK 2024", GLFW_CURSOR_DISABLED,
         {HINT, "Time: 50", "Strawberries: 0", "Blueberries: 4"}},
        {"blueberries collected, strawberries left", PLAYING, 50.0f, 4, 0, PLAYING, 50.0f,
         "TIME: 50   |   VYK 2024", GLFW_CURSOR_DISABLED,
         {HINT, "Time: 50", "Strawberries: 4", "Blueberries: 0"}},
        {"time runs out", PLAYING, 0.0f, 3, 3, LOST, 0.0f, LOST_TITLE, GLFW_CURSOR_DISABLED,
         {HINT, "YOU LOST!", "Press enter for menu"}},
        {"time overran", PLAYING, -0.25f, 3, 3, LOST, 0.0f, LOST_TITLE, GLFW_CURSOR_DISABLED,
         {HINT, "YOU LOST!", "Press enter for menu"}},
        {"last fruit collected", PLAYING, 42.0f, 0, 0, WON, 42.0f, UNTOUCHED_TITLE,
         GLFW_CURSOR_DISABLED, {HINT, "YOU WON!", "Press enter for menu"}},
        {"both at once is a loss", PLAYING, 0.0f, 0, 0, LOST, 0.0f, LOST_TITLE,
         GLFW_CURSOR_DISABLED, {HINT, "YOU LOST!", "Press enter for menu"}},
        {"lost stays lost", LOST, 0.0f, 3, 3, LOST, 0.0f, LOST_TITLE, UNTOUCHED_CURSOR,
         {HINT, "YOU LOST!", "Press enter for menu"}},
        {"won (P held in the menu)", WON, 900.0f, 0, 0, WON, 900.0f, UNTOUCHED_TITLE,
         UNTOUCHED_CURSOR, {HINT, "YOU WON!", "Press enter for menu"}},
        {"won with fruit left (P held while playing)", WON, 10.0f, 4, 4, WON, 10.0f,
         UNTOUCHED_TITLE, UNTOUCHED_CURSOR, {HINT, "YOU WON!", "Press enter for menu"}},
        {"lost with time left (L held)", LOST, 10.0f, 4, 4, LOST, 10.0f, LOST_TITLE,
         UNTOUCHED_CURSOR, {HINT, "YOU LOST!", "Press enter for menu"}},
        {"menu", MENU, 900.0f, 0, 0, MENU, 900.0f, MENU_TITLE, GLFW_CURSOR_NORMAL, MENU_TEXTS},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Time and counts are set first: the setters only change the state and do not render.
        state.setTime(c.time);
        ForrestTestAccess::setCounts(forrest, c.strawberries, c.blueberries);
        switch (c.before) {
        case PLAYING: state.setPlaying(); break;
        case WON: state.setWon(); break;
        case LOST: state.setLost(); break;
        case MENU: state.setMenu(); break;
        }
        // Cleared after the setters, so the record holds only what the one render did.
        resetWindow();
        frame();

        EXPECT_EQ(state.isPlaying(), c.after == PLAYING);
        EXPECT_EQ(state.isWon(), c.after == WON);
        EXPECT_EQ(state.isLost(), c.after == LOST);
        EXPECT_EQ(state.isMenu(), c.after == MENU);
        EXPECT_FLOAT_EQ(state.getTime(), c.timeAfter);
        EXPECT_EQ(g_window.title, c.title);
        EXPECT_EQ(g_window.cursor, c.cursor);
        EXPECT_EQ(drawnTexts(), c.texts);
    }
}

TEST_F(WinLoseStateTest, EveryTextHasItsPlaceScaleAndColour)
{
    // Checks an anchored text. The pen field is not compared because anchored draws do not use it.
    auto expectText = [](const DrawnText& d, int anchor, float margin, float scale,
                         const glm::vec3& colour) {
        SCOPED_TRACE(d.text);
        EXPECT_TRUE(d.anchored);
        EXPECT_EQ(d.anchor, anchor);
        EXPECT_FLOAT_EQ(d.margin, margin);
        EXPECT_FLOAT_EQ(d.scale, scale);
        EXPECT_EQ(d.colour, colour);
    };

    state.setMenu();
    frame();
    ASSERT_EQ(g_drawn.size(), 4u);
    // The fullscreen hint sits at bottom centre in every state, grey at scale 0.5.
    expectText(g_drawn[0], ANCHOR_BOTTOM_CENTER, 0.0f, 0.5f, GREY);
    // Menu lines are drawn by pen position at x = 300, stepping down 50 units per line.
    const float menuY[3] = {400.0f, 350.0f, 300.0f};
    for (int i = 0; i < 3; ++i) {
        const DrawnText& d = g_drawn[1 + i];
        EXPECT_FALSE(d.anchored) << d.text;
        EXPECT_EQ(d.pen, glm::vec2(300.0f, menuY[i])) << d.text;
        EXPECT_FLOAT_EQ(d.scale, 0.5f) << d.text;
        EXPECT_EQ(d.colour, GREY) << d.text;
    }

    state.setPlaying();
    state.setTime(120.0f);
    ForrestTestAccess::setCounts(forrest, 5, 6);
    frame();
    ASSERT_EQ(g_drawn.size(), 4u);
    // The time sits at top right. The two fruit counts share the top-left anchor and are stacked
    // by margin: 10 for strawberries, 30 for blueberries.
    expectText(g_drawn[1], ANCHOR_TOP_RIGHT, 10.0f, 0.7f, YELLOW);
    expectText(g_drawn[2], ANCHOR_TOP_LEFT, 10.0f, 0.4f, YELLOW);
    expectText(g_drawn[3], ANCHOR_TOP_LEFT, 30.0f, 0.4f, YELLOW);

    state.setLost();
    frame();
    ASSERT_EQ(g_drawn.size(), 3u);
    expectText(g_drawn[0], ANCHOR_BOTTOM_CENTER, 0.0f, 0.5f, GREY);
    // The lost headline is red-tinted and the won headline green-tinted, both centred at full
    // scale, with the menu prompt below centre.
    expectText(g_drawn[1], ANCHOR_CENTER, 0.0f, 1.0f, glm::vec3(1.0f, 0.2f, 0.2f));
    expectText(g_drawn[2], ANCHOR_BELOW_CENTER, 0.0f, 0.5f, GREY);

    state.setWon();
    frame();
    ASSERT_EQ(g_drawn.size(), 3u);
    expectText(g_drawn[1], ANCHOR_CENTER, 0.0f, 1.0f, glm::vec3(0.2f, 1.0f, 0.2f));
    expectText(g_drawn[2], ANCHOR_BELOW_CENTER, 0.0f, 0.5f, GREY);
}

TEST_F(WinLoseStateTest, MenuRestoresTheDefaultTimeOncePerStay)
{
    // The fixture's set-up already stayed in the menu for one frame.
    state.setTime(123.0f);
    // Still in the same menu stay, so 123 survives.
    frame();
    EXPECT_FLOAT_EQ(state.getTime(), 123.0f) << "the reset happened on the first menu frame";

    // Leaving the menu re-arms the reset. Counts of 5 and time 200 keep the playing frame in
    // PLAYING, and time 77 only feeds the lost frame.
    state.setPlaying();
    state.setTime(200.0f);
    ForrestTestAccess::setCounts(forrest, 5, 5);
    frame();
    state.setTime(77.0f);
    state.setLost();
    frame();
    state.setMenu();
    frame();
    // The first frame of the new menu stay restored 900.
    EXPECT_FLOAT_EQ(state.getTime(), 900.0f);
    state.setTime(5.0f);
    frame();
    // Later frames of the same stay keep whatever time was set.
    EXPECT_FLOAT_EQ(state.getTime(), 5.0f);
}

TEST_F(WinLoseStateTest, HKeyTogglesTheHeadsUpTextsOncePerPress)
{
    state.setPlaying();
    state.setTime(100.0f);
    ForrestTestAccess::setCounts(forrest, 2, 2);
    const std::vector<std::string> withHud = {HINT, "Time: 100", "Strawberries: 2",
                                              "Blueberries: 2"};
    // With the heads-up texts hidden, only the fullscreen hint remains.
    const std::vector<std::string> withoutHud = {HINT};

    frame();
    EXPECT_EQ(drawnTexts(), withHud);
    g_window.keys[GLFW_KEY_H] = GLFW_PRESS;
    // Holding H toggles once, on the press. The next four held frames keep the texts hidden.
    for (int held = 0; held < 5; ++held) {
        frame();
        EXPECT_EQ(drawnTexts(), withoutHud) << "frame " << held << " with H held";
    }
    g_window.keys[GLFW_KEY_H] = GLFW_RELEASE;
    frame();
    EXPECT_EQ(drawnTexts(), withoutHud);
    g_window.keys[GLFW_KEY_H] = GLFW_PRESS;
    // A fresh press after the release toggles the texts back on.
    frame();
    EXPECT_EQ(drawnTexts(), withHud);
    frame();
    EXPECT_EQ(drawnTexts(), withHud);

    // Outside a level H is not looked at: a release in the menu does not reset
    // the detector, so H still held when the next level starts toggles nothing.
    state.setMenu();
    g_window.keys[GLFW_KEY_H] = GLFW_RELEASE;
    frame();
    g_window.keys[GLFW_KEY_H] = GLFW_PRESS;
    // H held and released in the menu and in WON is never read.
    frame();
    state.setWon();
    frame();
    state.setPlaying();
    state.setTime(100.0f);  // the menu restored its default time
    // The detector last saw H pressed during the level, so the held H gives no new press and the
    // texts stay shown.
    frame();
    EXPECT_EQ(drawnTexts(), withHud);
}

TEST_F(WinLoseStateTest, LevelsSetTheSceneFruitCount)
{
    struct LevelCase {
        int level;
        int fruitBefore;
        int fruitAfter;
    };
    // Levels 1, 2 and 3 set 5, 7 and 10 fruit. Levels 0 and 4 keep the previous number, e.g. level
    // 0 after 7 stays at 7.
    const LevelCase cases[] = {{1, 7, 5}, {2, 0, 7}, {3, 5, 10}, {0, 7, 7}, {4, 5, 5}};
    for (const LevelCase& c : cases) {
        ForrestTestAccess::setFruitCountOnly(forrest, c.fruitBefore);
        // Each level also starts a new round in the scene with the resulting fruit number per
        // kind, so both remaining counts and both matrix lists match it.
        state.setLevel(c.level);
        EXPECT_EQ(ForrestTestAccess::fruitCount(forrest), c.fruitAfter) << "level " << c.level;
        // The scene's new round placed a fresh set of both kinds.
        EXPECT_EQ(forrest.getStrawberryCount(), c.fruitAfter) << "level " << c.level;
        EXPECT_EQ(forrest.getBlueberryCount(), c.fruitAfter) << "level " << c.level;
        EXPECT_EQ(forrest.getStrawberryMatrices().size(), size_t(c.fruitAfter));
        EXPECT_EQ(forrest.getBlueberryMatrices().size(), size_t(c.fruitAfter));
    }
}

TEST_F(WinLoseStateTest, LevelWithoutFruitCountChangesNothing)
{
    ForrestTestAccess::setFruitCountOnly(forrest, 0);
    ForrestTestAccess::setCounts(forrest, 3, 4);
    // With a fruit number of 0 and level 0, nothing is placed. The counts of 3 and 4 set just
    // before stay as they were.
    state.setLevel(0);
    EXPECT_EQ(ForrestTestAccess::fruitCount(forrest), 0);
    EXPECT_EQ(forrest.getStrawberryCount(), 3);
    EXPECT_EQ(forrest.getBlueberryCount(), 4);
    EXPECT_TRUE(forrest.getStrawberryMatrices().empty());
    EXPECT_TRUE(forrest.getBlueberryMatrices().empty());
    // setLevel does not change the game state.
    EXPECT_TRUE(state.isMenu()) << "a level is prepared, not started";
}

}  // namespace
