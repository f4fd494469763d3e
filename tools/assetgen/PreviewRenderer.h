#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Image.h"

// Renders the written assets into PNG previews for a human to look at. The
// files are read back the way the game reads them (Assimp with triangulation,
// smooth normals and flipped texture coordinates; the DDS top level; the JPEG
// faces), so the pictures show what the game will get:
//
// - textures.png: all eleven textures, decoded from their DXT blocks;
// - sky_panorama.png and sky_cross.png: the six faces seen as one sky;
// - model_<name>.png: each model under the scene's transform for it, from
//   the front, the side and above, on a 1 m grid, with its texture;
// - scene.png: a corner of the forest at dusk with every model in place.
class PreviewRenderer {
public:
    static bool renderAll(const std::filesystem::path& assets, const std::filesystem::path& out);

    struct Triangle {
        glm::vec3 position[3];
        glm::vec3 normal[3];
        glm::vec2 uv[3];
    };
    struct Model {
        std::vector<Triangle> triangles;
        const Image* texture = nullptr;
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
    };

    // Imports a model file with the game's flags and applies `transform` to it.
    static bool loadModel(const std::string& path, const glm::mat4& transform, Model& model);

private:
    static void renderScene(const std::map<std::string, Model>& models, const std::map<std::string, Image>& textures,
                            const std::vector<Image>& faces, const std::filesystem::path& file);
    static void drawModel(Image& target, std::vector<float>& depth, const Model& model, const glm::mat4& viewProjection,
                          const glm::vec3& lightDirection, const glm::vec3& ambient, const glm::vec3& lightColour);
};
