/*
 * Builds and draws the forest scene. init first fills per-kind lists of instance matrices from the
 * placement tables and from local arrays, and registers one static box collider for each oak, log,
 * the pond and the four boundary walls. It then creates the shaders, textures, materials, models
 * and procedural meshes. The draw methods issue one instanced draw per kind from those lists. The
 * textured program is shared by most materials, so uniforms that drawBloomObjects sets on it are
 * reset before it returns. Colliders are skipped entirely when no physics world is given.
 */
#include "Forrest.h"

#include "BulletPhysics.h"
#include "BushPlacements.h"
#include "Geometry.h"
#include "GeometryData.h"
#include "LSystem.h"
#include "LogPlacements.h"
#include "MushroomPlacements.h"
#include "OakPlacements.h"
#include "ShaderInterface.h"
#include "TextureMaterial.h"

#include "Shader.h"
#include "Texture.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <string>
#include <unordered_map>
#include <utility>

namespace {

const glm::mat4 IDENTITY(1.0f);
const glm::vec3 X_AXIS(1.0f, 0.0f, 0.0f);
const glm::vec3 Y_AXIS(0.0f, 1.0f, 0.0f);
const glm::vec3 Z_AXIS(0.0f, 0.0f, 1.0f);

// Products of these helpers apply right to left: in T * R * S a vertex is scaled first, then
// rotated, then translated.
glm::mat4 T(float x, float y, float z) { return glm::translate(IDENTITY, glm::vec3(x, y, z)); }
glm::mat4 R(float degrees, const glm::vec3& axis) { return glm::rotate(IDENTITY, glm::radians(degrees), axis); }
glm::mat4 S(float s) { return glm::scale(IDENTITY, glm::vec3(s)); }
glm::mat4 S(float x, float y, float z) { return glm::scale(IDENTITY, glm::vec3(x, y, z)); }

// ---- textures ---------------------------------------------------------------
constexpr const char* GRASS_TEXTURE = "assets/textures/grass.dds";
constexpr const char* OAK_TEXTURE = "assets/textures/Oak_Tree_v1_diffuse.dds";
constexpr const char* LRRH_TEXTURE = "assets/textures/lrrh_baseColor.dds";
constexpr const char* MUSHROOM_TEXTURE = "assets/textures/Mushrooms 2.dds";
constexpr const char* STRAWBERRY_TEXTURE = "assets/textures/strawberry.dds";
constexpr const char* BLUEBERRY_TEXTURE = "assets/textures/blueberry.dds";
constexpr const char* PEBBLE_TEXTURE = "assets/textures/pebble.dds";
constexpr const char* TALL_GRASS_TEXTURE = "assets/textures/tallGrass.dds";
constexpr const char* ROTKAEPPCHEN_TEXTURE = "assets/textures/littleredridinghood.dds";
constexpr const char* POND_TEXTURE = "assets/textures/pond_baseColor.dds";
constexpr const char* LOG_TEXTURE = "assets/textures/log.dds";

// ---- models, relative to the asset root -----------------------------------------
constexpr const char* STRAWBERRY_MODEL = "assets/obj/strawberry/scene.gltf";
constexpr const char* BLUEBERRY_MODEL = "assets/obj/blueberry/scene.gltf";
constexpr const char* PEBBLE_MODEL = "assets/obj/pebble_beach/scene.gltf";
constexpr const char* GRASS_MODEL = "assets/obj/grass_01/scene.gltf";
constexpr const char* LRRH_MODEL = "assets/obj/little_red_riding_hood/scene.gltf";
constexpr const char* OAK_MODEL = "assets/obj/Oak_Tree.obj";
constexpr const char* MUSHROOM_MODEL = "assets/obj/mushrooms/mushrooms.obj";
constexpr const char* ROTKAEPPCHEN_MODEL = "assets/obj/littleredridinghood/littleredridinghood.fbx";
constexpr const char* WOOD_MODEL = "assets/obj/wood.glb";

// ---- materials ----------------------------------------------------------------
const glm::vec3 MATERIAL_COEFFICIENTS(0.1f, 0.7f, 0.1f); // ambient, diffuse, specular
// Used only for the logs, with the same specular exponent as every other material.
const glm::vec3 LOG_COEFFICIENTS(0.1f, 0.1f, 0.1f);      // bark is dull
constexpr float SPECULAR_ALPHA = 2.0f;

// ---- texture shader start values and the fruit's glow -------------------------
constexpr float BLOOM_THRESHOLD = 0.9f;
// Emissive multipliers that drawBloomObjects sets on the shared program just before each fruit is
// drawn.
constexpr float STRAWBERRY_GLOW = 9.0f;
constexpr float BLUEBERRY_GLOW = 15.0f;

// ---- ground and pond ------------------------------------------------------------
constexpr float GROUND_SIZE = 20.0f;          // the mesh; its matrix scales it to the playfield
// The ground matrix scales x and z by this factor and leaves y alone.
constexpr float GROUND_SCALE = 20.0f;
constexpr float GROUND_TEXTURE_REPEAT = 40.0f;
constexpr float POND_WIDTH = 30.0f;           // along x
constexpr float POND_DEPTH = 40.0f;           // along z
constexpr uint32_t POND_SEGMENTS_X = 300;     // 0.1 m cells, fine enough for the ripples
constexpr uint32_t POND_SEGMENTS_Z = 400;

// ---- the L-system bush ------------------------------------------------------------
constexpr const char* BUSH_AXIOM = "F";
// The rule string holds seven F's: the piece itself and six bracketed ones, one after each turn
// symbol.
constexpr const char* BUSH_RULE = "F[+F][-F][&F][^F][\\F][/F]";
constexpr int BUSH_ITERATIONS = 4;
constexpr float BUSH_ANGLE = 25.0f;      // degrees
constexpr float BUSH_SEGMENT = 1.0f;
constexpr float BUSH_TWIG_RADIUS = 0.03f;

// ---- the scene's own placements around the pond -----------------------------------
constexpr float PEBBLE_HEIGHT = -0.9f;
constexpr float PEBBLE_TURN = -80.0f;    // degrees, for the beaches at the pond's short ends
struct PebblePlacement {
    float x, z;
    bool turned;
};
// Entries marked turned get an extra yaw of PEBBLE_TURN about y after the base and before being
// moved into place.
constexpr PebblePlacement PEBBLE_PLACEMENTS[] = {
    {99.0f, 90.0f, false},  {130.0f, 87.0f, false}, {99.0f, 75.0f, false},
    {128.0f, 70.0f, false}, {115.0f, 60.0f, true},  {115.0f, 100.0f, true},
};

// Every tuft sits at this height. Each pair below is read as (x, z).
constexpr float GRASS_HEIGHT = 0.1f;
constexpr glm::vec2 GRASS_PLACEMENTS[] = {
    {132.0f, 100.5f}, {123.0f, 100.0f}, {117.0f, 100.0f}, {110.0f, 99.5f}, {100.0f, 99.5f}, {132.0f, 60.5f},
    {123.0f, 60.0f},  {115.0f, 60.5f},  {110.0f, 60.5f},  {102.0f, 60.5f}, {100.0f, 95.0f}, {100.0f, 98.0f},
    {100.0f, 92.0f},  {100.0f, 85.0f},  {100.0f, 80.0f},  {100.0f, 75.0f}, {100.0f, 70.0f}, {130.0f, 95.0f},
    {131.0f, 90.0f},  {131.0f, 86.0f},  {130.5f, 82.0f},  {130.5f, 72.0f}, {130.0f, 65.0f},
};

// A log's box lies along its local x axis; the model lies along its local y.
constexpr float LOG_COLLIDER_TURN = 90.0f;

// Takes a matrix's translation column. Only x and z are tested, so height never excludes an
// instance, and the bounds are inclusive.
bool onPlayfield(const glm::vec4& t) {
    const float h = Forrest::PLAYFIELD_HALF_SIZE;
    // Written so that a NaN component fails.
    return t.x >= -h && t.x <= h && t.z >= -h && t.z <= h;
}

btVector3 toBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

} // namespace

