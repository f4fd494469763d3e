/*
 * Drives the game's rounds from one global object. The setters record the window, scene, level,
 * time and state. render, run once per frame, turns the state into a cursor mode, a window title
 * and overlay text. render decides a win or a loss itself before drawing anything. The countdown
 * is reset only on entering the menu, tracked by menuTimeReset, and the H key toggles the heads-up
 * texts only during play.
 */
#include "WinLoseState.h"

// GLEW must come before anything that pulls in the system's GL header.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/vec3.hpp>

#include "Forrest.h"
#include "Position.h"
#include "TextRenderer.h"

#include <cstdio>

// Built during static initialisation; it creates no GL objects until setWindow runs.
WinLoseState gState;

namespace {

// Seconds restored whenever the menu is entered.
constexpr float DEFAULT_TIME = 900.0f;

// Fruits of each kind per level; other levels keep the scene's count.
constexpr int EASY_FRUIT = 5;
constexpr int MIDDLE_FRUIT = 7;
constexpr int HARD_FRUIT = 10;

constexpr const char* FONT_FILE = "assets/fonts/font2.ttf";
constexpr int FONT_PIXELS = 48;

constexpr const char* MENU_TITLE = "PRESS ENTER TO START   |   VYK 2024";
constexpr const char* PLAYING_TITLE_FORMAT = "TIME: %.0f   |   VYK 2024";
// Room for the formatted title; snprintf cuts off anything longer.
constexpr size_t PLAYING_TITLE_SIZE = 64;
// Two blanks before the bar, where the other titles have three.
constexpr const char* LOST_TITLE = "PRESS ENTER TO RESTART  |   VYK 2024";

const glm::vec3 HINT_COLOUR(0.8f, 0.8f, 0.8f);
const glm::vec3 LOST_COLOUR(1.0f, 0.2f, 0.2f);
const glm::vec3 WON_COLOUR(0.2f, 1.0f, 0.2f);
const glm::vec3 HUD_COLOUR(1.0f, 1.0f, 0.0f);

constexpr float HINT_SCALE = 0.5f;
constexpr float RESULT_SCALE = 1.0f;
constexpr float HUD_TIME_SCALE = 0.7f;
constexpr float HUD_COUNT_SCALE = 0.4f;
constexpr float NO_MARGIN = 0.0f;
constexpr float HUD_MARGIN = 10.0f;
// The blueberry line sits below the strawberry line.
constexpr float HUD_SECOND_LINE_MARGIN = 30.0f;
// Holds each heads-up line with its number; snprintf truncates anything beyond this size.
constexpr size_t HUD_TEXT_SIZE = 32;

// Pen positions of the menu lines, in window pixels.
constexpr float MENU_X = 300.0f;
constexpr float MENU_EASY_Y = 400.0f;
constexpr float MENU_MIDDLE_Y = 350.0f;
constexpr float MENU_HARD_Y = 300.0f;

// Edge detector of the H key: the heads-up texts toggle once per press, not
// once per frame while the key is held.
bool hKeyWasPressed = false;

}  // namespace

// Starts in the menu with menuTimeReset false, so the first render sets time to defaultTime.
WinLoseState::WinLoseState()
    : defaultTime(DEFAULT_TIME), time(DEFAULT_TIME), level(0), state(MENU), window(nullptr),
      textRenderer(nullptr), forrest(nullptr), menuTimeReset(false), showHud(true)
{
}

WinLoseState::~WinLoseState() = default;

void WinLoseState::setWindow(GLFWwindow* newWindow, float width, float height,
                             const std::filesystem::path& assetRoot)
{
    fontPath = assetRoot / FONT_FILE;
    window = newWindow;
    // Needs a current GL context here, because the renderer's constructor uploads glyph textures
    // and builds its shader.
    textRenderer = new TextRenderer(fontPath.string(), static_cast<int>(width),
                                    static_cast<int>(height), FONT_PIXELS);
}

void WinLoseState::setForrest(Forrest* scene)
{
    forrest = scene;
}

void WinLoseState::setLevel(int newLevel)
{
    level = newLevel;
    prepareLevel();
}

void WinLoseState::prepareLevel()
{
    switch (level) {
    case 1:
        forrest->setFruitCount(EASY_FRUIT);
        break;
    case 2:
        forrest->setFruitCount(MIDDLE_FRUIT);
        break;
    case 3:
        forrest->setFruitCount(HARD_FRUIT);
        break;
    default:
        break;
    }
    forrest->newRound();
}

void WinLoseState::setTime(float newTime)
{
    time = newTime;
}

float WinLoseState::getTime() const
{
    return time;
}

bool WinLoseState::hasTimeLeft() const
{
    // A time of exactly 0 counts as no time left, which render turns into a loss.
    return time > 0.0f;
}

