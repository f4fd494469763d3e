#pragma once
// The fruit pickup: one trigger per fruit of the current round, and the test
// that collects the fruit the player's body comes close to.
//
// A trigger is a ghost object with a sphere of TRIGGER_RADIUS, placed
// TRIGGER_HEIGHT above the ground at the x and z of its fruit's instance
// matrix. It is in the world only to be seen (debug lines) and paired with
// moving bodies: it has no contact response, sits in the static group and
// ignores other static objects and triggers. The pickup never asks the world
// for overlaps; it measures distances itself.
//
// Invariant between rounds: trigger i of a kind belongs to element i of the
// scene's list of that kind; a pickup removes the same index from both.
//
// Life cycle: construct with the scene and the world; newRound() after every
// new placement of both fruit lists; checkFruits() once per played frame.
// Each round removes and deletes the previous round's triggers and shapes.
// The destructor leaves the last round's triggers and shapes in the world,
// which lives until the process ends.

#include <cstddef>
#include <vector>

class BulletPhysics;
class Forrest;
class btGhostObject;
class btRigidBody;
class btSphereShape;

class ForrestPhysics {
public:
    static constexpr float TRIGGER_RADIUS = 1.0f;
    // Height of every trigger's centre, whatever its fruit matrix says.
    static constexpr float TRIGGER_HEIGHT = 2.0f;
    // Collision group and mask of a trigger: the static group, paired with
    // every group but that one.
    static constexpr int TRIGGER_GROUP = 2;
    static constexpr int TRIGGER_MASK = -3;
    // A fruit is collected when the body's centre is nearer than this to its
    // trigger's centre (strictly).
    static constexpr float PICKUP_DISTANCE = 1.5f;

    ForrestPhysics(Forrest& forrest, BulletPhysics* physics);
    ~ForrestPhysics();

    ForrestPhysics(const ForrestPhysics&) = delete;
    ForrestPhysics& operator=(const ForrestPhysics&) = delete;

    // Replaces every trigger by one per fruit of the scene's current lists:
    // blueberries first, then strawberries.
    void newRound();
    // Build the triggers of one kind from the scene's current list, each with
    // a fresh shared sphere. newRound clears the old ones first.
    void initBlueberryPhysics();
    void initStrawberryPhysics();

    // Collects at most one fruit: the first strawberry within reach, else the
    // first blueberry within reach. The body must have a motion state; its
    // reported (interpolated) pose is what counts. True when one was taken.
    bool checkFruits(btRigidBody* body);
    bool checkStrawberryCollected(btRigidBody* body);
    bool checkBlueberryCollected(btRigidBody* body);

    // The current triggers, in the order of the scene's lists.
    const std::vector<btGhostObject*>& getStrawberryGhosts() const { return strawberryGhosts; }
    const std::vector<btGhostObject*>& getBlueberryGhosts() const { return blueberryGhosts; }
    // The shapes of the current round; null before the first round.
    btSphereShape* getStrawberryShape() const { return strawberryShape; }
    btSphereShape* getBlueberryShape() const { return blueberryShape; }

private:
    // Removes every trigger of the list from the world and deletes it, then
    // the shape they shared.
    void releaseTriggers(std::vector<btGhostObject*>& ghosts, btSphereShape*& shape);
    // One trigger at (x, TRIGGER_HEIGHT, z), added to the world.
    btGhostObject* makeTrigger(btSphereShape* shape, float x, float z);
    // Index of the first trigger within reach of the body, or the list's size.
    std::size_t firstInReach(const std::vector<btGhostObject*>& ghosts, btRigidBody* body) const;
    // Takes trigger i out of the world and out of the list.
    void removeTrigger(std::vector<btGhostObject*>& ghosts, std::size_t i);

    Forrest& forrest;
    BulletPhysics* physics;  // borrowed
    std::vector<btGhostObject*> strawberryGhosts;
    btSphereShape* strawberryShape = nullptr;
    std::vector<btGhostObject*> blueberryGhosts;
    btSphereShape* blueberryShape = nullptr;
};