// Each base is applied to its model before any per-instance placement. Read each product right to
// left, scale first and translation last.
Forrest::Forrest()
    : oakBase(R(-90.0f, X_AXIS) * S(0.05f)),
      mushroomBase(S(0.5f)),
      rotkaeppchenBase(T(0.0f, 0.0f, 7.0f) * R(90.0f, X_AXIS) * R(180.0f, Y_AXIS) * S(0.04f)),
      strawberryBase(T(0.0f, 2.2f, 0.0f) * R(-75.0f, X_AXIS) * S(16.3f)),
      blueberryBase(T(3.0f, 2.0f, 5.0f) * R(-75.0f, X_AXIS) * S(36.3f)),
      pondMatrix(T(115.0f, 0.1f, 80.0f)),
      lrrhBase(T(115.0f, -1.1f, 62.0f) * R(-90.0f, X_AXIS) * S(0.3f)),
      pebbleBase(T(0.0f, 0.75f, 0.0f) * S(1.0f, 0.3f, 2.3f) * R(-80.0f, X_AXIS) * R(-5.0f, Y_AXIS)),
      grassBase(R(-90.0f, X_AXIS)),
      bushBase(T(0.0f, -0.35f, 0.0f) * S(0.2f)),
      logBase(R(-90.0f, X_AXIS)) {}

