#include "ModelFactory.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "FigureAtlas.h"
#include "Noise.h"

namespace {

using UvRect = MeshBuilder::UvRect;

constexpr float OAK_UNITS_PER_METRE = 20.0f;  // inverse of the oak base's scale 0.05
constexpr float MUSHROOM_UNITS_PER_METRE = 2.0f;  // inverse of the mushroom base's scale 0.5
constexpr float CENTIMETRES = 100.0f;

const UvRect OAK_BARK{0.0f, 0.0f, 0.5f, 1.0f};
const UvRect OAK_LEAVES{0.5f, 0.0f, 1.0f, 1.0f};

glm::mat4 translation(const glm::vec3& t) {
    return glm::translate(glm::mat4(1.0f), t);
}

// Height of a lathe profile (radius, height pairs) at radius r, between the
// two points whose radii enclose r.
float profileHeight(const std::vector<glm::vec2>& profile, float r) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        float r0 = profile[i].x, r1 = profile[i + 1].x;
        if ((r - r0) * (r - r1) <= 0.0f && r0 != r1) {
            return glm::mix(profile[i].y, profile[i + 1].y, (r - r0) / (r1 - r0));
        }
    }
    return profile.back().y;
}

// Turns a z-up part so that its lathe angle 0.5 of the sweep faces -y: the
// figure's atlas cells put their front in the middle of u.
constexpr float FRONT_FACING_START = 90.0f;

}

MeshBuilder ModelFactory::oak() {
    MeshBuilder mesh;
    // Trunk in metres, with a root flare and an uneven, furrowed outline.
    std::vector<glm::vec2> trunk{{1.05f, -0.3f}, {0.80f, 0.3f}, {0.62f, 1.2f}, {0.55f, 3.0f},
                                 {0.45f, 4.8f}, {0.32f, 6.2f}, {0.0f, 6.6f}};
    mesh.addLathe(trunk, 8, OAK_BARK, glm::mat4(1.0f), [](const glm::vec3& p) {
        float wobble = 0.85f + 0.3f * Noise::value3(p * 1.7f, 201u);
        return glm::vec3(p.x * wobble, p.y * wobble, p.z);
    });
    // Main limbs reaching into the crown.
    struct Limb {
        glm::vec3 from, to;
    };
    const Limb limbs[] = {{{0.0f, 0.0f, 3.6f}, {2.3f, 0.7f, 5.9f}},
                          {{0.0f, 0.0f, 4.0f}, {-2.1f, 1.3f, 6.3f}},
                          {{0.0f, 0.0f, 4.4f}, {0.6f, -2.3f, 6.1f}},
                          {{0.0f, 0.0f, 5.0f}, {-1.1f, -1.5f, 7.6f}}};
    for (const Limb& limb : limbs) {
        mesh.addTube(limb.from, limb.to, 0.30f, 0.10f, 6, UvRect{0.0f, 0.3f, 0.5f, 0.7f}, true);
    }
    // The crown: lumpy clumps of foliage around the limbs' ends.
    struct Clump {
        glm::vec3 centre;
        glm::vec3 radii;
    };
    const Clump clumps[] = {{{0.0f, 0.0f, 7.2f}, {3.0f, 3.0f, 2.2f}},  {{2.5f, 0.8f, 6.1f}, {2.2f, 2.1f, 1.7f}},
                            {{-2.3f, 1.4f, 6.5f}, {2.3f, 2.2f, 1.8f}}, {{0.6f, -2.6f, 6.2f}, {2.2f, 2.1f, 1.7f}},
                            {{-1.3f, -1.6f, 8.0f}, {2.0f, 2.0f, 1.6f}}, {{1.4f, 2.0f, 7.9f}, {2.0f, 1.9f, 1.6f}},
                            {{0.2f, 0.2f, 8.6f}, {1.7f, 1.7f, 1.35f}},  {{3.3f, -1.3f, 5.5f}, {1.6f, 1.5f, 1.3f}},
                            {{-3.0f, -1.5f, 5.8f}, {1.7f, 1.6f, 1.3f}}, {{-0.7f, 3.2f, 5.7f}, {1.7f, 1.6f, 1.3f}}};
    uint32_t seed = 210u;
    for (const Clump& clump : clumps) {
        ++seed;
        mesh.addEllipsoid(clump.radii, 6, 12, OAK_LEAVES, translation(clump.centre), [seed](const glm::vec3& p) {
            float lump = 0.78f + 0.45f * Noise::fbm3(p * 2.2f, 2, seed);
            return p * lump;
        });
    }
    mesh.transform(glm::scale(glm::mat4(1.0f), glm::vec3(OAK_UNITS_PER_METRE)));
    return mesh;
}

