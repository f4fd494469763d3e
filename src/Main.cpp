// Program entry: start-up, the frame loop and shutdown of the forest game.
//
// The shell owns the window, the GL context, the settings, the clock and the
// frame loop; the game itself (GameFrame) plugs in through six steps that run
// at fixed places:
//   createPhysicsWorld   after the command line, before the settings files
//   attachToWindow       after the input callbacks are registered
//   assemble             after the initial GL state is set
//   runFrame             every frame, after the event poll
//   drawOverlay          every frame, after the fullscreen key
//   release              once after the loop, while the context still exists
//
// Start-up failures of the window library, the window (a size the window
// system or the GL cannot hold included), the GL loader or the framework
// print "ERROR: " and the reason on standard output, wait for one character
// on standard input and return 1. A missing overlay font ends the process at
// once with exit code 1. A headless run whose screenshot was not written says
// so with an "ERROR: " line and returns 1 after the usual shutdown.

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>

#include "DebugDrawer.h"
#include "DebugOutput.h"
#include "Framework.h"
#include "GameCamera.h"
#include "GameFrame.h"
#include "INIReader.h"
#include "Utils.h"

namespace fs = std::filesystem;

static const char* WELCOME_MSG = ":::::: WELCOME TO VYK 2024 ::::::";
static const char* WINDOW_TITLE = "VYK 2024";

static const char* WINDOW_SETTINGS_FILE = "assets/settings/window.ini";
static const char* CAMERA_SETTINGS_FILE = "assets/settings/camera_front.ini";
static const char* RENDERER_SETTINGS_FILE = "assets/settings/renderer_standard.ini";
static const char* ASSET_FOLDER_NAME = "assets";
static const char* FONT_FILE = "assets/fonts/font2.ttf";
static const char* SCREENSHOT_NAME = "screenshot";

static const int DEFAULT_WINDOW_WIDTH = 800;
static const int DEFAULT_WINDOW_HEIGHT = 800;
static const int DEFAULT_REFRESH_RATE = 60;

// X11 carries a window's width and height in 16 bits. A larger size reaches
// the X server cut to its low 16 bits, which ends the process inside the X
// library or leaves a window of another size, so the shell refuses it first.
static const int LARGEST_WINDOW_SIDE = 65535;

static const int GL_VERSION_MAJOR = 4;
static const int GL_VERSION_MINOR = 1;
static const int MSAA_SAMPLES = 4;

// Leaving fullscreen always gives this window, whatever the settings said.
static const int WINDOWED_X = 100;
static const int WINDOWED_Y = 100;
static const int WINDOWED_WIDTH = 800;
static const int WINDOWED_HEIGHT = 800;