// Members go in reverse declaration order: models and meshes release their
// GL objects before the materials, textures and shaders they use.
Forrest::~Forrest() = default;

// ---- set-up ----------------------------------------------------------------------

void Forrest::init(BulletPhysics* physicsWorld, const std::filesystem::path& root) {
    // Both are stored before anything is built. The collider helpers and the model paths read
    // them, and a null world makes every collider helper return early.
    assetRoot = root;
    physics = physicsWorld;
    initMatrices();
    initOBJ();
    // After the loading, so the colliders see the lowered oaks.
    const glm::vec3 treeHalf(TREE_HALF_WIDTH, TREE_HALF_HEIGHT, TREE_HALF_WIDTH);
    // One upright box per oak that survived the playfield filter, placed from each oak's already
    // lowered foot.
    for (const glm::mat4& m : oakMatrices) addTreeCollider(m, treeHalf);
}

// Builds all instance lists and the static colliders of logs, pond and walls. Oak colliders are
// added later by init.
void Forrest::initMatrices() {
    initOakMatrices();
    // Multiplying on the left moves each oak down in world y after its placement, so yaw and scale
    // do not change the drop.
    const glm::mat4 sink = T(0.0f, -OAK_SINK, 0.0f);
    for (glm::mat4& m : oakMatrices) m = sink * m;

    initMushroomMatrices();
    initBushMatrices();
    // Removes one table entry by index. The size check skips the removal when the table is too
    // short for that index.
    if (mushroomMatrices.size() > MUSHROOM_IN_POND_INDEX)
        mushroomMatrices.erase(mushroomMatrices.begin() + MUSHROOM_IN_POND_INDEX);

    for (const PebblePlacement& p : PEBBLE_PLACEMENTS) {
        const glm::mat4 place = T(p.x, PEBBLE_HEIGHT, p.z);
        // The turn sits between placement and base, so the pebble spins about its own vertical
        // axis at its spot.
        pebbleMatrices.push_back(p.turned ? place * R(PEBBLE_TURN, Y_AXIS) * pebbleBase : place * pebbleBase);
    }
    for (const glm::vec2& g : GRASS_PLACEMENTS) grassMatrices.push_back(T(g.x, GRASS_HEIGHT, g.y) * grassBase);

    initLogMatrices();
    const glm::vec3 logHalf(LOG_HALF_LENGTH, LOG_HALF_THICKNESS, LOG_HALF_THICKNESS);
    // One box per log, built from the same matrices the logs are drawn with.
    for (const glm::mat4& m : logMatrices) addLogCollider(m, logHalf);

    // Only the pond matrix's position is used: the box is centred on the pond plane and extends by
    // POND_HALF_HEIGHT above and below it.
    addPondCollider(pondMatrix, glm::vec3(POND_HALF_WIDTH, POND_HALF_HEIGHT, POND_HALF_DEPTH));

    // Walls with their inner faces on the playfield's edge: -x, +x, +z, -z.
    const float edge = PLAYFIELD_HALF_SIZE + WALL_HALF_THICKNESS;
    // The walls at plus and minus x run along z, and the walls at plus and minus z run along x.
    // Each spans exactly the playfield's length, from -half to +half.
    const glm::vec3 alongZ(WALL_HALF_THICKNESS, WALL_HALF_HEIGHT, PLAYFIELD_HALF_SIZE);
    const glm::vec3 alongX(PLAYFIELD_HALF_SIZE, WALL_HALF_HEIGHT, WALL_HALF_THICKNESS);
    // Each centre lies half a wall thickness beyond the edge. With a half size of 100 and a half
    // thickness of 1, the centre is at 101 and the inner face at exactly 100.
    addBoundaryCollider(glm::vec3(-edge, WALL_HALF_HEIGHT, 0.0f), alongZ);
    addBoundaryCollider(glm::vec3(edge, WALL_HALF_HEIGHT, 0.0f), alongZ);
    addBoundaryCollider(glm::vec3(0.0f, WALL_HALF_HEIGHT, edge), alongX);
    addBoundaryCollider(glm::vec3(0.0f, WALL_HALF_HEIGHT, -edge), alongX);
}

