#pragma once
// The forest scene: its three shader programs, textures, materials and
// models, the ground, pond and bush meshes, one instance list per object
// kind, the base matrix of every model, and the fruit numbers of a level.
//
// Life cycle (one instance, owned by the program entry for the whole run):
//   Forrest()                    base matrices, everything else empty; no GL
//   setCubemapTextureID(sky)     before init: initOBJ binds it once
//   init(physics, assetRoot)     placements and static colliders, assets,
//                                tree colliders; needs the GL context
//   setForrestPhysics(pickup)
//   per frame: setCameraPosition, setTime, drawSceneObjects, drawBloomObjects
//   ~Forrest()                   while the GL context still exists
//
// Instance lists hold the whole model transform of each instance, as a rule
// placement * base (base last). Every kind is drawn with one instanced draw
// per mesh, whatever the number of instances.
//
// Static colliders go straight into the physics world and stay there until
// the process ends; the scene keeps no pointer to them. A null physics
// pointer makes no collider at all, everything else works as usual.
//
// Texture unit 1's cube-map target holds the sky from init on; the scene
// never binds anything else there. init leaves unit 1 the active unit.
//
// Not copyable, not movable: materials and meshes refer to the shaders the
// scene owns, and the fruit pickup keeps a pointer to the scene.

#include <glm/glm.hpp>

#include <GL/glew.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "ModelLoader.h"

class BulletPhysics;
class btTransform;
class ForrestPhysics;
class Geometry;
class Material;
class Shader;
class Texture;

class Forrest {
public:
    // Half extents of the static boxes, in metres.
    static constexpr float TREE_HALF_WIDTH = 2.0f;
    static constexpr float TREE_HALF_HEIGHT = 5.0f;
    static constexpr float LOG_HALF_LENGTH = 2.0f;
    static constexpr float LOG_HALF_THICKNESS = 0.5f;
    static constexpr float POND_HALF_WIDTH = 15.0f;  // along x
    static constexpr float POND_HALF_HEIGHT = 0.5f;
    static constexpr float POND_HALF_DEPTH = 20.0f;  // along z
    static constexpr float WALL_HALF_THICKNESS = 0.25f;
    static constexpr float WALL_HALF_HEIGHT = 2.5f;
    // The playfield is the square -PLAYFIELD_HALF_SIZE .. PLAYFIELD_HALF_SIZE in x and z.
    static constexpr float PLAYFIELD_HALF_SIZE = 200.0f;
    static constexpr float STATIC_FRICTION = 1.0f;
    // Every oak is sunk this far into the ground so its roots do not float.
    static constexpr float OAK_SINK = 0.2f;
    // Index of the mushroom that the table puts in the middle of the pond.
    static constexpr std::size_t MUSHROOM_IN_POND_INDEX = 298;

    Forrest();
    ~Forrest();

    Forrest(const Forrest&) = delete;
    Forrest& operator=(const Forrest&) = delete;
    Forrest(Forrest&&) = delete;
    Forrest& operator=(Forrest&&) = delete;

    // The whole set-up, once: stores both arguments, initMatrices, initOBJ,
    // then one tree collider per oak. Needs the GL context current.
    void init(BulletPhysics* physics, const std::filesystem::path& root);
    // Placement tables, the scene's own pebble and grass placements, and the
    // log, pond and wall colliders. No GL.
    void initMatrices();
    // Shaders, the sky binding on unit 1, textures, materials, models, ground,
    // pond and the L-system bush. Called by init after initMatrices, because
    // it appends the bush at the origin behind the bush table's entries.
    void initOBJ();

    // Placement tables (each in its own data source). The oak table keeps
    // only the oaks on the playfield; the log table replaces its list; the
    // others append.
    void initOakMatrices();
    void initMushroomMatrices();
    void initBushMatrices();
    void initLogMatrices();

    // Static box colliders (mass 0, friction 1). Each does nothing without a
    // physics world.
    void addTreeCollider(const glm::mat4& m, const glm::vec3& halfExtents);
    void addLogCollider(const glm::mat4& m, const glm::vec3& halfExtents);
    void addPondCollider(const glm::mat4& m, const glm::vec3& halfExtents);
    void addBoundaryCollider(const glm::vec3& centre, const glm::vec3& halfExtents);

    // Every object kind of the scene in a fixed order: ground, oaks,
    // mushrooms, player figure, pebbles, grass, logs, static figure, pond,
    // bushes. Needs init.
    void drawSceneObjects();
    // The glowing fruit: strawberries, then blueberries, with the texture
    // shader's bloom forced on; leaves "forceBloom" 0 and "emissiveBoost" 15.
    void drawBloomObjects();
    // The player figure's model matrix: set on its meshes and made the only
    // entry of its instance list.
    void setRotkaeppchenTransform(const glm::mat4& m);

