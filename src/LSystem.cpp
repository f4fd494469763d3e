/*
 * Expands an axiom by parallel rewriting, then walks the string with a turtle that carries a full
 * 4x4 frame and a stack of saved frames, turning each F into one line segment.
 */
#include "LSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <stack>

namespace {

const glm::vec3 AXIS_X(1.0f, 0.0f, 0.0f);
const glm::vec3 AXIS_Y(0.0f, 1.0f, 0.0f);
const glm::vec3 AXIS_Z(0.0f, 0.0f, 1.0f);
const glm::vec4 ORIGIN(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace

LSystem::LSystem(const std::string& axiom, const std::unordered_map<char, std::string>& rules,
                 int iterations)
    : axiom(axiom), rules(rules), iterations(iterations), result(axiom) {}

// Axiom "F" with rule F to "F[+F]F" and 2 iterations: the first pass gives 6 characters. In the
// second pass its 3 Fs become 18 characters and the 3 others are copied, giving 21. Zero or
// negative iterations leave the axiom unchanged.
void LSystem::generate() {
    std::string current = axiom;
    for (int i = 0; i < iterations; ++i) {
        std::string next;
        next.reserve(current.size() * 2);
        for (char c : current) {
            const auto rule = rules.find(c);
            if (rule != rules.end()) {
                next += rule->second;
            } else {
                next += c;
            }
        }
        current.swap(next);
    }
    result = current;
}

// The turtle starts at the origin heading along +y. With length 1 and angle 90, "F+F" gives
// (0,0,0) to (0,1,0), then (0,1,0) to (-1,1,0).
void LSystem::interpret(float angle, float length) {
    lines.clear();
    const float radians = glm::radians(angle);
    glm::mat4 turtle(1.0f);
    std::stack<glm::mat4> saved;

    // Every turn multiplies from the right: it acts in the turtle's own frame.
    for (char c : result) {
        switch (c) {
        case 'F': {
            const glm::vec3 start(turtle * ORIGIN);
            turtle = glm::translate(turtle, glm::vec3(0.0f, length, 0.0f));
            const glm::vec3 end(turtle * ORIGIN);
            lines.emplace_back(start, end);
            break;
        }
        case '+': turtle = glm::rotate(turtle, radians, AXIS_Z); break;
        case '-': turtle = glm::rotate(turtle, -radians, AXIS_Z); break;
        case '&': turtle = glm::rotate(turtle, radians, AXIS_X); break;
        case '^': turtle = glm::rotate(turtle, -radians, AXIS_X); break;
        case '\\': turtle = glm::rotate(turtle, radians, AXIS_Y); break;
        case '/': turtle = glm::rotate(turtle, -radians, AXIS_Y); break;
        // The saved matrix holds both position and orientation, so "]" returns the turtle to the
        // branch point facing as it did before.
        case '[': saved.push(turtle); break;
        case ']':
            if (!saved.empty()) {
                turtle = saved.top();
                saved.pop();
            }
            break;
        default: break;
        }
    }
}
