// Prints how long the forest scene takes to start:
//   - the placements alone (tables, lowering, pebbles, grass, logs, no
//     colliders), averaged over many runs;
//   - the whole set-up as the game runs it once (placements, static
//     colliders in a fresh physics world, shaders, textures, models, ground,
//     pond, the L-system bush and the tree colliders).
// Needs a display (xvfb-run works); the asset root is the executable's
// directory or its parent, as for the game.
//
//   xvfb-run -a ./forest_scene_bench [runs]

#include "BulletPhysics.h"
#include "Forrest.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::filesystem::path findAssetRoot(const char* argv0) {
    std::filesystem::path dir = std::filesystem::absolute(argv0).lexically_normal().parent_path();
    if (!std::filesystem::exists(dir / "assets")) dir = dir.parent_path();
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    // Placements only: no GL, no physics.
    const Clock::time_point placementsStart = Clock::now();
    for (int i = 0; i < runs; ++i) {
        Forrest f;
        f.initMatrices();
    }
    const double placementsMs = millisecondsSince(placementsStart) / runs;

    if (!glfwInit()) {
        std::printf("no display: placements %.3f ms per run (%d runs)\n", placementsMs, runs);
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "forest scene bench", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        std::printf("no GL 4.1 context: placements %.3f ms per run (%d runs)\n", placementsMs, runs);
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    glewInit();
    glGetError(); // GLEW's probe may leave an error behind

    const std::filesystem::path root = findAssetRoot(argv[0]);
    double initMs = 0.0;
    {
        BulletPhysics physics;
        Forrest scene;
        const Clock::time_point initStart = Clock::now();
        scene.init(&physics, root);
        glFinish();
        initMs = millisecondsSince(initStart);
    }

    std::printf("forest scene start-up\n");
    std::printf("  placements only:  %8.3f ms per run (%d runs)\n", placementsMs, runs);
    std::printf("  whole init:       %8.1f ms (tables, colliders, shaders, textures, models, meshes)\n", initMs);
    std::printf("  renderer:         %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