static const GLfloat CLEAR_COLOR[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// Framebuffer size in pixels: from the window settings at start-up, then
// whatever the framebuffer-size callback or the fullscreen key last saw. The
// game takes its aspect ratio from it; the headless screenshot its size.
static int window_width = DEFAULT_WINDOW_WIDTH;
static int window_height = DEFAULT_WINDOW_HEIGHT;

// Display switches, from the renderer settings; the input keys toggle them.
static bool _wireframe = false;
static bool _culling = false;
static bool _draw_normals = false;
static bool _draw_texcoords = false;

// Edge detector of the fullscreen key, so that holding F switches only once.
static bool fKeyWasPressed = false;

// ---------------------------------------------------------------------------
// The game
// ---------------------------------------------------------------------------

// The game's physics world, scene, player and rendering components, and the
// sequence of one frame; it lives for the whole run.
static GameFrame game;

// The window library's clock, the only clock of the game.
static float clockSeconds()
{
    return static_cast<float>(glfwGetTime());
}

// ---------------------------------------------------------------------------
// Window-library callbacks
// ---------------------------------------------------------------------------

static void glfw_error_callback(int error, const char* description)
{
    std::cout << "GLFW error " << error << ": " << description << std::endl;
}

static void framebuffer_size_callback(GLFWwindow* /*window*/, int width, int height)
{
    glViewport(0, 0, width, height);
    window_width = width;
    window_height = height;
}

static void key_callback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    // Keys act when they are let go, so a held key never repeats its action.
    if (action != GLFW_RELEASE) {
        return;
    }
    switch (key) {
    // 1, 2 or 3 in the menu starts that level.
    case GLFW_KEY_1:
        game.startLevel(1);
        break;
    case GLFW_KEY_2:
        game.startLevel(2);
        break;
    case GLFW_KEY_3:
        game.startLevel(3);
        break;
    case GLFW_KEY_N:
        _draw_normals = !_draw_normals;
        break;
    case GLFW_KEY_T:
        _draw_texcoords = !_draw_texcoords;
        break;
    case GLFW_KEY_ESCAPE:
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        break;
    case GLFW_KEY_ENTER:
        game.returnToMenu();
        break;
    case GLFW_KEY_F1:
        _wireframe = !_wireframe;
        glPolygonMode(GL_FRONT_AND_BACK, _wireframe ? GL_LINE : GL_FILL);
        break;
    case GLFW_KEY_F2:
        _culling = !_culling;
        if (_culling) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        break;
    case GLFW_KEY_F3:
        if (DebugDrawer* debugDrawer = game.getDebugDrawer()) {
            // Between the physics library's wireframe lines and none.
            debugDrawer->setDebugMode(debugDrawer->getDebugMode() == btIDebugDraw::DBG_NoDebug
                                          ? btIDebugDraw::DBG_DrawWireframe
                                          : btIDebugDraw::DBG_NoDebug);
        }
        break;
    default:
        break;
    }
}

// Mouse buttons have no effect in this game.
static void mouse_button_callback(GLFWwindow* /*window*/, int /*button*/, int /*action*/,
                                  int /*mods*/)
{
}

// The wheel zooms in every state.
static void scroll_callback(GLFWwindow* /*window*/, double /*xoffset*/, double yoffset)
{
    if (GameCamera* camera = game.getCamera()) {
        camera->ProcessMouseScroll(static_cast<float>(yoffset));
    }
}

// No cursor event seen yet: the first one only gives the starting point.
static bool firstMouse = true;
static double lastCX = 0.0;
static double lastCY = 0.0;

// Only the horizontal movement of the last event counts; the player's camera
// steering uses it once in the next played frame and clears it.
static void cursor_position_callback(GLFWwindow* /*window*/, double x, double y)
{
    if (firstMouse) {
        lastCX = x;
        lastCY = y;
        firstMouse = false;
        return;
    }
    game.getPlayer().g_mouseDeltaX = static_cast<float>(x - lastCX);
    lastCX = x;
    lastCY = y;
}

// ---------------------------------------------------------------------------
// Start-up and frame helpers
// ---------------------------------------------------------------------------

