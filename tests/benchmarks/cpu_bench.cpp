// CPU paths of the game that run at start-up, at every level start or in
// every played frame, each timed on its own with the game's own data:
//   INI parsing     the renderer settings file, and a long file from memory
//   asset lookup    one shader name walked up from the executable's folder
//   bush            L-system growth and the merged twig mesh of one bush
//   pond grid       the subdivided pond plane
//   placements      the scene's whole placement set-up, no GL, no physics
//   fruit           one level-3 start: ten of each kind placed around the oaks
//   checkFruits     one played frame's pickup test with a full level-3 round
//                   out of reach (the common case: every trigger is measured)
//
//   ./forest_cpu_bench [--benchmark_filter=REGEX] [--benchmark_repetitions=N]

#include "BulletPhysics.h"
#include "Forrest.h"
#include "ForrestPhysics.h"
#include "Geometry.h"
#include "GeometryData.h"
#include "INIReader.h"
#include "LSystem.h"
#include "Utils.h"
#include "ini.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// Read access to the scene's oak list and pond, as the scene's tests have.
class ForrestTestAccess {
public:
    static const std::vector<glm::mat4>& oaks(const Forrest& f) { return f.oakMatrices; }
    static const glm::mat4& pond(const Forrest& f) { return f.pondMatrix; }
};

namespace {

// The game's bush: one plant, all twigs merged into one mesh.
constexpr const char* BUSH_AXIOM = "F";
constexpr const char* BUSH_RULE = "F[+F][-F][&F][^F][\\F][/F]";
constexpr int BUSH_ITERATIONS = 4;
constexpr float BUSH_ANGLE = 25.0f;
constexpr float BUSH_SEGMENT = 1.0f;
constexpr float BUSH_TWIG_RADIUS = 0.03f;

// The game's pond.
constexpr float POND_WIDTH = 30.0f;
constexpr float POND_DEPTH = 40.0f;
constexpr uint32_t POND_SEGMENTS_X = 300;
constexpr uint32_t POND_SEGMENTS_Z = 400;

// Hardest level: ten fruits of each kind.
constexpr int LEVEL_3_FRUIT = 10;

constexpr const char* RENDERER_SETTINGS = "assets/settings/renderer_standard.ini";
constexpr const char* SHADER_NAME = "assets/shaders/texture.vert";

// ---- INI ------------------------------------------------------------------------

// A reader over a string in memory, in the shape of fgets.
struct MemoryStream {
    const char* cursor;
    const char* end;
};

char* readMemoryLine(char* str, int num, void* stream) {
    MemoryStream* s = static_cast<MemoryStream*>(stream);
    if (s->cursor >= s->end || num <= 1) return nullptr;
    int n = 0;
    while (s->cursor < s->end && n < num - 1) {
        const char c = *s->cursor++;
        str[n++] = c;
        if (c == '\n') break;
    }
    str[n] = '\0';
    return str;
}

int countEntry(void* user, const char*, const char*, const char*) {
    ++*static_cast<int*>(user);
    return 1;
}

std::string longIniText(int sections, int keysPerSection) {
    std::string text = "; generated for the benchmark\n";
    for (int s = 0; s < sections; ++s) {
        text += "[section" + std::to_string(s) + "]\n";
        for (int k = 0; k < keysPerSection; ++k)
            text += "key" + std::to_string(k) + " = value " + std::to_string(k) + " ; note\n";
    }
    return text;
}

void BM_IniParseStream(benchmark::State& state) {
    const std::string text = longIniText(static_cast<int>(state.range(0)), 20);
    for (auto _ : state) {
        MemoryStream stream{text.data(), text.data() + text.size()};
        int entries = 0;
        benchmark::DoNotOptimize(ini_parse_stream(readMemoryLine, &stream, countEntry, &entries));
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IniParseStream)->Arg(1)->Arg(50);

// What the game does three times at start-up: find, open, parse, query.
void BM_IniReaderSettingsFile(benchmark::State& state) {
    for (auto _ : state) {
        INIReader reader(RENDERER_SETTINGS);
        benchmark::DoNotOptimize(reader.GetBoolean("renderer", "depthtest", true));
    }
}
BENCHMARK(BM_IniReaderSettingsFile);

// ---- asset lookup ---------------------------------------------------------------------

void BM_FindShaderFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vykFindShaderFile(SHADER_NAME));
}
BENCHMARK(BM_FindShaderFile);

// ---- meshes ---------------------------------------------------------------------------

