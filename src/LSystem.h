#pragma once
// A bracketed, three-dimensional Lindenmayer system.
//
// generate() rewrites the axiom `iterations` times with the rule table (all
// characters in parallel; a character without a rule is copied).
// interpret() walks the result with a turtle that keeps a full 4x4 frame;
// its heading is the local +y axis and every "F" becomes one segment:
//   F  move `length` along the heading, emitting (start, end)
//   +  / -   turn +/-angle about the local z axis ("+" turns +y towards -x)
//   &  / ^   pitch +/-angle about the local x axis ("&" turns +y towards +z)
//   \  / /   roll +/-angle about the heading (local y)
//   [  / ]   push / pop the frame; "]" on an empty stack is ignored
// Every other character is ignored. Angles are in degrees, right-handed.
// A plain value type: no GPU, no global state.

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class LSystem {
public:
    using Segment = std::pair<glm::vec3, glm::vec3>;

    LSystem(const std::string& axiom, const std::unordered_map<char, std::string>& rules,
            int iterations);

    // Always starts again from the axiom, so repeated calls give the same string.
    void generate();
    // Replaces the segment list with the segments of the current result.
    void interpret(float angle, float length);

    std::string getResult() const { return result; }
    const std::vector<Segment>& getLines() const { return lines; }

private:
    std::string axiom;
    std::unordered_map<char, std::string> rules;
    int iterations = 0;
    std::string result;
    std::vector<Segment> lines;
};
