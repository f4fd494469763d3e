/*
 * Owns a Bullet discrete dynamics world and the configuration, dispatcher, broadphase and solver
 * it is built from. The constructor creates them in dependency order and the destructor deletes
 * them in exactly the reverse order.
 */
#include "BulletPhysics.h"

namespace {
// Earth gravity along negative y, so y is up.
const btVector3 GRAVITY(0.0f, -9.81f, 0.0f);
}

BulletPhysics::BulletPhysics() {
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver,
                                                collisionConfiguration);
    dynamicsWorld->setGravity(GRAVITY);
}

BulletPhysics::~BulletPhysics() {
    // The world refers to the other four, so it goes first.
    if (dynamicsWorld) {
        delete dynamicsWorld;
        dynamicsWorld = nullptr;
    }
    if (solver) {
        delete solver;
        solver = nullptr;
    }
    if (broadphase) {
        delete broadphase;
        broadphase = nullptr;
    }
    if (dispatcher) {
        delete dispatcher;
        dispatcher = nullptr;
    }
    if (collisionConfiguration) {
        delete collisionConfiguration;
        collisionConfiguration = nullptr;
    }
}

void BulletPhysics::stepSimulation(float timeStep) {
    // Bullet advances in fixed steps of FIXED_TIME_STEP, at most MAX_SUB_STEPS per call, and
    // carries leftover time into the next call.
    dynamicsWorld->stepSimulation(timeStep, MAX_SUB_STEPS, FIXED_TIME_STEP);
}

void BulletPhysics::addRigidBody(btRigidBody* body) {
    // The world does not take ownership, so the caller keeps the body alive until it is removed.
    dynamicsWorld->addRigidBody(body);
}

void BulletPhysics::removeRigidBody(btRigidBody* body) {
    dynamicsWorld->removeRigidBody(body);
}

btDiscreteDynamicsWorld* BulletPhysics::getDynamicsWorld() const {
    return dynamicsWorld;
}