void Forrest::initOBJ() {
    using namespace ShaderInterface;

    // The sampler unit and bloom threshold are set once here, while the program is bound. Later
    // draws only change the bloom switch and the emissive boost.
    shader = std::make_shared<Shader>(TEXTURE_VERT, TEXTURE_FRAG);
    shader->use();
    shader->setUniform(U_DIFFUSE_TEXTURE, UNIT_DIFFUSE);
    shader->setUniform(U_BLOOM_THRESHOLD, BLOOM_THRESHOLD);
    shader->unuse();

    lSysShader = std::make_shared<Shader>(LSYSTEM_VERT, LSYSTEM_FRAG);
    envShader = std::make_shared<Shader>(ENV_MAP_VERT, ENV_MAP_FRAG);

    // The sky stays on unit 1 for the whole run; unit 1 stays active.
    glActiveTexture(GL_TEXTURE0 + UNIT_SKYBOX);
    // cubemapTextureID and, below, cameraPosition and time are uploaded with whatever values these
    // members hold when init runs.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTextureID);

    envShader->use();
    envShader->setUniform(U_DIFFUSE_TEXTURE, UNIT_DIFFUSE);
    envShader->setUniform(U_SKYBOX, UNIT_SKYBOX);
    envShader->setUniform(U_CAMERA_WORLD, cameraPosition);
    envShader->setUniform(U_TIME, time);
    envShader->unuse();

    grassTexture = std::make_shared<Texture>(GRASS_TEXTURE);
    oakTexture = std::make_shared<Texture>(OAK_TEXTURE);
    lrrhTexture = std::make_shared<Texture>(LRRH_TEXTURE);
    mushroomTexture = std::make_shared<Texture>(MUSHROOM_TEXTURE);
    strawberryTexture = std::make_shared<Texture>(STRAWBERRY_TEXTURE);
    blueberryTexture = std::make_shared<Texture>(BLUEBERRY_TEXTURE);
    pebbleTexture = std::make_shared<Texture>(PEBBLE_TEXTURE);
    tallGrassTexture = std::make_shared<Texture>(TALL_GRASS_TEXTURE);
    rotkaeppchenTexture = std::make_shared<Texture>(ROTKAEPPCHEN_TEXTURE);
    pondTexture = std::make_shared<Texture>(POND_TEXTURE);
    logTexture = std::make_shared<Texture>(LOG_TEXTURE);

    // Every material gets the same specular exponent. Only the program, the coefficients and the
    // texture differ.
    auto material = [](const std::shared_ptr<Shader>& program, const glm::vec3& coefficients,
                       const std::shared_ptr<Texture>& texture) -> std::shared_ptr<Material> {
        return std::make_shared<TextureMaterial>(program, coefficients, SPECULAR_ALPHA, texture);
    };
    groundMaterial = material(shader, MATERIAL_COEFFICIENTS, grassTexture);
    std::shared_ptr<Material> lSystemMaterial = material(lSysShader, MATERIAL_COEFFICIENTS, grassTexture);
    oakMaterial = material(shader, MATERIAL_COEFFICIENTS, oakTexture);
    lrrhMaterial = material(shader, MATERIAL_COEFFICIENTS, lrrhTexture);
    mushroomMaterial = material(shader, MATERIAL_COEFFICIENTS, mushroomTexture);
    strawberryMaterial = material(shader, MATERIAL_COEFFICIENTS, strawberryTexture);
    blueberryMaterial = material(shader, MATERIAL_COEFFICIENTS, blueberryTexture);
    pebbleMaterial = material(shader, MATERIAL_COEFFICIENTS, pebbleTexture);
    tallGrassMaterial = material(shader, MATERIAL_COEFFICIENTS, tallGrassTexture);
    rotkaeppchenMaterial = material(shader, MATERIAL_COEFFICIENTS, rotkaeppchenTexture);
    // The pond is the one material on the environment-map program, which also samples the sky on
    // UNIT_SKYBOX.
    pondMaterial = material(envShader, MATERIAL_COEFFICIENTS, pondTexture);
    logMaterial = material(shader, LOG_COEFFICIENTS, logTexture);

    // Joins each relative path to the root given to init, so the models load independently of the
    // working directory.
    auto modelPath = [this](const char* relative) { return (assetRoot / relative).string(); };
    strawberryModel = ModelLoader(modelPath(STRAWBERRY_MODEL), strawberryMaterial, strawberryBase);
    blueberryModel = ModelLoader(modelPath(BLUEBERRY_MODEL), blueberryMaterial, blueberryBase);
    pebbleModel = ModelLoader(modelPath(PEBBLE_MODEL), pebbleMaterial, pebbleBase);
    grassModel = ModelLoader(modelPath(GRASS_MODEL), tallGrassMaterial, grassBase);
    lrrhModel = ModelLoader(modelPath(LRRH_MODEL), lrrhMaterial, lrrhBase);
    // One instance at the model's own base, so the figure by the pond is drawn once without any
    // extra placement.
    lrrhMatrices.push_back(lrrhBase);

    // The ground is a single instance. The same matrix is handed to the Geometry and kept in the
    // list that drawInstanced uses.
    groundMatrices.push_back(S(GROUND_SCALE, 1.0f, GROUND_SCALE));
    groundGeometry = std::make_shared<Geometry>(
        groundMatrices[0], Geometry::createPlaneGeometry(GROUND_SIZE, GROUND_SIZE, GROUND_TEXTURE_REPEAT),
        groundMaterial);

    pondMatrices.push_back(pondMatrix);
    pondGeometry = std::make_shared<Geometry>(
        pondMatrices[0],
        Geometry::createSubdividedPlaneGeometry(POND_WIDTH, POND_DEPTH, POND_SEGMENTS_X, POND_SEGMENTS_Z),
        pondMaterial);

    oakModel = ModelLoader(modelPath(OAK_MODEL), oakMaterial, oakBase);
    mushroomModel = ModelLoader(modelPath(MUSHROOM_MODEL), mushroomMaterial, mushroomBase);
    rotkaeppchenModel = ModelLoader(modelPath(ROTKAEPPCHEN_MODEL), rotkaeppchenMaterial, rotkaeppchenBase);
    rotkaeppchenMatrices.push_back(rotkaeppchenBase);
    woodModel = ModelLoader(modelPath(WOOD_MODEL), logMaterial, logBase);

    // The model's own transform is reset to identity here, while its instance list still holds
    // rotkaeppchenBase.
    rotkaeppchenModel.setTransform(IDENTITY);

    // One plant, all its twigs merged into one mesh, so every bush of the
    // forest is part of a single instanced draw.
    const std::unordered_map<char, std::string> rules{{'F', BUSH_RULE}};
    // All bushes share this one plant. Its segments are turned into twig meshes and merged into a
    // single GeometryData.
    LSystem plant(BUSH_AXIOM, rules, BUSH_ITERATIONS);
    plant.generate();
    plant.interpret(BUSH_ANGLE, BUSH_SEGMENT);
    const std::vector<LSystem::Segment> segments = plant.getLines();
    GeometryData twigs;
    for (const LSystem::Segment& s : segments)
        twigs.append(Geometry::createBranchGeometry(s.first, s.second, BUSH_TWIG_RADIUS));

    // initBushMatrices has already appended the table's placements, so this adds one more bush at
    // the world origin behind them.
    bushMatrices.push_back(bushBase);
    // The mesh itself uses the identity. Every placement, including the base scale and drop, comes
    // from bushMatrices at draw time.
    bushGeometry = std::make_shared<Geometry>(IDENTITY, twigs, lSystemMaterial);
}

