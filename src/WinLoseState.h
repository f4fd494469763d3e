#pragma once
// The game's state machine and its text overlay.
//
// One instance, the global gState, holds the state (menu, playing, won, lost),
// the selected level and the countdown. Once per frame, after the scene and
// the bloom stage are drawn, render() decides a win or a loss, switches the
// mouse cursor, sets the window title and draws the menu, result and heads-up
// texts.
//
// Contracts:
//  - setWindow and setForrest must have run before render, setLevel or
//    prepareLevel are called.
//  - setWindow creates the overlay's text renderer (the font
//    "assets/fonts/font2.ttf" below the asset root, 48 pixels, the window size
//    of that moment); it is never deleted and lives until the process ends.
//  - The window and the scene are not owned.
//  - The transitions themselves do nothing but set the state: the consequences
//    (cursor, title, menu time reset) follow at the next render, which acts on
//    a change it makes itself within the same call.

#include <filesystem>

struct GLFWwindow;
class Forrest;
class TextRenderer;

enum GameState : int {
    PLAYING = 0,  // a level runs: countdown, physics, movement, pickup, heads-up texts
    WON = 1,      // every fruit of the level was collected
    LOST = 2,     // the countdown reached 0
    MENU = 3,     // the level choice; the state at start-up
};

class WinLoseState {
public:
    WinLoseState();
    ~WinLoseState();
    WinLoseState(const WinLoseState&) = delete;
    WinLoseState& operator=(const WinLoseState&) = delete;

    // Stores the window and creates the text renderer for a screen of `width`
    // by `height` pixels (fractions dropped) with the font below `assetRoot`.
    void setWindow(GLFWwindow* window, float width, float height,
                   const std::filesystem::path& assetRoot);
    void setForrest(Forrest* forrest);

    // Stores the level and prepares it (prepareLevel).
    void setLevel(int level);
    // Levels 1, 2 and 3 set the scene's fruit count to 5, 7 and 10; any other
    // level keeps the count. Then every level starts the scene's new round.
    void prepareLevel();

    void setTime(float time);
    float getTime() const;
    // True while the countdown is above 0.
    bool hasTimeLeft() const;

    bool isPlaying() const;
    bool isWon() const;
    bool isLost() const;
    bool isMenu() const;
    void setPlaying();
    void setWon();
    void setLost();
    void setMenu();

    // The per-frame overlay, in every state.
    void render();

private:
    float defaultTime;
    float time;
    int level;
    GameState state;
    GLFWwindow* window;
    TextRenderer* textRenderer;
    Forrest* forrest;
    std::filesystem::path fontPath;
    bool menuTimeReset;
    bool showHud;
};

// The one game state of the run, defined with the class. The entry and its
// callbacks use it through this header; nothing else may define it.
extern WinLoseState gState;