// The window library stops the process on a negative window size instead of
// reporting it, and a size beyond int would wrap to a negative one. Such a
// setting is taken as 0, which the window library refuses with an error of
// its own, so the start-up ends through its usual error path.
static int windowSizeSetting(long size)
{
    if (size < 0 || size > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(size);
}

// Why a width by height size cannot be used when either side is beyond
// `largest`, naming what the size is of and what sets the limit; empty when
// both sides fit.
static std::string oversizeReason(const std::string& what, int width, int height,
                                  const std::string& limit, int largest)
{
    if (width <= largest && height <= largest) {
        return "";
    }
    return what + " size " + std::to_string(width) + " x " + std::to_string(height) + " exceeds " +
           limit + " of " + std::to_string(largest) + " x " + std::to_string(largest);
}

// The largest side of a render target that the current GL can give. The bloom
// stage renders the scene into textures and a depth renderbuffer of the
// start-up framebuffer's size; beyond either limit it would draw nothing.
static int largestRenderTarget()
{
    GLint largestRenderbuffer = 0;
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestRenderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    return std::min(largestRenderbuffer, largestTexture);
}

// A start-up failure: the window library goes first, so that the message is
// the last thing on screen while the program waits for a key.
static int errorExit(const std::string& reason)
{
    glfwTerminate();
    std::cout << "ERROR: " << reason << std::endl;
    std::cin.get();
    return 1;
}

// The directory under which the game finds its models, sky faces and font:
// the program's own directory, or its parent when the program sits in a build
// folder next to "assets". Only one level up is tried. The program is the
// file that runs, as the framework's asset lookup sees it, so a link to the
// game or a start by name from PATH finds the same assets as a direct start;
// the path as typed (programPath) serves only when the system cannot tell.
// The path is normalised so that a program started as "./forest" from its
// build folder counts "build/." as the build folder itself, whose parent is
// the project.
static fs::path findAssetRoot(const char* programPath)
{
    std::error_code ec;
    fs::path program = vykReadExecutablePath();
    if (program.empty()) {
        program = fs::absolute(programPath != nullptr ? programPath : "", ec);
    }
    program = program.lexically_normal();
    fs::path root = program.parent_path();
    if (!fs::exists(fs::symlink_status(root / ASSET_FOLDER_NAME, ec))) {
        root = root.parent_path();
    }
    return root;
}

// Without the overlay font the game cannot show its menu; there is nothing
// to clean up that the end of the process would not clean up as well.
static void requireFont(const fs::path& assetRoot)
{
    const fs::path fontPath = assetRoot / FONT_FILE;
    std::error_code ec;
    if (!fs::exists(fontPath, ec)) {
        std::cerr << "Font not found at " << std::quoted(fontPath.string()) << "\n";
        std::exit(1);
    }
}

// F switches between fullscreen on the primary monitor and an 800 by 800
// window at (100, 100), once per press.
static void handleFullscreenKey(GLFWwindow* window, bool& fullscreen)
{
    if (glfwGetKey(window, GLFW_KEY_F) != GLFW_PRESS) {
        fKeyWasPressed = false;
        return;
    }
    if (fKeyWasPressed) {
        return;
    }
    if (!fullscreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        if (mode == nullptr) {
            // No monitor to go fullscreen on (the window library has already
            // reported why); stay windowed.
            fKeyWasPressed = true;
            return;
        }
        fullscreen = true;
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        fullscreen = false;
        glfwSetWindowMonitor(window, nullptr, WINDOWED_X, WINDOWED_Y, WINDOWED_WIDTH,
                             WINDOWED_HEIGHT, 0);
    }
    glfwGetFramebufferSize(window, &window_width, &window_height);
    glViewport(0, 0, window_width, window_height);
    fKeyWasPressed = true;
}

// ---------------------------------------------------------------------------

int main(int argc, char** argv)
{
    std::cout << WELCOME_MSG << std::endl;

    CMDLineArgs args;
    vykParseArgs(args, argc, argv);

    game.createPhysicsWorld();

    INIReader windowSettings(WINDOW_SETTINGS_FILE);
    window_width = windowSizeSetting(windowSettings.GetInteger("window", "width", DEFAULT_WINDOW_WIDTH));
    window_height = windowSizeSetting(windowSettings.GetInteger("window", "height", DEFAULT_WINDOW_HEIGHT));
    const int refreshRate = static_cast<int>(windowSettings.GetInteger("window", "refresh_rate", DEFAULT_REFRESH_RATE));
    bool fullscreen = windowSettings.GetBoolean("window", "fullscreen", false);
    const std::string title = windowSettings.Get("window", "title", WINDOW_TITLE);

    // Parsed for completeness of the set-up; the camera reads none of its keys.
    INIReader cameraSettings(args.init_camera ? args.init_camera_filename : CAMERA_SETTINGS_FILE);

    INIReader rendererSettings(args.init_renderer ? args.init_renderer_filename : RENDERER_SETTINGS_FILE);
    _wireframe = rendererSettings.GetBoolean("renderer", "wireframe", false);
    _culling = rendererSettings.GetBoolean("renderer", "backface_culling", false);
    _draw_normals = rendererSettings.GetBoolean("renderer", "normals", false);
    _draw_texcoords = rendererSettings.GetBoolean("renderer", "texcoords", false);
    const bool depthTest = rendererSettings.GetBoolean("renderer", "depthtest", true);

    glfwSetErrorCallback(glfw_error_callback);
    if (!glfwInit()) {
        return errorExit("Failed to init GLFW");
    }
    std::cout << "GLFW was initialized." << std::endl;

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, GL_VERSION_MAJOR);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, GL_VERSION_MINOR);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_REFRESH_RATE, refreshRate);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, MSAA_SAMPLES);

    const std::string windowTooLarge = oversizeReason("Window", window_width, window_height,
                                                      "the window system's largest window",
                                                      LARGEST_WINDOW_SIDE);
    if (!windowTooLarge.empty()) {
        return errorExit(windowTooLarge);
    }
    GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    GLFWwindow* window = glfwCreateWindow(window_width, window_height, title.c_str(), monitor, nullptr);
    if (window == nullptr) {
        return errorExit("Failed to create window");
    }
    glfwSetFramebufferSizeCallback(window, framebuffer_size_callback);

    glfwMakeContextCurrent(window);
    if (glfwRawMouseMotionSupported()) {
        glfwSetInputMode(window, GLFW_RAW_MOUSE_MOTION, GLFW_TRUE);
    }

    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);

    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK) {
        return errorExit(std::string("Failed to init GLEW: ") +
                         reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
    }
    std::cout << "GLEW was initialized." << std::endl;

    const std::string framebufferTooLarge =
        oversizeReason("Framebuffer", framebufferWidth, framebufferHeight,
                       "the GL's largest render target", largestRenderTarget());
    if (!framebufferTooLarge.empty()) {
        return errorExit(framebufferTooLarge);
    }

    // Debug output needs GL 4.3; a debug context already has it switched on.
    if (glDebugMessageCallback != nullptr) {
        glDebugMessageCallback(DebugCallbackDefault, nullptr);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    }

    if (!initFramework()) {
        return errorExit("Failed to init framework");
    }
    std::cout << "Framework was initialized." << std::endl;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const fs::path assetRoot = findAssetRoot(argc > 0 ? argv[0] : nullptr);
    requireFont(assetRoot);

    glfwSetKeyCallback(window, key_callback);
    glfwSetMouseButtonCallback(window, mouse_button_callback);
    glfwSetScrollCallback(window, scroll_callback);
    glfwSetCursorPosCallback(window, cursor_position_callback);

    game.attachToWindow(window, static_cast<float>(window_width), static_cast<float>(window_height),
                        assetRoot);

    glClearColor(CLEAR_COLOR[0], CLEAR_COLOR[1], CLEAR_COLOR[2], CLEAR_COLOR[3]);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (_culling) {
        glEnable(GL_CULL_FACE);
    }
    if (_wireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }

    game.assemble(assetRoot, framebufferWidth, framebufferHeight, clockSeconds);

    // A headless run exists for its screenshot; one that was not written
    // fails the run, after the usual shutdown.
    bool screenshotSaved = true;
    while (!glfwWindowShouldClose(window)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwPollEvents();

        game.runFrame(clockSeconds(),
                      GameFrame::View{window_width, window_height, _draw_normals, _draw_texcoords},
                      GameFrame::pollKeys(window));
        handleFullscreenKey(window, fullscreen);
        game.drawOverlay();

        glfwSwapBuffers(window);

        if (args.run_headless) {
            const std::string screenshotName = args.set_filename ? args.filename : SCREENSHOT_NAME;
            screenshotSaved = saveScreenshot(screenshotName, static_cast<unsigned int>(window_width),
                                             static_cast<unsigned int>(window_height));
            if (!screenshotSaved) {
                std::cout << "ERROR: Failed to save screenshot "
                          << std::quoted(screenshotName + SCREENSHOT_EXTENSION) << std::endl;
            }
            break;
        }
    }

    game.release();
    destroyFramework();
    glfwTerminate();
    return screenshotSaved ? 0 : 1;
}