MeshBuilder ModelFactory::mushrooms() {
    MeshBuilder mesh;
    const UvRect capTop{0.0f, 0.48f, 1.0f, 0.02f};  // rim at v 0.48, apex at v 0.02
    const UvRect gills{0.0f, 0.52f, 1.0f, 0.73f};
    const UvRect stem{0.0f, 0.99f, 1.0f, 0.77f};    // soil end at the bottom of the atlas
    struct Mushroom {
        glm::vec2 position;
        float height;
        float capRadius;
        float capHeight;  // of the dome above the rim, as a share of the radius
    };
    // A grown fly agaric with two younger ones, in metres, z up.
    const Mushroom group[] = {{{0.0f, 0.0f}, 0.36f, 0.16f, 0.45f},
                              {{0.17f, 0.07f}, 0.22f, 0.10f, 0.6f},
                              {{-0.09f, 0.15f}, 0.13f, 0.07f, 0.85f}};
    for (const Mushroom& m : group) {
        glm::mat4 at = translation(glm::vec3(m.position, 0.0f));
        float stemRadius = m.capRadius * 0.22f;
        mesh.addLathe({{stemRadius * 1.25f, -0.02f}, {stemRadius, m.height * 0.5f}, {stemRadius * 0.85f, m.height}},
                      8, stem, at);
        std::vector<glm::vec2> dome;
        const float angles[] = {0.0f, 35.0f, 65.0f, 90.0f};
        for (float a : angles) {
            float r = glm::radians(a);
            dome.emplace_back(a >= 90.0f ? 0.0f : m.capRadius * std::cos(r),
                              m.height + m.capRadius * m.capHeight * std::sin(r) - (a == 0.0f ? 0.02f : 0.0f));
        }
        mesh.addLathe(dome, 8, capTop, at);
        mesh.addLathe({{stemRadius * 0.85f, m.height}, {m.capRadius, m.height - 0.02f}}, 8, gills, at);
    }
    // The scene's mushrooms stand upright on y: turn z up into y up.
    mesh.transform(glm::scale(glm::mat4(1.0f), glm::vec3(MUSHROOM_UNITS_PER_METRE)) *
                   glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    return mesh;
}

MeshBuilder ModelFactory::strawberry() {
    MeshBuilder mesh;
    // Heart-shaped body from the tip (bottom) to the shoulder (top), metres.
    std::vector<glm::vec2> body{{0.0f, -0.020f},    {0.0055f, -0.0165f}, {0.0105f, -0.0095f}, {0.0135f, -0.002f},
                                {0.0142f, 0.0045f}, {0.0122f, 0.0095f},  {0.0070f, 0.0128f},  {0.0f, 0.0136f}};
    mesh.addLathe(body, 12, UvRect{0.0f, 0.74f, 1.0f, 0.01f}, glm::mat4(1.0f));
    // Five pointed sepals spread over the shoulder.
    const UvRect calyx{0.0f, 0.78f, 1.0f, 0.98f};
    for (int i = 0; i < 5; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f + 0.3f;
        glm::vec3 dir(std::cos(a), std::sin(a), 0.0f);
        glm::vec3 side(-dir.y, dir.x, 0.0f);
        // Kept clear of the shoulder's curve all along, so the body never
        // pokes through a sepal.
        glm::vec3 root(0.0f, 0.0f, 0.0146f);
        glm::vec3 mid = dir * 0.008f + glm::vec3(0, 0, 0.0136f);
        glm::vec3 tip = dir * 0.0150f + glm::vec3(0, 0, 0.0100f);
        mesh.addTwoSided({root, mid + side * 0.0032f, tip, root, tip, mid - side * 0.0032f},
                         {{calyx.u0, calyx.v0}, {calyx.u1, 0.88f}, {0.5f, calyx.v1},
                          {calyx.u0, calyx.v0}, {0.5f, calyx.v1}, {calyx.u1, 0.88f}});
        // A shorter second layer between the sepals fills the crown.
        float b = a + glm::pi<float>() / 5.0f;
        glm::vec3 dir2(std::cos(b), std::sin(b), 0.0f);
        glm::vec3 side2(-dir2.y, dir2.x, 0.0f);
        glm::vec3 mid2 = dir2 * 0.005f + glm::vec3(0, 0, 0.0141f);
        glm::vec3 tip2 = dir2 * 0.0095f + glm::vec3(0, 0, 0.0128f);
        mesh.addTwoSided({root, mid2 + side2 * 0.0022f, tip2, root, tip2, mid2 - side2 * 0.0022f},
                         {{calyx.u0, calyx.v0}, {calyx.u1, 0.88f}, {0.5f, calyx.v1},
                          {calyx.u0, calyx.v0}, {0.5f, calyx.v1}, {calyx.u1, 0.88f}});
    }
    mesh.addTube({0.0f, 0.0f, 0.013f}, {0.0012f, 0.0f, 0.022f}, 0.0012f, 0.0009f, 5, calyx, true);
    return mesh;
}

MeshBuilder ModelFactory::blueberry() {
    MeshBuilder mesh;
    const UvRect skin{0.0f, 0.0f, 1.0f, 0.74f};  // crown at the top pole
    struct Berry {
        glm::vec3 centre;
        float radius;
    };
    const Berry berries[] = {{{0.0f, 0.0f, 0.0f}, 0.0065f},
                             {{0.0105f, 0.0030f, -0.0020f}, 0.0060f},
                             {{-0.0040f, 0.0095f, -0.0010f}, 0.0058f}};
    for (const Berry& b : berries) {
        mesh.addEllipsoid(glm::vec3(b.radius, b.radius, b.radius * 0.88f), 8, 12, skin, translation(b.centre));
    }
    // One leaf of the twig, lying behind the berries.
    const UvRect leaf{0.02f, 0.78f, 0.98f, 0.98f};
    glm::vec3 base(-0.004f, -0.006f, -0.002f);
    glm::vec3 along = glm::normalize(glm::vec3(-1.0f, -0.6f, 0.25f));
    glm::vec3 across = glm::normalize(glm::cross(along, glm::vec3(0, 0, 1)));
    const float length = 0.022f;
    const float width = 0.0065f;
    std::vector<glm::vec3> corners;
    std::vector<glm::vec2> uvs;
    const int segments = 4;
    auto edge = [&](int i, float sideSign) {
        float t = static_cast<float>(i) / segments;
        float w = width * std::sin(glm::pi<float>() * t);
        return base + along * (length * t) + across * (w * sideSign);
    };
    for (int i = 0; i < segments; ++i) {
        float t0 = static_cast<float>(i) / segments;
        float t1 = static_cast<float>(i + 1) / segments;
        glm::vec3 a = edge(i, 1.0f), b = edge(i + 1, 1.0f), c = edge(i + 1, -1.0f), d = edge(i, -1.0f);
        glm::vec2 ua(t0, leaf.v0), ub(t1, leaf.v0), uc(t1, leaf.v1), ud(t0, leaf.v1);
        corners.insert(corners.end(), {a, b, c, a, c, d});
        uvs.insert(uvs.end(), {ua, ub, uc, ua, uc, ud});
    }
    mesh.addTwoSided(corners, uvs);
    return mesh;
}

MeshBuilder ModelFactory::pebbleBeach() {
    MeshBuilder mesh;
    // Built in the beach's own frame: x across, y up, z along, metres, with
    // y = 0 at the height where the base matrix puts the model's origin.
    const float halfWidth = 2.6f;
    const float halfLength = 7.0f;
    // A bank that rises about 0.2 m above the water (0.25 above this origin)
    // and sinks into the ground at its rim.
    std::vector<glm::vec2> mound{{1.0f, -0.12f}, {0.8f, 0.25f}, {0.5f, 0.33f}, {0.0f, 0.36f}};
    // Lathe axis (local z) becomes the beach's up; the ring is stretched into an ellipse.
    glm::mat4 moundFrame(glm::vec4(halfWidth, 0, 0, 0), glm::vec4(0, 0, -halfLength, 0), glm::vec4(0, 1, 0, 0),
                         glm::vec4(0, 0, 0, 1));
    size_t first = mesh.getVertices().size();
    mesh.addLathe(mound, 18, UvRect{0, 0, 1, 1}, moundFrame);
    const float tile = 1.0f / 2.5f;  // the pebble texture repeats every 2.5 m
    mesh.projectUv(first, glm::vec3(tile, 0, 0), glm::vec3(0, 0, tile), glm::vec2(0.0f));

    // Loose stones on the mound.
    for (int i = 0; i < 44; ++i) {
        float a = glm::two_pi<float>() * Noise::hash(i, 0, 0, 301u);
        float r = 0.85f * std::sqrt(Noise::hash(i, 1, 0, 301u));
        float size = 0.09f + 0.13f * Noise::hash(i, 2, 0, 301u);
        glm::vec3 centre(halfWidth * r * std::cos(a), 0.0f, halfLength * r * std::sin(a));
        centre.y = profileHeight(mound, r);
        float yaw = glm::two_pi<float>() * Noise::hash(i, 3, 0, 301u);
        glm::mat4 frame = translation(centre) * glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
        glm::vec3 radii(size, size * (0.55f + 0.4f * Noise::hash(i, 4, 0, 301u)), size * 0.45f);
        first = mesh.getVertices().size();
        mesh.addEllipsoid(radii, 4, 7, UvRect{0, 0, 1, 1}, frame, [i](const glm::vec3& p) {
            return p * (0.9f + 0.2f * Noise::value3(p * 2.0f + glm::vec3(static_cast<float>(i)), 302u));
        });
        glm::vec2 cell(Noise::hash(i, 5, 0, 301u), Noise::hash(i, 6, 0, 301u));
        mesh.projectUv(first, glm::vec3(tile * 2.0f, 0, 0), glm::vec3(0, 0, tile * 2.0f), cell);
    }
    // Undo the base matrix's S(1, 0.3, 2.3) * R(-80, X) * R(-5, Y), so that
    // the placed beach has the shape built here.
    glm::mat4 base = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.3f, 2.3f)) *
                     glm::rotate(glm::mat4(1.0f), glm::radians(-80.0f), glm::vec3(1, 0, 0)) *
                     glm::rotate(glm::mat4(1.0f), glm::radians(-5.0f), glm::vec3(0, 1, 0));
    mesh.transform(glm::inverse(base));
    return mesh;
}