    void setCubemapTextureID(GLuint id) { cubemapTextureID = id; }
    void setForrestPhysics(ForrestPhysics* p) { forrestPhysics = p; }
    void setCameraPosition(const glm::vec3& p) { cameraPosition = p; }
    void setTime(float t) { time = t; }

    std::shared_ptr<Shader> getShader() const { return shader; }
    std::shared_ptr<Shader> getEnvShader() const { return envShader; }
    std::shared_ptr<Shader> getlSysShader() const { return lSysShader; }

    // ---- fruit of a level ----------------------------------------------------
    // Random placement at every level start (defined in ForrestFruit.cpp).
    // With fruitCount 0 the two placements and
    // newRound leave the lists, the counts and the triggers as they are.
    // Each placement seeds a fresh engine from the random device.
    void initStrawberryMatrices();
    void initBlueberryMatrices();
    void setFruitCount(int count);
    void newRound();
    std::vector<glm::mat4> getStrawberryMatrices() const { return strawberryMatrices; }
    std::vector<glm::mat4> getBlueberryMatrices() const { return blueberryMatrices; }
    // An index at or past the end changes nothing.
    void removeStrawberryMatrix(std::size_t index);
    void removeBlueberryMatrix(std::size_t index);
    void reduceStrawberryCount() { --strawberryCount; }
    void reduceBlueberryCount() { --blueberryCount; }
    int getStrawberryCount() const { return strawberryCount; }
    int getBlueberryCount() const { return blueberryCount; }

    // Random fruit: x and z in [-PLAYFIELD_HALF_SIZE, PLAYFIELD_HALF_SIZE),
    // a yaw in [0, FRUIT_MAX_YAW) degrees, a scale in [FRUIT_MIN_SCALE,
    // FRUIT_MAX_SCALE); each fruit gets fruitCount tries at a free spot.
    static constexpr float FRUIT_MAX_YAW = 360.0f;
    static constexpr float FRUIT_MIN_SCALE = 0.8f;
    static constexpr float FRUIT_MAX_SCALE = 1.2f;
    static constexpr float FRUIT_MIN_OAK_DISTANCE = 8.0f;
    // One try of the fruit placement: p is free when it lies outside the
    // pond's rectangle (POND_HALF_WIDTH by POND_HALF_DEPTH around pondCentre,
    // bounds included, y ignored) and is at least FRUIT_MIN_OAK_DISTANCE
    // from the translation of every oak matrix (distance in 3D).
    static bool isFruitSpotFree(const glm::vec3& p, const glm::vec3& pondCentre,
                                const std::vector<glm::mat4>& oaks);

private:
    // Builds one static body from its box and start transform and adds it
    // to the world. Expects a physics world.
    void addStaticBox(const glm::vec3& halfExtents, const btTransform& start);

    GLuint cubemapTextureID = 0;
    int fruitCount = 0;
    BulletPhysics* physics = nullptr;          // borrowed
    ForrestPhysics* forrestPhysics = nullptr;  // borrowed
    glm::vec3 cameraPosition = glm::vec3(0.0f);
    float time = 0.0f;
    std::filesystem::path assetRoot;

    std::shared_ptr<Shader> shader;
    std::shared_ptr<Shader> envShader;
    std::shared_ptr<Shader> lSysShader;

    std::shared_ptr<Texture> grassTexture, oakTexture, lrrhTexture, mushroomTexture, strawberryTexture,
        blueberryTexture, rotkaeppchenTexture, pondTexture, pebbleTexture, tallGrassTexture, logTexture;

    std::shared_ptr<Material> groundMaterial, oakMaterial, lrrhMaterial, mushroomMaterial, strawberryMaterial,
        blueberryMaterial, rotkaeppchenMaterial, pondMaterial, pebbleMaterial, tallGrassMaterial, logMaterial;

    ModelLoader oakModel, lrrhModel, mushroomModel, strawberryModel, blueberryModel, rotkaeppchenModel,
        pebbleModel, grassModel, woodModel;

    std::shared_ptr<Geometry> groundGeometry, pondGeometry, bushGeometry;

    std::vector<glm::mat4> oakMatrices, mushroomMatrices, lrrhMatrices, groundMatrices, rotkaeppchenMatrices,
        strawberryMatrices, blueberryMatrices, pondMatrices, pebbleMatrices, grassMatrices, bushMatrices,
        logMatrices;

    int blueberryCount = 0;
    int strawberryCount = 0;

    glm::mat4 oakBase, mushroomBase, rotkaeppchenBase, strawberryBase, blueberryBase, pondMatrix, lrrhBase,
        pebbleBase, grassBase, bushBase, logBase;

    // Read access for the scene's tests.
    friend class ForrestTestAccess;
};
