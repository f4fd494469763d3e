#pragma once
// The game never frees what it puts into the physics world: the world and
// everything in it live until the process ends. A test that makes and drops
// worlds frees their content with this, so that leak checks stay meaningful.

class BulletPhysics;

// Removes every collision object from the world and deletes it together with
// its motion state (rigid bodies) and its shape (each shared shape once).
void deleteWorldObjects(BulletPhysics& physics);

// Frees the world's objects when it goes out of scope; declare it right after
// the world so that it runs before the world is destroyed.
class WorldObjectsGuard {
public:
    explicit WorldObjectsGuard(BulletPhysics& physics) : m_physics(physics) {}
    ~WorldObjectsGuard() { deleteWorldObjects(m_physics); }
    WorldObjectsGuard(const WorldObjectsGuard&) = delete;
    WorldObjectsGuard& operator=(const WorldObjectsGuard&) = delete;

private:
    BulletPhysics& m_physics;
};