bool WinLoseState::isPlaying() const
{
    return state == PLAYING;
}

bool WinLoseState::isWon() const
{
    return state == WON;
}

bool WinLoseState::isLost() const
{
    return state == LOST;
}

bool WinLoseState::isMenu() const
{
    return state == MENU;
}

void WinLoseState::setPlaying()
{
    state = PLAYING;
}

void WinLoseState::setWon()
{
    state = WON;
}

void WinLoseState::setLost()
{
    state = LOST;
}

void WinLoseState::setMenu()
{
    state = MENU;
}

void WinLoseState::render()
{
    textRenderer->renderText("Press F to toggle fullscreen", ANCHOR_BOTTOM_CENTER, NO_MARGIN,
                             HINT_SCALE, HINT_COLOUR);

    // Decide the level first, so that its result shows in this very frame. The
    // time runs out before the fruit count: both in one frame is a loss.
    if (state == PLAYING) {
        // Set on every playing frame, not only when the state changes.
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
        if (!hasTimeLeft()) {
            // Clamps a negative countdown to 0, so the title and the heads-up text never show a
            // negative time.
            time = 0.0f;
            state = LOST;
        } else if (forrest->getBlueberryCount() == 0 && forrest->getStrawberryCount() == 0) {
            state = WON;
        }
    }

    if (state == MENU) {
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        // Resets once per menu visit. The flag stays true while in the menu and is cleared by the
        // first frame in any other state, so a setTime call during the menu is kept.
        if (!menuTimeReset) {
            time = defaultTime;
            menuTimeReset = true;
        }
        glfwSetWindowTitle(window, MENU_TITLE);
    } else {
        menuTimeReset = false;
        if (state == PLAYING) {
            char title[PLAYING_TITLE_SIZE];
            // Example: 899.6 seconds shows as TIME: 900, because %.0f rounds.
            std::snprintf(title, sizeof(title), PLAYING_TITLE_FORMAT, static_cast<double>(time));
            glfwSetWindowTitle(window, title);
        } else if (state == LOST) {
            textRenderer->renderText("YOU LOST!", ANCHOR_CENTER, NO_MARGIN, RESULT_SCALE,
                                     LOST_COLOUR);
            textRenderer->renderText("Press enter for menu", ANCHOR_BELOW_CENTER, NO_MARGIN,
                                     HINT_SCALE, HINT_COLOUR);
            glfwSetWindowTitle(window, LOST_TITLE);
        }
        // WON keeps the title of the last played frame.
    }

    // The menu returns before the H key is read, so the heads-up toggle and texts exist only in
    // play.
    if (state == MENU) {
        textRenderer->renderText("Press 1 for level easy", MENU_X, MENU_EASY_Y, HINT_SCALE,
                                 HINT_COLOUR);
        textRenderer->renderText("Press 2 for level middle", MENU_X, MENU_MIDDLE_Y, HINT_SCALE,
                                 HINT_COLOUR);
        textRenderer->renderText("Press 3 for level hard", MENU_X, MENU_HARD_Y, HINT_SCALE,
                                 HINT_COLOUR);
        return;
    }
    // LOST already drew its texts above; only WON draws here, and both end the frame's overlay.
    if (state != PLAYING) {
        if (state == WON) {
            textRenderer->renderText("YOU WON!", ANCHOR_CENTER, NO_MARGIN, RESULT_SCALE,
                                     WON_COLOUR);
            textRenderer->renderText("Press enter for menu", ANCHOR_BELOW_CENTER, NO_MARGIN,
                                     HINT_SCALE, HINT_COLOUR);
        }
        return;
    }

    // The edge flag changes only in playing frames, so a release that happens outside play is
    // noticed at the next playing frame.
    if (glfwGetKey(window, GLFW_KEY_H) != GLFW_PRESS) {
        hKeyWasPressed = false;
    } else if (!hKeyWasPressed) {
        showHud = !showHud;
        hKeyWasPressed = true;
    }

    if (showHud) {
        char line[HUD_TEXT_SIZE];
        std::snprintf(line, sizeof(line), "Time: %.0f", static_cast<double>(time));
        textRenderer->renderText(line, ANCHOR_TOP_RIGHT, HUD_MARGIN, HUD_TIME_SCALE, HUD_COLOUR);
        std::snprintf(line, sizeof(line), "Strawberries: %d", forrest->getStrawberryCount());
        textRenderer->renderText(line, ANCHOR_TOP_LEFT, HUD_MARGIN, HUD_COUNT_SCALE, HUD_COLOUR);
        std::snprintf(line, sizeof(line), "Blueberries: %d", forrest->getBlueberryCount());
        textRenderer->renderText(line, ANCHOR_TOP_LEFT, HUD_SECOND_LINE_MARGIN, HUD_COUNT_SCALE,
                                 HUD_COLOUR);
    }
}
