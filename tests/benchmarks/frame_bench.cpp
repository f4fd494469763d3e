// Frame benchmark of the whole game: starts the game the way the entry does
// and plays it through the game's own frame (GameFrame), and prints
//   - the start-up time of every stage, in the entry's order, and a breakdown
//     of the forest scene's set-up;
//   - the median time of a menu frame and of a played frame (level 3, W held,
//     so the player walks and the camera follows), and a played frame split
//     by the game's own steps;
//   - the median time of a reference frame that issues the same GL draws
//     (same programs, meshes, textures, instance counts, bloom passes, sky)
//     with none of the game's logic: instance buffers made once per camera,
//     uniforms left as the game's last frame set them, no physics, no
//     overlay. The ratio game / reference is the game's own overhead on top
//     of what the driver must do anyway. The menu's camera stands still, so
//     its ratio compares the two medians; the played camera moves every
//     frame, so each played frame is paired with a reference drawn right
//     after it from its camera, and the played ratio is the median of the
//     pairs' ratios.
// Every timed frame ends with glFinish, so the figure is the whole work of
// the frame, the driver's rendering included.
//
// Needs a display (xvfb-run works); the asset root is the executable's
// directory or its parent, as for the game.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./forest_frame_bench [frames]
// (frames per median, default 60; 0 prints the start-up figures only)

#include "Bloom.h"
#include "BulletPhysics.h"
#include "DebugOutput.h"
#include "Forrest.h"
#include "Framework.h"
#include "GameCamera.h"
#include "GameFrame.h"
#include "Geometry.h"
#include "INIReader.h"
#include "Material.h"
#include "Shader.h"
#include "ShaderInterface.h"
#include "Texture.h"
#include "TextureMaterial.h"
#include "WinLoseState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Read access to the scene's meshes, instance lists and sky cube map, for
// the reference frame, and to its set-up steps, for the start-up breakdown.
class ForrestTestAccess {
public:
    struct Draw {
        Geometry* geometry;
        const std::vector<glm::mat4>* matrices;
        GLenum primitive;
        bool bloom;      // a fruit draw: forceBloom on
        float glow;      // its emissiveBoost
    };

    static std::vector<Draw> draws(Forrest& f) {
        std::vector<Draw> list;
        auto add = [&list](Geometry* g, const std::vector<glm::mat4>& m) {
            list.push_back({g, &m, GL_TRIANGLES, false, 0.0f});
        };
        auto addModel = [&list](ModelLoader& model, const std::vector<glm::mat4>& m, bool bloom = false,
                                float glow = 0.0f) {
            for (const auto& g : model.getGeometries()) list.push_back({g.get(), &m, GL_TRIANGLES, bloom, glow});
        };
        add(f.groundGeometry.get(), f.groundMatrices);
        addModel(f.oakModel, f.oakMatrices);
        addModel(f.mushroomModel, f.mushroomMatrices);
        addModel(f.rotkaeppchenModel, f.rotkaeppchenMatrices);
        addModel(f.pebbleModel, f.pebbleMatrices);
        addModel(f.grassModel, f.grassMatrices);
        addModel(f.woodModel, f.logMatrices);
        addModel(f.lrrhModel, f.lrrhMatrices);
        add(f.pondGeometry.get(), f.pondMatrices);
        list.push_back({f.bushGeometry.get(), &f.bushMatrices, GL_LINES, false, 0.0f});
        addModel(f.strawberryModel, f.strawberryMatrices, true, 9.0f);
        addModel(f.blueberryModel, f.blueberryMatrices, true, 15.0f);
        return list;
    }

