#pragma once
// The game's one rigid-body world.
//
// BulletPhysics assembles Bullet's discrete dynamics world from its five parts
// and forwards stepping, adding and removing to it. It owns those five parts
// and nothing else: bodies, collision objects, shapes and motion states put
// into the world stay owned by whoever made them.
//
// Stepping contract: every call hands its time to the world with at most one
// internal step of a fixed 1/60 s. The world keeps the running sum; a call
// whose sum reaches 1/60 s runs exactly one internal step and drops any
// further whole steps, a call that stays below only interpolates the motion
// states. Feeding it 1/120 s per call therefore steps on every second call.

#include <btBulletDynamicsCommon.h>

class BulletPhysics {
public:
    // Builds the world and sets its gravity to (0, -9.81, 0) m/s^2. The
    // solver keeps Bullet's default iteration count.
    BulletPhysics();
    // Deletes the world first, then the parts it uses.
    ~BulletPhysics();

    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // Advances the world by timeStep seconds (see the stepping contract).
    void stepSimulation(float timeStep);
    // Bullet's one-argument add: it picks the collision group and mask and
    // gives a dynamic body the world's gravity. The body stays the caller's.
    void addRigidBody(btRigidBody* body);
    void removeRigidBody(btRigidBody* body);

    // For collision objects that are not rigid bodies, the debug drawer and
    // the solver settings.
    btDiscreteDynamicsWorld* getDynamicsWorld() const;

    // Bullet's fixed internal step, as the single-precision value it is given.
    static constexpr float FIXED_TIME_STEP = 1.0f / 60.0f;
    static constexpr int MAX_SUB_STEPS = 1;

private:
    btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* dynamicsWorld = nullptr;
};