// ---- placement tables ----------------------------------------------------------------

void Forrest::initOakMatrices() {
    // Each table entry gives position, yaw and scale. oakBase is applied before them, turning the
    // model upright and shrinking it.
    for (const OakPlacement& p : OAK_PLACEMENTS) {
        const glm::mat4 m = T(p.x, 0.0f, p.z) * R(p.yaw, Y_AXIS) * S(p.scale);
        oakMatrices.push_back(m * oakBase);
    }
    // Filters into a second vector and swaps it in, so the surviving oaks keep their table order.
    std::vector<glm::mat4> kept;
    kept.reserve(oakMatrices.size());
    for (const glm::mat4& m : oakMatrices)
        if (onPlayfield(m[3])) kept.push_back(m);
    oakMatrices.swap(kept);
}

void Forrest::initMushroomMatrices() {
    // Mushrooms take position and yaw but no per-entry scale: all share the 0.5 scale of
    // mushroomBase.
    for (const MushroomPlacement& p : MUSHROOM_PLACEMENTS)
        mushroomMatrices.push_back(T(p.x, 0.0f, p.z) * R(p.yaw, Y_AXIS) * mushroomBase);
}

// Appends to the list without clearing it, so calling this twice would double every bush.
void Forrest::initBushMatrices() { appendBushPlacements(bushMatrices, bushBase); }