    // The game's sky owns the cube map; the scene was handed its id.
    static GLuint cubeMap(const Forrest& f) { return f.cubemapTextureID; }
    static void setAssetRoot(Forrest& f, const std::filesystem::path& root) { f.assetRoot = root; }
    static void setPhysics(Forrest& f, BulletPhysics* p) { f.physics = p; }
    static const std::vector<glm::mat4>& oaks(const Forrest& f) { return f.oakMatrices; }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WINDOW_SIZE = 800;  // the game's default window
constexpr int LEVEL = 3;
constexpr int WARM_UP_FRAMES = 5;
constexpr int BLOOM_FRAMES = 20;
constexpr int DEFAULT_FRAMES = 60;
// The reference's draws listed, the most costly first.
constexpr int LISTED_DRAWS = 8;

// The entry's context: GL 4.1 core, debug output, 4 samples.
constexpr int GL_MAJOR = 4;
constexpr int GL_MINOR = 1;
constexpr int MSAA_SAMPLES = 4;
const GLfloat CLEAR_COLOR[4] = {0.2f, 0.2f, 0.2f, 1.0f};

const char* const SETTINGS_FILES[] = {"assets/settings/window.ini", "assets/settings/camera_front.ini",
                                      "assets/settings/renderer_standard.ini"};
const char* const SKY_VERTEX_SHADER = "assets/shaders/skybox.vert";
const char* const SKY_FRAGMENT_SHADER = "assets/shaders/skybox.frag";
constexpr GLsizei SKY_CORNERS = 36;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::filesystem::path findAssetRoot(const char* argv0) {
    std::filesystem::path dir = std::filesystem::absolute(argv0).lexically_normal().parent_path();
    if (!std::filesystem::exists(dir / "assets")) dir = dir.parent_path();
    return dir;
}

// Seconds the benchmark spent on reference frames after the game started.
double referenceSeconds = 0.0;

// The window library's clock, as the entry hands it to the game, less the
// time of the reference frames: the game keeps the pace of its own frames
// (and its physics steps per frame) as it would without them.
float clockSeconds() {
    return static_cast<float>(glfwGetTime() - referenceSeconds);
}

// Runs the reference's work on the side of the game's clock.
template <typename Work>
auto besideTheGame(Work&& work) {
    const double start = glfwGetTime();
    auto result = work();
    referenceSeconds += glfwGetTime() - start;
    return result;
}

struct Stage {
    std::string name;
    double ms;
};

// A frame as the shell runs it, split at the game's own steps; each part is
// timed on its own when asked for.
enum FramePart {
    PART_SHELL_CLEAR,
    PART_ADVANCE,
    PART_DRAW,
    PART_STATE_KEYS,
    PART_OVERLAY,
    PART_SHELL_SWAP,
    PART_COUNT
};
const char* const FRAME_PART_NAMES[PART_COUNT] = {
    "shell: clear, event poll",
    "advance: inputs, clock, countdown, played work",
    "draw: uniforms, bloom pass (scene, fruit, sky), combine",
    "applyStateKeys",
    "drawOverlay: overlay text, window title",
    "shell: buffer swap",
};

// One frame as the entry's loop runs it, with the bench's clock and keys,
// timed up to the finished picture. With `parts` given, the GL work of each
// part is finished before the next one starts.
double timedFrame(GameFrame& game, GLFWwindow* window, const GameFrame::Keys& keys,
                  double* parts = nullptr) {
    const Clock::time_point start = Clock::now();
    Clock::time_point partStart = start;
    auto part = [&parts, &partStart](FramePart which) {
        if (!parts) return;
        glFinish();
        parts[which] += msSince(partStart);
        partStart = Clock::now();
    };
    const GameFrame::View view{WINDOW_SIZE, WINDOW_SIZE, false, false};
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwPollEvents();
    part(PART_SHELL_CLEAR);
    game.advance(clockSeconds(), view, keys);
    part(PART_ADVANCE);
    game.draw(view);
    part(PART_DRAW);
    game.applyStateKeys(keys);
    part(PART_STATE_KEYS);
    game.drawOverlay();
    part(PART_OVERLAY);
    glfwSwapBuffers(window);
    glFinish();
    part(PART_SHELL_SWAP);
    return msSince(start);
}

// ---- the reference: the same GL draws, nothing else ----------------------------------

struct ReferenceDraw {
    GLuint vao = 0;
    GLuint instances = 0;
    GLuint program = 0;
    GLuint texture = 0;
    GLsizei indexCount = 0;
    GLsizei instanceCount = 0;
    GLenum primitive = GL_TRIANGLES;
    glm::vec3 coefficients{0.0f};
    bool bloom = false;
    float glow = 0.0f;
    // Looked up once; -1 where the program has no such uniform.
    GLint coefficientsLocation = -1;
    GLint forceBloomLocation = -1;
    GLint emissiveBoostLocation = -1;
};

struct Reference {
    std::vector<ReferenceDraw> draws;
    // The game keeps its sky to itself: the reference builds the same
    // program from the same files and draws the game's cube map with it.
    std::unique_ptr<Shader> skyShader;
    GLuint skyVao = 0;
    GLuint skyVbo = 0;
    GLuint skyTexture = 0;
    // A bloom stage of the game's own class, at the game's size.
    std::unique_ptr<Bloom> bloom;
};

// A vertex array over the mesh's own buffers, with its instance matrices in
// a buffer of its own that stays for the whole run.
ReferenceDraw makeReferenceDraw(const ForrestTestAccess::Draw& d) {
    using namespace ShaderInterface;
    ReferenceDraw r;
    Geometry& g = *d.geometry;
    r.indexCount = g.getIndexCount();
    r.instanceCount = static_cast<GLsizei>(d.matrices->size());
    r.primitive = d.primitive;
    r.bloom = d.bloom;
    r.glow = d.glow;
    r.program = g.getMaterial()->getShader()->getProgram();
    r.coefficients = g.getMaterial()->getMaterialCoefficients();
    if (auto* textured = dynamic_cast<TextureMaterial*>(g.getMaterial().get()))
        r.texture = textured->getTexture()->getHandle();
    r.coefficientsLocation = glGetUniformLocation(r.program, U_MATERIAL_COEFFICIENTS);
    r.forceBloomLocation = glGetUniformLocation(r.program, U_FORCE_BLOOM);
    r.emissiveBoostLocation = glGetUniformLocation(r.program, U_EMISSIVE_BOOST);

    glGenVertexArrays(1, &r.vao);
    glBindVertexArray(r.vao);
    auto attribute = [](GLuint buffer, GLuint location, GLint components) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    attribute(g.getPositionVbo(), ATTRIB_POSITION, 3);
    attribute(g.getNormalVbo(), ATTRIB_NORMAL, 3);
    attribute(g.getUvVbo(), ATTRIB_TEXCOORD, 2);
    glGenBuffers(1, &r.instances);
    glBindBuffer(GL_ARRAY_BUFFER, r.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.matrices->size() * sizeof(glm::mat4)),
                 d.matrices->empty() ? nullptr : d.matrices->data(), GL_STATIC_DRAW);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(ATTRIB_INSTANCE_MATRIX + c);
        glVertexAttribPointer(ATTRIB_INSTANCE_MATRIX + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(c * sizeof(glm::vec4)));
        glVertexAttribDivisor(ATTRIB_INSTANCE_MATRIX + c, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.getEbo());
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return r;
}

