/*
 * Loads the game's models through Assimp with the scene's import flags and base matrices, and
 * software-rasterises them into PNG previews: a sheet of downscaled textures, the skybox as a
 * panorama and as a cross, three orthographic views of each model over a 1 m grid, and a
 * perspective view of the pond corner. renderAll drives the run. It fills a texture map that
 * loaded models point into, then hands the loaded models to renderScene, but only when every
 * texture and model loaded. drawModel is the one rasteriser; each image shares a depth buffer
 * across its calls, and equal depths keep whatever was drawn first.
 */
#include "PreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>

#include "ImageFiles.h"
#include "SkyPainter.h"

namespace fs = std::filesystem;

namespace {

// The game's import flags.
constexpr unsigned IMPORT_FLAGS = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_FlipUVs;
// Pixel side of each orthographic view; a model's picture puts three views side by side.
constexpr int VIEW_SIZE = 384;

// Products apply right to left, as in the scene: R(-90, X) * S(0.05f) scales first, then turns +z
// into +y, so a z-up model stands up in the y-up world.
glm::mat4 T(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }
glm::mat4 R(float degrees, const glm::vec3& axis) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis); }
glm::mat4 S(float x, float y, float z) { return glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z)); }
glm::mat4 S(float s) { return S(s, s, s); }
const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// The scene's base matrices, and the player's pose transform standing at the origin.
struct ModelEntry {
    const char* name;
    const char* path;
    const char* texture;
    glm::mat4 base;
};
// The pebble beach carries an extra T(0, -0.9f, 0) in front of the scene's base, which
// renderScene's pebblePreview repeats.
std::vector<ModelEntry> modelEntries() {
    return {
        {"oak", "obj/Oak_Tree.obj", "Oak_Tree_v1_diffuse.dds", R(-90, X) * S(0.05f)},
        {"mushrooms", "obj/mushrooms/mushrooms.obj", "Mushrooms 2.dds", S(0.5f)},
        {"player", "obj/littleredridinghood/littleredridinghood.fbx", "littleredridinghood.dds",
         T(0, 0.26f, 0) * R(-90, X) * S(0.01f)},
        {"strawberry", "obj/strawberry/scene.gltf", "strawberry.dds", T(0, 2.2f, 0) * R(-75, X) * S(16.3f)},
        {"blueberry", "obj/blueberry/scene.gltf", "blueberry.dds", T(3, 2, 5) * R(-75, X) * S(36.3f)},
        {"pond_figure", "obj/little_red_riding_hood/scene.gltf", "lrrh_baseColor.dds",
         T(115, -1.1f, 62) * R(-90, X) * S(0.3f)},
        {"pebble_beach", "obj/pebble_beach/scene.gltf", "pebble.dds",
         T(0, -0.9f, 0) * T(0, 0.75f, 0) * S(1, 0.3f, 2.3f) * R(-80, X) * R(-5, Y)},
        {"grass", "obj/grass_01/scene.gltf", "tallGrass.dds", T(0, 0.1f, 0) * R(-90, X)},
        {"log", "obj/wood.glb", "log.dds", T(0, 0.5f, 0) * R(-90, X)},
    };
}

// The order sets each texture's sheet cell: column i % 4, row i / 4, so the 11 names fill a 4 x 3
// grid. Only names listed here are loaded, so every texture named by a model entry or by
// renderScene must appear.
const char* TEXTURE_NAMES[] = {"grass.dds",      "Oak_Tree_v1_diffuse.dds", "lrrh_baseColor.dds", "Mushrooms 2.dds",
                               "strawberry.dds", "blueberry.dds",           "pebble.dds",         "tallGrass.dds",
                               "littleredridinghood.dds", "pond_baseColor.dds", "log.dds"};