void Forrest::initLogMatrices() {
    // Unlike the other lists, this one is cleared first, so rebuilding it never duplicates logs.
    logMatrices.clear();
    for (const LogPlacement& p : LOG_PLACEMENTS) {
        const glm::mat4 t = T(p.x, LOG_HEIGHT, p.z);
        // Entries without a yaw keep the model's default heading. All logs sit at LOG_HEIGHT.
        logMatrices.push_back(p.hasYaw ? t * R(p.yaw, Y_AXIS) * logBase : t * logBase);
    }
}

// ---- static colliders -------------------------------------------------------------------

void Forrest::addStaticBox(const glm::vec3& halfExtents, const btTransform& start) {
    // Allocates a shape, a motion state and a body for every box. The world does not take
    // ownership of any of them, and no pointer is kept here. It does not check physics, so each
    // caller does.
    btCollisionShape* shape = new btBoxShape(toBullet(halfExtents));
    btDefaultMotionState* motionState = new btDefaultMotionState(start);
    // A mass of zero with zero inertia makes the body static: the world never moves it, and other
    // bodies collide against it.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, motionState, shape, btVector3(0.0f, 0.0f, 0.0f));
    btRigidBody* body = new btRigidBody(info);
    body->setFriction(STATIC_FRICTION);
    physics->addRigidBody(body);
}

