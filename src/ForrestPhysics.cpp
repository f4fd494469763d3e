/*
 * Keeps one ghost trigger per fruit in the physics world and collects fruit by measuring the
 * player body's distance to each trigger. newRound deletes the previous triggers and the one
 * sphere each kind shares, then builds new triggers from the scene's current fruit matrices. A
 * collection removes the trigger, the matching matrix at the same index and one from the scene's
 * count, which keeps each ghost list aligned with its fruit list.
 */
#include "ForrestPhysics.h"

#include "BulletPhysics.h"
#include "Forrest.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cstddef>

ForrestPhysics::ForrestPhysics(Forrest& scene, BulletPhysics* world)
    : forrest(scene), physics(world) {}

ForrestPhysics::~ForrestPhysics() {
    // The last round's triggers and shapes stay with the world, which
    // outlives the pickup; only the lists go.
}

void ForrestPhysics::newRound() {
    // The init methods only append, so without this release the old triggers would stay in the
    // list ahead of the new ones and the indices would no longer match the scene's lists.
    releaseTriggers(strawberryGhosts, strawberryShape);
    releaseTriggers(blueberryGhosts, blueberryShape);
    initBlueberryPhysics();
    initStrawberryPhysics();
}

void ForrestPhysics::initBlueberryPhysics() {
    // getBlueberryMatrices returns a copy, so the loop walks a snapshot of the list as it is now.
    blueberryShape = new btSphereShape(TRIGGER_RADIUS);
    for (const glm::mat4& m : forrest.getBlueberryMatrices()) {
        // Only the translation's x and z are used: a fruit matrix translating to (12, 0, -30)
        // gives a trigger centred at (12, TRIGGER_HEIGHT, -30), whatever its rotation and scale.
        blueberryGhosts.push_back(makeTrigger(blueberryShape, m[3].x, m[3].z));
    }
}

void ForrestPhysics::initStrawberryPhysics() {
    strawberryShape = new btSphereShape(TRIGGER_RADIUS);
    for (const glm::mat4& m : forrest.getStrawberryMatrices()) {
        strawberryGhosts.push_back(makeTrigger(strawberryShape, m[3].x, m[3].z));
    }
}

bool ForrestPhysics::checkFruits(btRigidBody* body) {
    // When a strawberry and a blueberry are both in reach, only the strawberry is taken this
    // frame; the blueberry can be taken on the next call.
    if (checkStrawberryCollected(body)) {
        return true;
    }
    return checkBlueberryCollected(body);
}

bool ForrestPhysics::checkStrawberryCollected(btRigidBody* body) {
    const std::size_t i = firstInReach(strawberryGhosts, body);
    if (i == strawberryGhosts.size()) {
        return false;
    }
    // The same index comes out of both lists; erasing shifts every later entry down by one in each
    // list alike, so the pairing holds.
    removeTrigger(strawberryGhosts, i);
    forrest.removeStrawberryMatrix(i);
    forrest.reduceStrawberryCount();
    return true;
}

bool ForrestPhysics::checkBlueberryCollected(btRigidBody* body) {
    const std::size_t i = firstInReach(blueberryGhosts, body);
    if (i == blueberryGhosts.size()) {
        return false;
    }
    removeTrigger(blueberryGhosts, i);
    forrest.removeBlueberryMatrix(i);
    forrest.reduceBlueberryCount();
    return true;
}

void ForrestPhysics::releaseTriggers(std::vector<btGhostObject*>& ghosts, btSphereShape*& shape) {
    btDiscreteDynamicsWorld* world = physics->getDynamicsWorld();
    for (btGhostObject* ghost : ghosts) {
        world->removeCollisionObject(ghost);
        delete ghost;
    }
    ghosts.clear();
    // No trigger uses the old shape any more.
    delete shape;
    shape = nullptr;
}

btGhostObject* ForrestPhysics::makeTrigger(btSphereShape* shape, float x, float z) {
    btGhostObject* ghost = new btGhostObject();
    ghost->setCollisionShape(shape);
    // Exactly this flag: the trigger never pushes or stops anything.
    ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(btVector3(x, TRIGGER_HEIGHT, z));
    ghost->setWorldTransform(transform);
    physics->getDynamicsWorld()->addCollisionObject(ghost, TRIGGER_GROUP, TRIGGER_MASK);
    return ghost;
}

std::size_t ForrestPhysics::firstInReach(const std::vector<btGhostObject*>& ghosts,
                                         btRigidBody* body) const {
    // The reported pose, the one the figure is drawn at.
    btTransform pose;
    body->getMotionState()->getWorldTransform(pose);
    const btVector3 position = pose.getOrigin();
    for (std::size_t i = 0; i < ghosts.size(); ++i) {
        // A 3D distance between centres: a body at (11, 0.8, 0) and a trigger at (10, 2, 0) are
        // sqrt(1 + 1.44) ≈ 1.56 apart, so that fruit is not collected.
        const btScalar distance = position.distance(ghosts[i]->getWorldTransform().getOrigin());
        if (distance < PICKUP_DISTANCE) {
            return i;
        }
    }
    // Callers compare against the size, so an empty list always reports nothing in reach.
    return ghosts.size();
}

void ForrestPhysics::removeTrigger(std::vector<btGhostObject*>& ghosts, std::size_t i) {
    // The ghost leaves the world before it is deleted, so the world never holds a pointer to a
    // freed object.
    physics->getDynamicsWorld()->removeCollisionObject(ghosts[i]);
    delete ghosts[i];
    ghosts.erase(ghosts.begin() + static_cast<std::ptrdiff_t>(i));
}