// Picks the cube face of the direction's largest component and projects the other two onto it.
// Faces are indexed in load order: right, left, top, bottom, front, back. For example, d = (1, 0,
// 0) gives face 0 with sc = tc = 0, so s = t = 0.5, the face's centre pixel.
glm::vec3 sampleSky(const std::vector<Image>& faces, const glm::vec3& d) {
    glm::vec3 a = glm::abs(d);
    int face;
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z) {
        ma = a.x;
        face = d.x > 0 ? 0 : 1;
        sc = d.x > 0 ? -d.z : d.z;
        tc = -d.y;
    } else if (a.y >= a.z) {
        ma = a.y;
        face = d.y > 0 ? 2 : 3;
        sc = d.x;
        tc = d.y > 0 ? d.z : -d.z;
    } else {
        ma = a.z;
        face = d.z > 0 ? 4 : 5;
        sc = d.z > 0 ? d.x : -d.x;
        tc = -d.y;
    }
    float s = (sc / ma + 1.0f) * 0.5f;
    float t = (tc / ma + 1.0f) * 0.5f;
    const Image& img = faces[face];
    return glm::vec3(img.getPixel(static_cast<int>(s * img.getWidth()), static_cast<int>(t * img.getHeight())));
}

// Takes one step per pixel along the longer axis, plus one, so the line has no gaps. Pixels
// outside the image are skipped, and each drawn pixel is blended toward the colour by amount.
void line(Image& img, glm::vec2 a, glm::vec2 b, const glm::vec3& colour, float amount) {
    int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
    for (int i = 0; i <= steps; ++i) {
        glm::vec2 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
        int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= img.getWidth() || y >= img.getHeight()) continue;
        glm::vec4 old = img.getPixel(x, y);
        img.setPixel(x, y, glm::vec4(glm::mix(glm::vec3(old), colour, amount), 1.0f));
    }
}

}

// Appends the file's triangles to model with transform applied, and puts the bounds in transformed
// space. Normals use the inverse transpose, so non-uniform scales such as the pebble beach's keep
// them perpendicular. Returns false, with nothing appended, when the import fails or is
// incomplete.
bool PreviewRenderer::loadModel(const std::string& path, const glm::mat4& transform, Model& model) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, IMPORT_FLAGS);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        std::cerr << "cannot import " << path << ": " << importer.GetErrorString() << "\n";
        return false;
    }
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    model.boundsMin = glm::vec3(1e30f);
    model.boundsMax = glm::vec3(-1e30f);
    // Node transforms are not applied, exactly like the game's loader.
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            // Triangulation leaves points and lines with fewer indices; those are dropped.
            if (face.mNumIndices != 3) continue;
            Triangle tri;
            for (int k = 0; k < 3; ++k) {
                unsigned i = face.mIndices[k];
                glm::vec3 p(mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z);
                tri.position[k] = glm::vec3(transform * glm::vec4(p, 1.0f));
                // A mesh without normals gets +y before the transform.
                glm::vec3 n = mesh->mNormals ? glm::vec3(mesh->mNormals[i].x, mesh->mNormals[i].y, mesh->mNormals[i].z)
                                             : glm::vec3(0, 1, 0);
                tri.normal[k] = glm::normalize(normalMatrix * n);
                // Only the first UV channel is read; aiProcess_FlipUVs has already flipped v.
                tri.uv[k] = mesh->mTextureCoords[0]
                                ? glm::vec2(mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y)
                                : glm::vec2(0.0f);
                model.boundsMin = glm::min(model.boundsMin, tri.position[k]);
                model.boundsMax = glm::max(model.boundsMax, tri.position[k]);
            }
            model.triangles.push_back(tri);
        }
    }
    return true;
}

