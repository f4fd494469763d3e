// The forest's fruit: random placement at every level start, the per-level
// fruit count, and the accessors through which the pickup removes collected
// fruit.

#include "Forrest.h"
#include "ForrestPhysics.h"

#include <glm/gtc/matrix_transform.hpp>

#include <random>

namespace {

const glm::vec3 FRUIT_YAW_AXIS(0.0f, 1.0f, 0.0f);

// Replaces list by fruitCount fruits, each placed with up to fruitCount tries
// at a free spot; a fruit whose tries all fail stays at its last try. Sets
// count to the number placed. The engine is seeded anew on every call.
void placeFruits(int fruitCount, const glm::mat4& pondMatrix, const std::vector<glm::mat4>& oaks,
                 const glm::mat4& base, std::vector<glm::mat4>& list, int& count) {
    list.clear();

    std::random_device device;
    std::minstd_rand engine(device());
    std::uniform_real_distribution<float> xDist(-Forrest::PLAYFIELD_HALF_SIZE,
                                                Forrest::PLAYFIELD_HALF_SIZE);
    std::uniform_real_distribution<float> zDist(-Forrest::PLAYFIELD_HALF_SIZE,
                                                Forrest::PLAYFIELD_HALF_SIZE);
    std::uniform_real_distribution<float> yawDist(0.0f, Forrest::FRUIT_MAX_YAW);
    std::uniform_real_distribution<float> scaleDist(Forrest::FRUIT_MIN_SCALE,
                                                    Forrest::FRUIT_MAX_SCALE);

    count = 0;
    const glm::vec3 pondCentre(pondMatrix[3]);

    for (int fruit = 0; fruit < fruitCount; ++fruit) {
        glm::vec3 p(0.0f);
        bool free = false;
        for (int tries = 0; tries < fruitCount && !free; ++tries) {
            const float x = xDist(engine);
            const float z = zDist(engine);
            p = glm::vec3(x, 0.0f, z);
            free = Forrest::isFruitSpotFree(p, pondCentre, oaks);
        }

        const float yaw = yawDist(engine);
        const float s = scaleDist(engine);
        const glm::mat4 identity(1.0f);
        const glm::mat4 model = glm::translate(identity, p) *
                                glm::rotate(identity, glm::radians(yaw), FRUIT_YAW_AXIS) *
                                glm::scale(identity, glm::vec3(s)) * base;
        list.push_back(model);
        ++count;
    }
}

}  // namespace

bool Forrest::isFruitSpotFree(const glm::vec3& p, const glm::vec3& pondCentre,
                              const std::vector<glm::mat4>& oaks) {
    const bool inPond = p.x >= pondCentre.x - POND_HALF_WIDTH && p.x <= pondCentre.x + POND_HALF_WIDTH &&
                        p.z >= pondCentre.z - POND_HALF_DEPTH && p.z <= pondCentre.z + POND_HALF_DEPTH;
    if (inPond) {
        return false;
    }
    for (const glm::mat4& oak : oaks) {
        if (glm::distance(p, glm::vec3(oak[3])) < FRUIT_MIN_OAK_DISTANCE) {
            return false;
        }
    }
    return true;
}

void Forrest::initStrawberryMatrices() {
    if (fruitCount == 0) return;
    placeFruits(fruitCount, pondMatrix, oakMatrices, strawberryBase, strawberryMatrices, strawberryCount);
}

void Forrest::initBlueberryMatrices() {
    if (fruitCount == 0) return;
    placeFruits(fruitCount, pondMatrix, oakMatrices, blueberryBase, blueberryMatrices, blueberryCount);
}

void Forrest::setFruitCount(int count) {
    fruitCount = count;
    initBlueberryMatrices();
    initStrawberryMatrices();
}

void Forrest::newRound() {
    if (fruitCount == 0) return;
    initStrawberryMatrices();
    initBlueberryMatrices();
    // The triggers follow the new lists; a scene without a pickup has none.
    if (forrestPhysics) forrestPhysics->newRound();
}

void Forrest::removeStrawberryMatrix(std::size_t index) {
    if (index < strawberryMatrices.size()) {
        strawberryMatrices.erase(strawberryMatrices.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void Forrest::removeBlueberryMatrix(std::size_t index) {
    if (index < blueberryMatrices.size()) {
        blueberryMatrices.erase(blueberryMatrices.begin() + static_cast<std::ptrdiff_t>(index));
    }
}