void releaseReferenceDraws(Reference& ref) {
    for (ReferenceDraw& d : ref.draws) {
        glDeleteBuffers(1, &d.instances);
        d.instances = 0;
        glDeleteVertexArrays(1, &d.vao);
        d.vao = 0;
    }
    ref.draws.clear();
}

// A unit cube of 36 corners for the sky, and the sky's program built anew.
void makeReferenceSky(Reference& ref, GLuint cubeMap) {
    static const float corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    static const int faces[SKY_CORNERS] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 0, 4, 7, 7, 3, 0,
                                           1, 5, 6, 6, 2, 1, 3, 2, 6, 6, 7, 3, 0, 1, 5, 5, 4, 0};
    std::vector<float> vertices;
    for (int i : faces) vertices.insert(vertices.end(), corners[i], corners[i] + 3);
    glGenVertexArrays(1, &ref.skyVao);
    glGenBuffers(1, &ref.skyVbo);
    glBindVertexArray(ref.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, ref.skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ref.skyShader = std::make_unique<Shader>(SKY_VERTEX_SHADER, SKY_FRAGMENT_SHADER);
    ref.skyTexture = cubeMap;
}

// The sky's uniforms for the camera as it stands, set once per camera.
void aimReferenceSky(Reference& ref, const GameCamera& camera, float aspect) {
    Shader& sky = *ref.skyShader;
    sky.use();
    sky.setUniform("skybox", ShaderInterface::UNIT_SKYBOX);
    sky.setUniform("view", glm::mat4(glm::mat3(camera.GetViewMatrix())));
    sky.setUniform("projection", camera.GetProjectionMatrix(aspect, GameCamera::NEAR_PLANE, GameCamera::FAR_PLANE));
    sky.unuse();
}

void releaseReference(Reference& ref) {
    releaseReferenceDraws(ref);
    glDeleteBuffers(1, &ref.skyVbo);
    ref.skyVbo = 0;
    glDeleteVertexArrays(1, &ref.skyVao);
    ref.skyVao = 0;
    ref.skyShader.reset();
    ref.bloom.reset();
}