void PreviewRenderer::drawModel(Image& target, std::vector<float>& depth, const Model& model,
                                const glm::mat4& viewProjection, const glm::vec3& lightDirection,
                                const glm::vec3& ambient, const glm::vec3& lightColour) {
    const int w = target.getWidth();
    const int h = target.getHeight();
    for (const Triangle& tri : model.triangles) {
        glm::vec3 screen[3];
        float invW[3];
        bool behind = false;
        for (int k = 0; k < 3; ++k) {
            glm::vec4 clip = viewProjection * glm::vec4(tri.position[k], 1.0f);
            // A triangle with any vertex at or behind w near zero is dropped whole, since there is
            // no clipper; this is why flat() builds its planes from small cells.
            if (clip.w <= 1e-4f) {
                behind = true;
                break;
            }
            invW[k] = 1.0f / clip.w;
            glm::vec3 ndc = glm::vec3(clip) * invW[k];
            // Maps NDC x from -1..1 to 0..w, and flips y so NDC +1 lands on row 0 at the top.
            screen[k] = glm::vec3((ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, ndc.z);
        }
        if (behind) continue;
        // Twice the signed screen area. Because y is flipped, a triangle that is counter-clockwise
        // in NDC comes out negative here, so front faces are the ones that pass.
        float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                     (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
        // Back faces are culled (the game's F2 switch): a part whose triangles
        // wind the wrong way shows up as a hole in the previews.
        if (area >= -1e-9f) continue;
        // The triangle's pixel bounding box, clamped to the image.
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
        int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
        int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Edge functions at the pixel centre divided by the negative area come out
                // non-negative exactly for pixels inside the triangle, and b2 completes the sum to
                // 1.
                float b0 = ((screen[1].x - px) * (screen[2].y - py) - (screen[2].x - px) * (screen[1].y - py)) / area;
                float b1 = ((screen[2].x - px) * (screen[0].y - py) - (screen[0].x - px) * (screen[2].y - py)) / area;
                float b2 = 1.0f - b0 - b1;
                if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                float z = b0 * screen[0].z + b1 * screen[1].z + b2 * screen[2].z;
                float& d = depth[static_cast<size_t>(y) * w + x];
                // A depth equal to or beyond the stored one loses, so ties keep the first triangle
                // drawn; depths in front of the near plane (z < -1) are rejected.
                if (z >= d || z < -1.0f) continue;
                d = z;
                // Perspective-correct interpolation.
                float q0 = b0 * invW[0], q1 = b1 * invW[1], q2 = b2 * invW[2];
                float qs = q0 + q1 + q2;
                glm::vec2 uv = (tri.uv[0] * q0 + tri.uv[1] * q1 + tri.uv[2] * q2) / qs;
                glm::vec3 n = glm::normalize(tri.normal[0] * q0 + tri.normal[1] * q1 + tri.normal[2] * q2);
                glm::vec3 albedo = model.texture ? glm::vec3(model.texture->sampleWrapped(uv.x, uv.y))
                                                 : glm::vec3(0.8f);
                // Two-sided lighting, as thin leaves and capes are seen from both sides.
                float diffuse = std::fabs(glm::dot(n, -lightDirection));
                target.setPixel(x, y, albedo * (ambient + lightColour * diffuse));
            }
        }
    }
}