MeshBuilder ModelFactory::grassTuft() {
    MeshBuilder mesh;
    for (int i = 0; i < 30; ++i) {
        float a = glm::two_pi<float>() * Noise::hash(i, 0, 0, 401u);
        float r = 0.28f * std::sqrt(Noise::hash(i, 1, 0, 401u));
        float height = 0.55f + 0.6f * Noise::hash(i, 2, 0, 401u);
        float lean = 0.15f + 0.45f * Noise::hash(i, 3, 0, 401u);
        float facing = a + (Noise::hash(i, 4, 0, 401u) - 0.5f) * 1.5f;
        glm::vec3 root(r * std::cos(a), r * std::sin(a), -0.1f);
        glm::vec3 out(std::cos(a), std::sin(a), 0.0f);
        glm::vec3 across(-std::sin(facing), std::cos(facing), 0.0f);
        const float width = 0.028f;
        // Three joints along a curve that bends outward as it rises.
        auto point = [&](float t) {
            return root + glm::vec3(0, 0, height * t) + out * (lean * height * t * t);
        };
        glm::vec3 p0 = point(0.0f), p1 = point(0.45f), p2 = point(0.8f), tip = point(1.0f);
        glm::vec3 a0 = p0 - across * width, b0 = p0 + across * width;
        glm::vec3 a1 = p1 - across * width * 0.8f, b1 = p1 + across * width * 0.8f;
        glm::vec3 a2 = p2 - across * width * 0.45f, b2 = p2 + across * width * 0.45f;
        mesh.addTwoSided({a0, b0, b1, a0, b1, a1, a1, b1, b2, a1, b2, a2, a2, b2, tip},
                         {{0, 1}, {1, 1}, {0.9f, 0.55f}, {0, 1}, {0.9f, 0.55f}, {0.1f, 0.55f}, {0.1f, 0.55f},
                          {0.9f, 0.55f}, {0.75f, 0.2f}, {0.1f, 0.55f}, {0.75f, 0.2f}, {0.25f, 0.2f},
                          {0.25f, 0.2f}, {0.75f, 0.2f}, {0.5f, 0.0f}});
    }
    return mesh;
}

