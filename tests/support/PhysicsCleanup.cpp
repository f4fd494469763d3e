/*
 * Empties a physics world by removing and deleting each collision object and its motion state,
 * then deleting each distinct shape once.
 */
#include "PhysicsCleanup.h"

#include "BulletPhysics.h"

#include <btBulletDynamicsCommon.h>

#include <unordered_set>

void deleteWorldObjects(BulletPhysics& physics)
{
    btDiscreteDynamicsWorld* world = physics.getDynamicsWorld();
    std::unordered_set<btCollisionShape*> shapes;
    // Walks backwards so that removing an object never shifts the ones still to visit.
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = world->getCollisionObjectArray()[i];
        if (btRigidBody* body = btRigidBody::upcast(object)) {
            delete body->getMotionState();
            world->removeRigidBody(body);
        } else {
            world->removeCollisionObject(object);
        }
        if (object->getCollisionShape())
            shapes.insert(object->getCollisionShape());
        delete object;
    }
    // Shapes go last, once no object that refers to them is left.
    for (btCollisionShape* shape : shapes)
        delete shape;
}