// Returns false if any texture or model failed to load; a missing sky face ends the run at once.
bool PreviewRenderer::renderAll(const fs::path& assets, const fs::path& out) {
    bool ok = true;
    std::map<std::string, Image> textures;
    // Texture sheet.
    {
        const int cell = 256;
        // 4 x 3 cells of 256 pixels, one per entry of TEXTURE_NAMES.
        Image sheet(cell * 4, cell * 3);
        int i = 0;
        for (const char* name : TEXTURE_NAMES) {
            Image img = ImageFiles::readDds((assets / "textures" / name).string());
            // A width of zero marks a failed decode; i still advances, so later textures keep
            // their cells.
            if (img.getWidth() == 0) {
                std::cerr << "cannot decode " << name << "\n";
                ok = false;
                ++i;
                continue;
            }
            Image small(cell, cell);
            // Nearest-neighbour downscale: a 1024-pixel texture contributes every fourth pixel.
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    small.setPixel(x, y, img.getPixel(x * img.getWidth() / cell, y * img.getHeight() / cell));
            sheet.blit(small, (i % 4) * cell, (i / 4) * cell);
            // Moved into the map only after it has been sampled; models keep pointers into this
            // map, which stay valid because std::map never relocates its elements.
            textures[name] = std::move(img);
            ++i;
        }
        ImageFiles::writePng(sheet, (out / "textures.png").string());
    }
    // Sky.
    std::vector<Image> faces;
    for (const char* name : {"right.jpg", "left.jpg", "top.jpg", "bottom.jpg", "front.jpg", "back.jpg"}) {
        faces.push_back(ImageFiles::readImage((assets / "images" / "skybox" / name).string()));
        if (faces.back().getWidth() == 0) {
            std::cerr << "cannot decode " << name << "\n";
            return false;
        }
    }
    {
        Image pano(1024, 512);
        for (int y = 0; y < 512; ++y) {
            // Elevation runs from +90 degrees at the top row to -90 at the bottom, sampled at
            // pixel centres.
            float elevation = glm::radians(90.0f - 180.0f * (static_cast<float>(y) + 0.5f) / 512.0f);
            for (int x = 0; x < 1024; ++x) {
                float azimuth = glm::radians(360.0f * (static_cast<float>(x) + 0.5f) / 1024.0f);
                // Azimuth 0 looks along -z (the game's opening view), rising toward +x.
                glm::vec3 d(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                            -std::cos(elevation) * std::cos(azimuth));
                pano.setPixel(x, y, sampleSky(faces, d));
            }
        }
        ImageFiles::writePng(pano, (out / "sky_panorama.png").string());
        const int n = 128;
        Image cross(n * 4, n * 3);
        // Classic cross: top above front, bottom below; left, front, right, back in a row.
        const int place[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
        for (int f = 0; f < 6; ++f) {
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    // View from inside: looking at the face, right is screen right.
                    float s = (static_cast<float>(x) + 0.5f) / n, t = (static_cast<float>(y) + 0.5f) / n;
                    glm::vec3 d;
                    // Each case builds the ray through the face pixel (s, t) as seen from inside
                    // the cube.
                    switch (f) {
                    case 4: d = glm::vec3(2 * s - 1, 1 - 2 * t, -1); break;   // looking along -z: back face
                    case 0: d = glm::vec3(1, 1 - 2 * t, 2 * s - 1); break;
                    case 5: d = glm::vec3(1 - 2 * s, 1 - 2 * t, 1); break;
                    case 1: d = glm::vec3(-1, 1 - 2 * t, 1 - 2 * s); break;
                    case 2: d = glm::vec3(2 * s - 1, 1, 2 * t - 1); break;
                    default: d = glm::vec3(2 * s - 1, -1, 1 - 2 * t); break;
                    }
                    cross.setPixel(place[f][0] * n + x, place[f][1] * n + y, sampleSky(faces, glm::normalize(d)));
                }
            }
        }
        ImageFiles::writePng(cross, (out / "sky_cross.png").string());
    }
    // Models, each in three orthographic views on a 1 m grid.
    std::map<std::string, Model> models;
    for (const ModelEntry& e : modelEntries()) {
        Model model;
        if (!loadModel((assets / e.path).string(), e.base, model)) {
            ok = false;
            continue;
        }
        // operator[] inserts an empty image when the name is missing from TEXTURE_NAMES, so the
        // two lists must agree.
        model.texture = &textures[e.texture];
        glm::vec3 size = model.boundsMax - model.boundsMin;
        glm::vec3 centre = (model.boundsMax + model.boundsMin) * 0.5f;
        std::cout << e.name << ": " << model.triangles.size() << " triangles, bounds (" << model.boundsMin.x << ", "
                  << model.boundsMin.y << ", " << model.boundsMin.z << ") to (" << model.boundsMax.x << ", "
                  << model.boundsMax.y << ", " << model.boundsMax.z << ")\n";
        // The largest side of the box plus 15% margin. For example, a model 10 m tall gives an
        // extent of 11.5 m, a window from -5.75 to 5.75 m around the centre, and about 3 cm per
        // pixel.
        float extent = std::max({size.x, size.y, size.z}) * 1.15f;
        Image picture(VIEW_SIZE * 3, VIEW_SIZE);
        // The views look from +z, +x and +y. The top view takes -z as up, since up may not be
        // parallel to the viewing axis.
        const glm::vec3 eyes[3] = {Z, X, Y};
        const glm::vec3 ups[3] = {Y, Y, -Z};
        for (int v = 0; v < 3; ++v) {
            Image view(VIEW_SIZE, VIEW_SIZE);
            for (int y = 0; y < VIEW_SIZE; ++y)
                for (int x = 0; x < VIEW_SIZE; ++x) view.setPixel(x, y, glm::vec3(0.18f, 0.2f, 0.24f));
            std::vector<float> depth(VIEW_SIZE * VIEW_SIZE, 1e30f);
            // The eye sits 2 * extent from the centre and the far plane at 4 * extent, so the
            // whole box lies between near and far.
            glm::mat4 viewMatrix = glm::lookAt(centre + eyes[v] * extent * 2.0f, centre, ups[v]);
            glm::mat4 projection = glm::ortho(-extent / 2, extent / 2, -extent / 2, extent / 2, 0.01f, extent * 4.0f);
            glm::mat4 vp = projection * viewMatrix;
            // 1 m grid lines in the view plane and the ground line y = 0.
            glm::vec3 right = glm::normalize(glm::cross(-eyes[v], ups[v]));
            for (int g = -40; g <= 40; ++g) {
                for (int axis = 0; axis < 2; ++axis) {
                    glm::vec3 dir = axis == 0 ? right : ups[v];
                    glm::vec3 other = axis == 0 ? ups[v] : right;
                    // Snaps the lines to whole metres along dir: round(dot(centre, dir)) + g for g
                    // in -40..40, each line spanning extent on either side of the centre.
                    glm::vec3 base = dir * std::round(glm::dot(centre, dir)) + dir * static_cast<float>(g);
                    glm::vec4 a = vp * glm::vec4(base + other * (glm::dot(centre, other) - extent), 1.0f);
                    glm::vec4 b = vp * glm::vec4(base + other * (glm::dot(centre, other) + extent), 1.0f);
                    line(view, {(a.x * 0.5f + 0.5f) * VIEW_SIZE, (0.5f - a.y * 0.5f) * VIEW_SIZE},
                         {(b.x * 0.5f + 0.5f) * VIEW_SIZE, (0.5f - b.y * 0.5f) * VIEW_SIZE}, glm::vec3(0.4f), 0.5f);
                }
            }
            // The green ground line at world y = 0 is drawn only in the two side-on views; the top
            // view looks straight down onto that plane.
            if (v < 2) {
                glm::vec4 a = vp * glm::vec4(centre - right * extent + glm::vec3(0, -centre.y, 0), 1.0f);
                glm::vec4 b = vp * glm::vec4(centre + right * extent + glm::vec3(0, -centre.y, 0), 1.0f);
                line(view, {(a.x * 0.5f + 0.5f) * VIEW_SIZE, (0.5f - a.y * 0.5f) * VIEW_SIZE},
                     {(b.x * 0.5f + 0.5f) * VIEW_SIZE, (0.5f - b.y * 0.5f) * VIEW_SIZE}, glm::vec3(0.3f, 0.8f, 0.3f),
                     1.0f);
            }
            // A fixed light from above, left and front, so every preview is lit alike.
            drawModel(view, depth, model, vp, glm::normalize(glm::vec3(-0.4f, -0.8f, -0.5f)), glm::vec3(0.35f),
                      glm::vec3(0.8f));
            picture.blit(view, v * VIEW_SIZE, 0);
        }
        ImageFiles::writePng(picture, (out / (std::string("model_") + e.name + ".png")).string());
        // Stored after its preview; the texture pointer moves with it.
        models[e.name] = std::move(model);
    }
    // renderScene looks models and textures up with at(), which throws on a missing name, so it
    // runs only when every load succeeded.
    if (ok) {
        renderScene(models, textures, faces, out / "scene.png");
    }
    return ok;
}