MeshBuilder ModelFactory::log() {
    MeshBuilder mesh;
    const float halfLength = 2.0f;
    const float radius = 0.5f;
    // Lathe axis along the model's y.
    glm::mat4 alongY(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 0, 1));
    std::vector<glm::vec2> side;
    for (int i = 0; i <= 6; ++i) {
        side.emplace_back(radius, -halfLength + 2.0f * halfLength * static_cast<float>(i) / 6.0f);
    }
    mesh.addLathe(side, 12, UvRect{0.0f, 0.0f, 0.5f, 1.0f}, alongY, [&](const glm::vec3& p) {
        // Knobbly bark that meets the sawn ends at the exact radius.
        float endFade = std::sin(glm::pi<float>() * (p.z + halfLength) / (2.0f * halfLength));
        float bump = 1.0f + 0.06f * endFade * (Noise::value3(p * 2.5f, 501u) - 0.5f) * 2.0f;
        return glm::vec3(p.x * bump, p.y * bump, p.z);
    });
    // The sawn ends show the rings, projected flat onto them.
    const float ringScale = 0.225f / radius;
    size_t first = mesh.getVertices().size();
    mesh.addLathe({{radius, halfLength}, {0.0f, halfLength}}, 12, UvRect{0, 0, 1, 1}, alongY);
    mesh.projectUv(first, glm::vec3(ringScale, 0, 0), glm::vec3(0, 0, ringScale), glm::vec2(0.75f, 0.5f));
    first = mesh.getVertices().size();
    mesh.addLathe({{0.0f, -halfLength}, {radius, -halfLength}}, 12, UvRect{0, 0, 1, 1}, alongY);
    mesh.projectUv(first, glm::vec3(ringScale, 0, 0), glm::vec3(0, 0, ringScale), glm::vec2(0.75f, 0.5f));
    return mesh;
}