void BM_BushLSystem(benchmark::State& state) {
    const std::unordered_map<char, std::string> rules{{'F', BUSH_RULE}};
    for (auto _ : state) {
        LSystem plant(BUSH_AXIOM, rules, BUSH_ITERATIONS);
        plant.generate();
        plant.interpret(BUSH_ANGLE, BUSH_SEGMENT);
        benchmark::DoNotOptimize(plant.getLines().data());
    }
}
BENCHMARK(BM_BushLSystem)->Unit(benchmark::kMicrosecond);

void BM_BushMesh(benchmark::State& state) {
    const std::unordered_map<char, std::string> rules{{'F', BUSH_RULE}};
    LSystem plant(BUSH_AXIOM, rules, BUSH_ITERATIONS);
    plant.generate();
    plant.interpret(BUSH_ANGLE, BUSH_SEGMENT);
    const std::vector<LSystem::Segment>& segments = plant.getLines();
    for (auto _ : state) {
        GeometryData twigs;
        for (const LSystem::Segment& s : segments)
            twigs.append(Geometry::createBranchGeometry(s.first, s.second, BUSH_TWIG_RADIUS));
        benchmark::DoNotOptimize(twigs.indices.data());
    }
    state.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_BushMesh)->Unit(benchmark::kMicrosecond);

void BM_PondGrid(benchmark::State& state) {
    for (auto _ : state) {
        GeometryData pond =
            Geometry::createSubdividedPlaneGeometry(POND_WIDTH, POND_DEPTH, POND_SEGMENTS_X, POND_SEGMENTS_Z);
        benchmark::DoNotOptimize(pond.indices.data());
    }
}
BENCHMARK(BM_PondGrid)->Unit(benchmark::kMillisecond);

// ---- placements and fruit ---------------------------------------------------------------

void BM_ScenePlacements(benchmark::State& state) {
    for (auto _ : state) {
        Forrest scene;
        scene.initMatrices();
        benchmark::DoNotOptimize(&scene);
    }
}
BENCHMARK(BM_ScenePlacements)->Unit(benchmark::kMicrosecond);

// One level-3 start: prepareLevel places each kind twice (setFruitCount,
// then newRound); the random device is opened at each placement.
void BM_FruitPlacementLevel3(benchmark::State& state) {
    Forrest scene;
    scene.initMatrices();
    for (auto _ : state) {
        scene.setFruitCount(LEVEL_3_FRUIT);
        scene.newRound();
        benchmark::DoNotOptimize(scene.getStrawberryCount());
    }
}
BENCHMARK(BM_FruitPlacementLevel3)->Unit(benchmark::kMicrosecond);

// One try of the placement against the real oak list, at a spot far from
// every oak so that the whole list is scanned (the worst case of a try).
void BM_FruitSpotFree(benchmark::State& state) {
    Forrest scene;
    scene.initMatrices();
    const std::vector<glm::mat4>& oaks = ForrestTestAccess::oaks(scene);
    const glm::vec3 pondCentre(ForrestTestAccess::pond(scene)[3]);
    const glm::vec3 p(0.0f, 0.0f, -1000.0f);
    for (auto _ : state) benchmark::DoNotOptimize(Forrest::isFruitSpotFree(p, pondCentre, oaks));
    state.counters["oaks"] = static_cast<double>(oaks.size());
}
BENCHMARK(BM_FruitSpotFree);

// One played frame's pickup test: a level-3 round of triggers, the body out
// of reach of all of them, so both lists are measured in full.
void BM_CheckFruitsLevel3(benchmark::State& state) {
    BulletPhysics physics;
    Forrest scene;
    scene.initMatrices();
    ForrestPhysics pickup(scene, &physics);
    scene.setForrestPhysics(&pickup);
    scene.setFruitCount(LEVEL_3_FRUIT);
    scene.newRound();

    btSphereShape shape(0.25f);
    btTransform start;
    start.setIdentity();
    start.setOrigin(btVector3(0.0f, -50.0f, 0.0f)); // below the ground: never within reach
    btDefaultMotionState motion(start);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &motion, &shape);
    btRigidBody body(info);

    for (auto _ : state) benchmark::DoNotOptimize(pickup.checkFruits(&body));
    state.counters["triggers"] =
        static_cast<double>(pickup.getStrawberryGhosts().size() + pickup.getBlueberryGhosts().size());
}
BENCHMARK(BM_CheckFruitsLevel3);

} // namespace

BENCHMARK_MAIN();