void Forrest::addTreeCollider(const glm::mat4& m, const glm::vec3& halfExtents) {
    if (!physics) return;
    // Upright box standing on the oak's foot; the oak's yaw and scale do not matter.
    btTransform start;
    start.setIdentity();
    // The centre is raised by the half height, so the box's bottom face rests exactly at the oak's
    // foot height.
    start.setOrigin(btVector3(m[3].x, m[3].y + halfExtents.y, m[3].z));
    addStaticBox(halfExtents, start);
}

void Forrest::addLogCollider(const glm::mat4& m, const glm::vec3& halfExtents) {
    if (!physics) return;
    // The extra turn of 90 degrees about local z lays the box's long x axis along the model's y
    // axis.
    const glm::mat4 boxFrame = m * R(LOG_COLLIDER_TURN, Z_AXIS);
    btTransform start;
    // Reads the 16 floats in column-major order, which matches glm's layout. The matrix may hold
    // only rotation and translation, since no scale is applied to logs.
    start.setFromOpenGLMatrix(glm::value_ptr(boxFrame));
    addStaticBox(halfExtents, start);
}

void Forrest::addPondCollider(const glm::mat4& m, const glm::vec3& halfExtents) {
    if (!physics) return;
    btTransform start;
    start.setIdentity();
    start.setOrigin(btVector3(m[3].x, m[3].y, m[3].z));
    addStaticBox(halfExtents, start);
}

void Forrest::addBoundaryCollider(const glm::vec3& centre, const glm::vec3& halfExtents) {
    if (!physics) return;
    btTransform start;
    start.setIdentity();
    // The walls are axis-aligned, so only the centre is set on top of the identity rotation.
    start.setOrigin(toBullet(centre));
    addStaticBox(halfExtents, start);
}

// ---- drawing --------------------------------------------------------------------------------

void Forrest::drawSceneObjects() {
    // Each kind is one instanced draw over its list. An empty list still reaches the draw call.
    groundGeometry->drawInstanced(groundMatrices);
    oakModel.drawInstance(oakMatrices);
    mushroomModel.drawInstance(mushroomMatrices);
    rotkaeppchenModel.drawInstance(rotkaeppchenMatrices);
    pebbleModel.drawInstance(pebbleMatrices);
    grassModel.drawInstance(grassMatrices);
    woodModel.drawInstance(logMatrices);
    lrrhModel.drawInstance(lrrhMatrices);

    // The pond's ripples follow the frame's clock.
    envShader->use();
    // Binds the program again to set the time, so the pond's vertex motion uses this frame's value
    // before the pond draws.
    envShader->setUniform(ShaderInterface::U_TIME, time);
    pondGeometry->drawInstanced(pondMatrices);
    envShader->unuse();

    // The bushes are drawn as line geometry, with one instance per entry of bushMatrices.
    bushGeometry->drawLinesInstanced(bushMatrices);
}

void Forrest::drawBloomObjects() {
    using namespace ShaderInterface;
    shader->use();
    // Both fruits are drawn through the shared textured program with bloom forced on and their own
    // emissive boost.
    shader->setUniform(U_FORCE_BLOOM, 1);
    shader->setUniform(U_EMISSIVE_BOOST, STRAWBERRY_GLOW);
    strawberryModel.drawInstance(strawberryMatrices);
    shader->setUniform(U_EMISSIVE_BOOST, BLUEBERRY_GLOW);
    blueberryModel.drawInstance(blueberryMatrices);
    // Switching bloom back off matters because the ground, oaks and most other objects draw with
    // this same program.
    shader->setUniform(U_FORCE_BLOOM, 0);
    shader->unuse();
}

void Forrest::setRotkaeppchenTransform(const glm::mat4& m) {
    // The matrix is used as given: rotkaeppchenBase is not applied on top, so the caller's matrix
    // must already include any base orientation and scale.
    rotkaeppchenModel.setTransform(m);
    rotkaeppchenMatrices.clear();
    // The instance list is replaced, not appended to, so exactly one figure is drawn at the new
    // transform.
    rotkaeppchenMatrices.push_back(m);
}