// The game's fruit pass switches forceBloom off after the fruit, and its scene
// draws rely on that; left on, the game's next frame would glow all over.
void switchOffForceBloom(const Reference& ref) {
    for (const ReferenceDraw& d : ref.draws) {
        if (d.bloom && d.forceBloomLocation >= 0) {
            glUseProgram(d.program);
            glUniform1i(d.forceBloomLocation, 0);
        }
    }
    glUseProgram(0);
}

// With `parts` given, each draw is finished and timed on its own (slower in
// all, but it shows where the driver's time goes); parts[i] belongs to
// draws[i], then the sky, the bloom stage and the swap.
double referenceFrame(Reference& ref, GLFWwindow* window,
                      std::vector<double>* parts = nullptr) {
    const Clock::time_point start = Clock::now();
    Clock::time_point partStart = start;
    auto part = [&parts, &partStart]() {
        if (!parts) return;
        glFinish();
        parts->push_back(msSince(partStart));
        partStart = Clock::now();
    };
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwPollEvents();
    ref.bloom->beginScene();
    GLuint current = 0;
    for (const ReferenceDraw& d : ref.draws) {
        if (d.program != current) {
            glUseProgram(d.program);
            current = d.program;
        }
        glUniform3fv(d.coefficientsLocation, 1, &d.coefficients[0]);
        if (d.forceBloomLocation >= 0) glUniform1i(d.forceBloomLocation, d.bloom ? 1 : 0);
        if (d.bloom && d.emissiveBoostLocation >= 0) glUniform1f(d.emissiveBoostLocation, d.glow);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.vao);
        glDrawElementsInstanced(d.primitive, d.indexCount, GL_UNSIGNED_INT, nullptr, d.instanceCount);
        part();
    }
    glBindVertexArray(0);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(ref.skyShader->getProgram());
    glActiveTexture(GL_TEXTURE0 + ShaderInterface::UNIT_SKYBOX);
    glBindTexture(GL_TEXTURE_CUBE_MAP, ref.skyTexture);
    glBindVertexArray(ref.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, SKY_CORNERS);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    part();
    ref.bloom->endScene();
    part();
    glfwSwapBuffers(window);
    glFinish();
    part();
    const double ms = msSince(start);
    switchOffForceBloom(ref);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    // 0 frames: the start-up figures only.
    const int frames = argc > 1 ? std::max(0, std::atoi(argv[1])) : DEFAULT_FRAMES;
    const std::filesystem::path root = findAssetRoot(argv[0]);
    std::vector<Stage> stages;
    GameFrame game;
    Clock::time_point t = Clock::now();
    auto stage = [&stages, &t](const char* name, bool gl) {
        if (gl) glFinish();
        stages.push_back({name, msSince(t)});
        t = Clock::now();
    };

    // ---- start-up, in the entry's order ---------------------------------------------------
    const Clock::time_point startUp = Clock::now();
    game.createPhysicsWorld();
    stage("physics world", false);

    for (const char* file : SETTINGS_FILES) INIReader settings(file);
    stage("settings files", false);

    if (!glfwInit()) {
        std::printf("no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, GL_MAJOR);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, GL_MINOR);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, MSAA_SAMPLES);
    GLFWwindow* window = glfwCreateWindow(WINDOW_SIZE, WINDOW_SIZE, "forest frame bench", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        std::printf("no GL 4.1 context\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
    stage("window and GL context", false);

    glewExperimental = GL_TRUE;
    glewInit();
    glGetError();
    if (glDebugMessageCallback != nullptr) {
        glDebugMessageCallback(DebugCallbackDefault, nullptr);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    }
    initFramework();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    stage("GL loader, debug output, framework", true);

    game.attachToWindow(window, static_cast<float>(WINDOW_SIZE), static_cast<float>(WINDOW_SIZE), root);
    glClearColor(CLEAR_COLOR[0], CLEAR_COLOR[1], CLEAR_COLOR[2], CLEAR_COLOR[3]);
    glEnable(GL_DEPTH_TEST);
    stage("text renderer (attachToWindow)", true);

    game.assemble(root, fbWidth, fbHeight, clockSeconds);
    stage("assembly: sky, scene, drawer, pickup, camera, player, bloom, lights", true);

    const GameFrame::Keys menuKeys;
    timedFrame(game, window, menuKeys);
    stage("first frame (whole scene drawn; driver compiles)", true);
    const double startUpMs = msSince(startUp);

    Forrest& scene = *game.getForrest();
    const GLuint cubeMap = ForrestTestAccess::cubeMap(scene);

    // ---- the scene's set-up, step by step, on a second scene ----------------------------
    std::vector<Stage> sceneStages;
    {
        BulletPhysics scratch;
        Forrest second;
        second.setCubemapTextureID(cubeMap);
        ForrestTestAccess::setAssetRoot(second, root);
        ForrestTestAccess::setPhysics(second, &scratch);
        Clock::time_point s = Clock::now();
        second.initMatrices();
        sceneStages.push_back({"placements, log/pond/wall colliders", msSince(s)});
        s = Clock::now();
        second.initOBJ();
        glFinish();
        sceneStages.push_back({"shaders, textures, models, ground, pond, bush", msSince(s)});
        s = Clock::now();
        const glm::vec3 treeHalf(Forrest::TREE_HALF_WIDTH, Forrest::TREE_HALF_HEIGHT, Forrest::TREE_HALF_WIDTH);
        for (const glm::mat4& m : ForrestTestAccess::oaks(second)) second.addTreeCollider(m, treeHalf);
        sceneStages.push_back({"tree colliders", msSince(s)});
    }
    glActiveTexture(GL_TEXTURE0 + ShaderInterface::UNIT_SKYBOX);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);

    auto printStartUp = [&]() {
        std::printf("forest frame benchmark, %dx%d window, %s\n", WINDOW_SIZE, WINDOW_SIZE,
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::printf("\nstart-up by stage\n");
        for (const Stage& s : stages) std::printf("  %-68s %9.1f ms\n", s.name.c_str(), s.ms);
        std::printf("  %-68s %9.1f ms\n", "total", startUpMs);
        std::printf("\nforest scene init, step by step (second scene)\n");
        for (const Stage& s : sceneStages) std::printf("  %-68s %9.1f ms\n", s.name.c_str(), s.ms);
    };

    Reference ref;
    ref.bloom = std::make_unique<Bloom>(fbWidth, fbHeight);
    // The entry's teardown: the game's GL objects while the context exists,
    // then the framework and the window library.
    auto releaseAll = [&ref, &game]() {
        releaseReference(ref);
        game.release();
        destroyFramework();
        glfwTerminate();
    };

    // ---- the bloom stage alone: 20 blur passes and the combine over an empty scene ----------
    // Also in the start-up-only mode, so that a change of the blur can be
    // timed quickly; at least BLOOM_FRAMES frames.
    const int bloomFrames = std::max(frames, BLOOM_FRAMES);
    std::vector<double> bloomAlone;
    for (int i = 0; i < WARM_UP_FRAMES + bloomFrames; ++i) {
        glFinish();
        const Clock::time_point start = Clock::now();
        ref.bloom->beginScene();
        ref.bloom->endScene();
        glFinish();
        if (i >= WARM_UP_FRAMES) bloomAlone.push_back(msSince(start));
    }

    auto printBloom = [&]() {
        std::printf("\nbloom stage alone, empty scene (median of %d)\n", bloomFrames);
        std::printf("  %-68s %9.2f ms\n", "20 blur passes and the combine", median(bloomAlone));
    };
    if (frames == 0) {
        printStartUp();
        printBloom();
        releaseAll();
        return 0;
    }

    // ---- the reference's GL objects ---------------------------------------------------------
    makeReferenceSky(ref, cubeMap);
    const float aspect = static_cast<float>(WINDOW_SIZE) / static_cast<float>(WINDOW_SIZE);
    // The reference aimed at the game camera as it stands now. The scene
    // programs keep the per-frame uniforms of the game's last draw, which
    // saw this same camera; the sky's are set here.
    // Instance buffers follow the scene's lists as they stand (the fruit
    // of the round, the figure's pose), so they are remade per camera.
    auto aimReference = [&]() {
        releaseReferenceDraws(ref);
        for (const ForrestTestAccess::Draw& d : ForrestTestAccess::draws(scene))
            ref.draws.push_back(makeReferenceDraw(d));
        aimReferenceSky(ref, *game.getCamera(), aspect);
    };
    // Reference frames from the camera as it stands now.
    auto referenceFrames = [&](int count) {
        return besideTheGame([&]() {
            aimReference();
            std::vector<double> times;
            for (int i = 0; i < WARM_UP_FRAMES; ++i) referenceFrame(ref, window);
            for (int i = 0; i < count; ++i) times.push_back(referenceFrame(ref, window));
            return times;
        });
    };

    // ---- menu frames, then the reference from the menu's camera ----------------------------
    std::vector<double> menu;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) timedFrame(game, window, menuKeys);
    for (int i = 0; i < frames; ++i) menu.push_back(timedFrame(game, window, menuKeys));
    const std::vector<double> menuReference = referenceFrames(frames);

    // ---- played frames: level 3, walking; each paired with a reference from its camera ----
    game.startLevel(LEVEL);
    GameFrame::Keys walking;
    walking.player.forward = true;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) timedFrame(game, window, walking);
    // The reference's own warm-up at the played camera: the fruit is new.
    referenceFrames(0);
    std::vector<double> played;
    std::vector<double> playedReference;
    std::vector<double> pairRatios;
    for (int i = 0; i < frames && gState.isPlaying(); ++i) {
        const double gameMs = timedFrame(game, window, walking);
        const double referenceMs = besideTheGame([&]() {
            aimReference();
            return referenceFrame(ref, window);
        });
        played.push_back(gameMs);
        playedReference.push_back(referenceMs);
        pairRatios.push_back(gameMs / referenceMs);
    }
    // The played frame by the game's steps, averaged over a few frames.
    constexpr int PART_FRAMES = 5;
    double playedParts[PART_COUNT] = {};
    int partFrames = 0;
    for (; partFrames < PART_FRAMES && gState.isPlaying(); ++partFrames)
        timedFrame(game, window, walking, playedParts);
    std::vector<double> parts;
    besideTheGame([&]() {
        aimReference();
        return referenceFrame(ref, window, &parts);
    });

    // ---- report -----------------------------------------------------------------------------
    printStartUp();
    printBloom();

    const double menuMs = median(menu);
    const double playedMs = median(played);
    const double menuRefMs = median(menuReference);
    const double playedRefMs = median(playedReference);
    std::printf("\nframes (median of %d, each ended with glFinish)\n", frames);
    std::printf("  %-68s %9.2f ms\n", "menu frame", menuMs);
    std::printf("  %-68s %9.2f ms\n", "  reference, same camera", menuRefMs);
    std::printf("  %-68s %9.2f ms  (%zu frames)\n", "played frame (level 3, walking)", playedMs, played.size());
    std::printf("  %-68s %9.2f ms\n", "  reference, each at its played frame's camera", playedRefMs);
    if (menuRefMs > 0.0) std::printf("  %-68s %9.2f\n", "game / reference, menu", menuMs / menuRefMs);
    if (!pairRatios.empty()) {
        char label[96];
        std::snprintf(label, sizeof(label), "game / reference, played (median of %zu pairs at the same camera)",
                      pairRatios.size());
        std::printf("  %-68s %9.2f\n", label, median(pairRatios));
    }

    std::printf("\nplayed frame by the game's steps (mean of %d, each step finished on its own)\n", partFrames);
    for (int i = 0; i < PART_COUNT && partFrames > 0; ++i)
        std::printf("  %-68s %9.3f ms\n", FRAME_PART_NAMES[i], playedParts[i] / partFrames);

    // The reference frame's GL work, draw by draw, the most costly first.
    std::vector<std::string> names;
    for (const ReferenceDraw& d : ref.draws) {
        char name[96];
        std::snprintf(name, sizeof(name), "%s, %d indices x %d instances",
                      d.primitive == GL_LINES ? "lines" : "triangles", static_cast<int>(d.indexCount),
                      static_cast<int>(d.instanceCount));
        names.push_back(name);
    }
    names.push_back("sky");
    names.push_back("bloom: 20 blur passes and combine");
    names.push_back("buffer swap");
    std::vector<size_t> order(parts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&parts](size_t a, size_t b) { return parts[a] > parts[b]; });
    std::printf("\nreference frame from the played camera, draw by draw (each finished on its own)\n");
    for (size_t k = 0; k < order.size() && k < LISTED_DRAWS; ++k)
        std::printf("  %-68s %9.2f ms\n", names[order[k]].c_str(), parts[order[k]]);

    releaseAll();
    return 0;
}