MeshBuilder ModelFactory::figureMetres() {
    MeshBuilder mesh;
    auto cell = [](FigureAtlas::Cell c) { return FigureAtlas::rect(c); };
    auto flipV = [](UvRect r) { return UvRect{r.u0, r.v1, r.u1, r.v0}; };

    // Shoes and white stockings.
    for (float side : {-1.0f, 1.0f}) {
        mesh.addEllipsoid({0.045f, 0.075f, 0.035f}, 4, 8, cell(FigureAtlas::SHOE),
                          translation({side * 0.07f, -0.02f, 0.035f}));
        mesh.addTube({side * 0.07f, 0.0f, 0.05f}, {side * 0.065f, 0.0f, 0.50f}, 0.042f, 0.05f, 8,
                     cell(FigureAtlas::STOCKING), false);
    }
    // Skirt with the apron in front (the middle of the cell faces -y).
    mesh.addLathe({{0.30f, 0.42f}, {0.27f, 0.55f}, {0.20f, 0.75f}, {0.145f, 0.90f}, {0.135f, 0.95f}}, 14,
                  flipV(cell(FigureAtlas::DRESS)), glm::mat4(1.0f), nullptr, FRONT_FACING_START);
    // Laced bodice up to the shoulders.
    mesh.addLathe({{0.13f, 0.93f}, {0.15f, 1.10f}, {0.15f, 1.20f}, {0.12f, 1.30f}, {0.05f, 1.34f}, {0.0f, 1.35f}}, 12,
                  flipV(cell(FigureAtlas::BODICE)), glm::mat4(1.0f), nullptr, FRONT_FACING_START);
    mesh.addTube({0.0f, 0.0f, 1.30f}, {0.0f, 0.0f, 1.39f}, 0.045f, 0.042f, 8, cell(FigureAtlas::SKIN), false);
    // Head: the face cell is painted with the face in the middle of u.
    mesh.addEllipsoid({0.105f, 0.10f, 0.115f}, 8, 14, cell(FigureAtlas::FACE),
                      translation({0.0f, -0.005f, 1.47f}) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(FRONT_FACING_START), glm::vec3(0, 0, 1)));

    // The red hood: a shell over the head, open at the face, red outside and
    // darker inside.
    std::vector<glm::vec2> hood;
    for (int i = 0; i <= 6; ++i) {
        float phi = glm::radians(125.0f * static_cast<float>(6 - i) / 6.0f);  // from below the ear to the crown
        hood.emplace_back(i == 6 ? 0.0f : std::sin(phi), std::cos(phi));
    }
    glm::mat4 hoodFrame = translation({0.0f, 0.025f, 1.48f}) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(0.135f, 0.135f, 0.145f));
    const float hoodStart = 270.0f + 55.0f;
    const float hoodSweep = 360.0f - 110.0f;
    mesh.addLathe(hood, 12, cell(FigureAtlas::HOOD), hoodFrame, nullptr, hoodStart, hoodSweep);
    std::vector<glm::vec2> hoodInside(hood.rbegin(), hood.rend());
    mesh.addLathe(hoodInside, 12, cell(FigureAtlas::HOOD_LINING),
                  hoodFrame * glm::scale(glm::mat4(1.0f), glm::vec3(0.96f)), nullptr, hoodStart, hoodSweep);
    // The cape from the shoulders to below the knees, open in front.
    std::vector<glm::vec2> cape{{0.36f, 0.50f}, {0.31f, 0.75f}, {0.23f, 1.05f}, {0.175f, 1.25f}, {0.11f, 1.37f}};
    const float capeStart = 270.0f + 38.0f;
    const float capeSweep = 360.0f - 76.0f;
    mesh.addLathe(cape, 12, cell(FigureAtlas::HOOD), glm::mat4(1.0f), nullptr, capeStart, capeSweep);
    std::vector<glm::vec2> capeInside;
    for (auto it = cape.rbegin(); it != cape.rend(); ++it) {
        capeInside.emplace_back(it->x * 0.96f, it->y);
    }
    mesh.addLathe(capeInside, 12, cell(FigureAtlas::HOOD_LINING), glm::mat4(1.0f), nullptr, capeStart, capeSweep);

    // Arms in white sleeves coming out of the cape's opening; the right hand
    // (on -x, as she faces -y) carries the basket.
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 shoulder(side * 0.15f, -0.02f, 1.25f);
        glm::vec3 elbow(side * 0.20f, -0.08f, 1.03f);
        glm::vec3 hand = side < 0.0f ? glm::vec3(-0.23f, -0.17f, 0.93f) : glm::vec3(0.17f, -0.16f, 0.88f);
        mesh.addTube(shoulder, elbow, 0.042f, 0.038f, 6, cell(FigureAtlas::STOCKING), false);
        mesh.addTube(elbow, hand, 0.036f, 0.03f, 6, cell(FigureAtlas::STOCKING), false);
        mesh.addEllipsoid({0.032f, 0.032f, 0.036f}, 4, 6, cell(FigureAtlas::SKIN), translation(hand));
    }
    // The basket with a checked napkin, hanging from the right hand.
    const glm::vec3 basket(-0.23f, -0.17f, 0.66f);
    mesh.addLathe({{0.0f, 0.0f}, {0.085f, 0.005f}, {0.11f, 0.09f}, {0.115f, 0.12f}}, 10, cell(FigureAtlas::BASKET),
                  translation(basket));
    mesh.addLathe({{0.108f, 0.105f}, {0.0f, 0.13f}}, 10, cell(FigureAtlas::CLOTH), translation(basket));
    glm::vec3 previous = basket + glm::vec3(0.11f, 0.0f, 0.12f);
    for (int i = 1; i <= 6; ++i) {
        float a = glm::pi<float>() * static_cast<float>(i) / 6.0f;
        glm::vec3 next = basket + glm::vec3(0.11f * std::cos(a), 0.0f, 0.12f + 0.16f * std::sin(a));
        mesh.addTube(previous, next, 0.009f, 0.009f, 4, cell(FigureAtlas::BASKET), false);
        previous = next;
    }
    return mesh;
}

MeshBuilder ModelFactory::figureCentimetres() {
    MeshBuilder mesh = figureMetres();
    // The player's model transform puts the origin at the capsule's centre.
    mesh.transform(glm::scale(glm::mat4(1.0f), glm::vec3(CENTIMETRES)) *
                   translation({0.0f, 0.0f, -PLAYER_CENTRE_HEIGHT}));
    return mesh;
}

MeshBuilder ModelFactory::figureForPond() {
    MeshBuilder mesh = figureMetres();
    // Placed by T(0, POND_FIGURE_LIFT, 0) * R(-90, X) * S(POND_FIGURE_SCALE):
    // lift the soles so that they land on the bank.
    float soles = (POND_FIGURE_FLOOR - POND_FIGURE_LIFT) / POND_FIGURE_SCALE;
    mesh.transform(translation({0.0f, 0.0f, soles}) *
                   glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / POND_FIGURE_SCALE)));
    return mesh;
}