// A corner of the forest by the pond, with the scene's own placements for
// the pond's surroundings and a few trees, mushrooms and a log of our own
// choosing, to judge the models' sizes against each other.
void PreviewRenderer::renderScene(const std::map<std::string, Model>& models,
                                  const std::map<std::string, Image>& textures, const std::vector<Image>& faces,
                                  const fs::path& file) {
    const int width = 960;
    const int height = 540;
    Image image(width, height);
    std::vector<float> depth(static_cast<size_t>(width) * height, 1e30f);
    const glm::vec3 eye(96.0f, 2.4f, 47.0f);
    const glm::vec3 target(112.0f, 1.2f, 68.0f);
    glm::mat4 view = glm::lookAt(eye, target, Y);
    glm::mat4 projection = glm::perspective(glm::radians(45.0f), static_cast<float>(width) / height, 0.1f, 300.0f);
    glm::mat4 vp = projection * view;
    glm::mat4 inverseVp = glm::inverse(vp);
    // Sky background: each pixel centre is unprojected at the far plane (NDC z = 1), and the ray
    // from the eye through it samples the cube.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec4 ndc((x + 0.5f) / width * 2 - 1, 1 - (y + 0.5f) / height * 2, 1.0f, 1.0f);
            glm::vec4 far = inverseVp * ndc;
            glm::vec3 dir = glm::normalize(glm::vec3(far) / far.w - eye);
            image.setPixel(x, y, sampleSky(faces, dir));
        }
    }
    const glm::vec3 light = glm::normalize(glm::vec3(0.26f, -0.35f, 1.0f));  // from the low western sun
    const glm::vec3 ambient(0.30f, 0.28f, 0.38f);
    const glm::vec3 sun(0.95f, 0.70f, 0.50f);

    // Triangles are stored with the preview base already applied; full = placement * inverse(base)
    // swaps the base for each placement's own matrix. All placements go into one model and one
    // drawModel call.
    auto place = [&](const char* name, const std::vector<glm::mat4>& placements, const glm::mat4& base) {
        const Model& source = models.at(name);
        // Models are stored with their preview transform; undo it and apply the placement.
        Model placed;
        placed.texture = source.texture;
        glm::mat4 undo = glm::inverse(base);
        for (const glm::mat4& m : placements) {
            glm::mat4 full = m * undo;
            // One normal matrix per placement, because placements may scale non-uniformly.
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(full)));
            for (const Triangle& t : source.triangles) {
                Triangle out = t;
                for (int k = 0; k < 3; ++k) {
                    out.position[k] = glm::vec3(full * glm::vec4(t.position[k], 1.0f));
                    out.normal[k] = glm::normalize(normalMatrix * t.normal[k]);
                }
                placed.triangles.push_back(out);
            }
        }
        drawModel(image, depth, placed, vp, light, ambient, sun);
    };
    // A plane in small cells, so that cells behind the camera drop out
    // without a clipper.
    auto flat = [&](const char* texture, glm::vec3 centre, glm::vec2 halfSize, float tiles) {
        // 100 x 100 cells give 20,000 triangles. UVs are multiplied by tiles, and wrapped sampling
        // repeats the texture that many times across the plane.
        Model plane;
        plane.texture = &textures.at(texture);
        const int cells = 100;
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                float u0 = static_cast<float>(i) / cells, u1 = static_cast<float>(i + 1) / cells;
                float v0 = static_cast<float>(j) / cells, v1 = static_cast<float>(j + 1) / cells;
                auto at = [&](float u, float v) {
                    return centre + glm::vec3((2 * u - 1) * halfSize.x, 0, (2 * v - 1) * halfSize.y);
                };
                // Counter-clockwise seen from above.
                Triangle t1{{at(u0, v0), at(u1, v1), at(u1, v0)}, {Y, Y, Y},
                            {{u0 * tiles, v0 * tiles}, {u1 * tiles, v1 * tiles}, {u1 * tiles, v0 * tiles}}};
                Triangle t2{{at(u0, v0), at(u0, v1), at(u1, v1)}, {Y, Y, Y},
                            {{u0 * tiles, v0 * tiles}, {u0 * tiles, v1 * tiles}, {u1 * tiles, v1 * tiles}}};
                plane.triangles.push_back(t1);
                plane.triangles.push_back(t2);
            }
        }
        drawModel(image, depth, plane, vp, light, ambient, sun);
    };
    auto yawed = [](float x, float y, float z, float yaw, float s) {
        return T(x, y, z) * R(yaw, Y) * S(s);
    };
    flat("grass.dds", glm::vec3(100, 0, 80), glm::vec2(100, 100), 20.0f);  // 10 m per repeat, as in the game
    // The pond sits 0.1 above the grass so it wins the depth test; it spans 30 x 40 m.
    flat("pond_baseColor.dds", glm::vec3(115, 0.1f, 80), glm::vec2(15, 20), 1.0f);
    const glm::mat4 pebbleBase = T(0, 0.75f, 0) * S(1, 0.3f, 2.3f) * R(-80, X) * R(-5, Y);
    const glm::mat4 pebblePreview = T(0, -0.9f, 0) * pebbleBase;
    std::vector<glm::mat4> pebbles;
    // Four banks at these points, and two more at 608 turned -80 degrees about y.
    for (auto p : std::vector<glm::vec2>{{99, 90}, {130, 87}, {99, 75}, {128, 70}}) {
        pebbles.push_back(T(p.x, -0.9f, p.y) * pebbleBase);
    }
    for (auto p : std::vector<glm::vec2>{{115, 60}, {115, 100}}) {
        pebbles.push_back(T(p.x, -0.9f, p.y) * R(-80, Y) * pebbleBase);
    }
    place("pebble_beach", pebbles, pebblePreview);
    const glm::mat4 grassPreview = T(0, 0.1f, 0) * R(-90, X);
    std::vector<glm::mat4> grass;
    for (auto p : std::vector<glm::vec2>{{132, 100.5f}, {123, 100},   {117, 100},   {110, 99.5f}, {100, 99.5f},
                                         {132, 60.5f},  {123, 60},    {115, 60.5f}, {110, 60.5f}, {102, 60.5f},
                                         {100, 95},     {100, 98},    {100, 92},    {100, 85},    {100, 80},
                                         {100, 75},     {100, 70},    {130, 95},    {131, 90},    {131, 86},
                                         {130.5f, 82},  {130.5f, 72}, {130, 65}}) {
        // Same shape as grassPreview, so the undo leaves only a move to each point.
        grass.push_back(T(p.x, 0.1f, p.y) * R(-90, X));
    }
    place("grass", grass, grassPreview);
    const glm::mat4 oakBase = R(-90, X) * S(0.05f);
    // Oaks are sunk 0.2 into the ground, turned about y and scaled from 0.9 to 1.15.
    place("oak", {T(0, -0.2f, 0) * yawed(92, 0, 96, 40, 1.1f) * oakBase, T(0, -0.2f, 0) * yawed(138, 0, 52, 200, 0.9f) * oakBase,
                  T(0, -0.2f, 0) * yawed(86, 0, 66, 120, 1.0f) * oakBase, T(0, -0.2f, 0) * yawed(142, 0, 96, 300, 1.15f) * oakBase,
                  T(0, -0.2f, 0) * yawed(118, 0, 120, 10, 0.95f) * oakBase},
          oakBase);
    const glm::mat4 mushroomBase = S(0.5f);
    place("mushrooms", {yawed(97.5f, 0, 56, 30, 1) * mushroomBase, yawed(104, 0, 55, 200, 1) * mushroomBase,
                        yawed(93, 0, 62, 90, 1) * mushroomBase},
          mushroomBase);
    const glm::mat4 logPreview = T(0, 0.5f, 0) * R(-90, X);
    // The log's placement keeps its preview rotation and lift, turned -70 degrees about y at its
    // spot.
    place("log", {T(106, 0.5f, 54) * R(-70, Y) * R(-90, X)}, logPreview);
    const glm::mat4 lrrhBase = T(115, -1.1f, 62) * R(-90, X) * S(0.3f);
    // Placed with its own base, so the undo cancels and the figure stands exactly where it was
    // loaded.
    place("pond_figure", {lrrhBase}, lrrhBase);
    // The player at her start, facing +z, and fruit waiting to be picked.
    const glm::mat4 playerPose = T(0, 0.26f, 0) * R(-90, X) * S(0.01f);
    // The same pose moved to (100, 0.26, 56) and turned 30 degrees about y.
    place("player", {T(100, 0.26f, 56) * R(30, Y) * R(-90, X) * S(0.01f)}, playerPose);
    const glm::mat4 strawberryBase = T(0, 2.2f, 0) * R(-75, X) * S(16.3f);
    // Each fruit keeps its base's lift and tilt, moved and turned about y at its spot.
    place("strawberry", {yawed(104, 0, 62, 20, 1.0f) * strawberryBase}, strawberryBase);
    const glm::mat4 blueberryBase = T(3, 2, 5) * R(-75, X) * S(36.3f);
    place("blueberry", {yawed(95, 0, 60, 0, 1.0f) * blueberryBase}, blueberryBase);
    ImageFiles::writePng(image, file.string());
}
