// assetgen: writes every generated asset of the game under <root>/assets.
//
//   assetgen <project root> [--previews <folder>]
//
// The output depends on nothing but this program, so running it again
// rewrites the same bytes. With --previews it also reads the written files
// back the way the game does and renders them into PNG pictures in the
// given folder (which must lie outside assets/).

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "ImageFiles.h"
#include "ModelExporter.h"
#include "ModelFactory.h"
#include "PreviewRenderer.h"
#include "SkyPainter.h"
#include "TexturePainter.h"

namespace fs = std::filesystem;

namespace {

constexpr int SKY_JPEG_QUALITY = 92;

// Paints each texture and writes it as DDS; DXT5 keeps an interpolated alpha channel that DXT1
// lacks. A failure is reported but the loop goes on, so every file is attempted and the result is
// false if any failed.
bool writeTextures(const fs::path& dir) {
    using F = ImageFiles::DxtFormat;
    struct Entry {
        const char* name;
        // A plain function pointer: the figure entries work because captureless lambdas convert to
        // it, but a capturing one would not compile.
        Image (*paint)();
        F format;
    };
    const Entry entries[] = {
        {"grass.dds", &TexturePainter::grass, F::DXT1},
        {"Oak_Tree_v1_diffuse.dds", &TexturePainter::oak, F::DXT1},
        {"lrrh_baseColor.dds", [] { return TexturePainter::figure(false); }, F::DXT5},
        {"Mushrooms 2.dds", &TexturePainter::mushroom, F::DXT1},
        {"strawberry.dds", &TexturePainter::strawberry, F::DXT1},
        {"blueberry.dds", &TexturePainter::blueberry, F::DXT1},
        {"pebble.dds", &TexturePainter::pebbles, F::DXT1},
        {"tallGrass.dds", &TexturePainter::tallGrass, F::DXT5},
        {"littleredridinghood.dds", [] { return TexturePainter::figure(true); }, F::DXT1},
        {"pond_baseColor.dds", &TexturePainter::water, F::DXT5},
        {"log.dds", &TexturePainter::logWood, F::DXT1},
    };
    bool ok = true;
    for (const Entry& e : entries) {
        fs::path path = dir / e.name;
        if (!ImageFiles::writeDds(e.paint(), e.format, path.string())) {
            std::cerr << "could not write " << path << "\n";
            ok = false;
        }
    }
    return ok;
}

bool writeModels(const fs::path& obj) {
    struct Entry {
        const char* path;
        const char* format;
        MeshBuilder (*build)();
        const char* material;
        glm::vec3 colour;
    };
    const Entry entries[] = {
        {"strawberry/scene.gltf", "gltf2", &ModelFactory::strawberry, "strawberry", {0.8f, 0.1f, 0.1f}},
        {"blueberry/scene.gltf", "gltf2", &ModelFactory::blueberry, "blueberry", {0.2f, 0.2f, 0.5f}},
        {"pebble_beach/scene.gltf", "gltf2", &ModelFactory::pebbleBeach, "pebbles", {0.6f, 0.6f, 0.55f}},
        {"grass_01/scene.gltf", "gltf2", &ModelFactory::grassTuft, "grass", {0.3f, 0.5f, 0.15f}},
        {"little_red_riding_hood/scene.gltf", "gltf2", &ModelFactory::figureForPond, "red_hood",
         {0.7f, 0.1f, 0.1f}},
        {"Oak_Tree.obj", "obj", &ModelFactory::oak, "oak", {0.3f, 0.45f, 0.2f}},
        {"mushrooms/mushrooms.obj", "obj", &ModelFactory::mushrooms, "mushrooms", {0.8f, 0.2f, 0.1f}},
        {"littleredridinghood/littleredridinghood.fbx", "fbxa", &ModelFactory::figureCentimetres, "red_hood",
         {0.7f, 0.1f, 0.1f}},
        {"wood.glb", "glb2", &ModelFactory::log, "log", {0.4f, 0.3f, 0.2f}},
    };
    bool ok = true;
    for (const Entry& e : entries) {
        fs::path path = obj / e.path;
        // Several entries sit in subfolders; for top-level names like wood.glb the parent is obj
        // itself, which already exists.
        fs::create_directories(path.parent_path());
        MeshBuilder mesh = e.build();
        // ModelExporter::write prints its own error, so only the flag is set here.
        if (!ModelExporter::write(mesh, e.format, path.string(), e.material, e.colour)) {
            ok = false;
        }
        // Relative to the project root (two levels above obj), e.g. "assets/obj/wood.glb: N
        // triangles"; printed even when the export failed.
        std::cout << path.lexically_relative(obj.parent_path().parent_path()).string() << ": "
                  << mesh.triangleCount() << " triangles\n";
    }
    return ok;
}

bool writeSky(const fs::path& dir) {
    // The index of each name is the face number passed to SkyPainter::face, so this order must
    // match that function's faces.
    const char* names[SkyPainter::FACE_COUNT] = {"right.jpg", "left.jpg", "top.jpg",
                                                 "bottom.jpg", "front.jpg", "back.jpg"};
    bool ok = true;
    for (int i = 0; i < SkyPainter::FACE_COUNT; ++i) {
        fs::path path = dir / names[i];
        if (!ImageFiles::writeJpeg(SkyPainter::face(i), SKY_JPEG_QUALITY, path.string())) {
            std::cerr << "could not write " << path << "\n";
            ok = false;
        }
    }
    return ok;
}

}

// Exit codes: 2 for bad usage or a folder without CMakeLists.txt, 1 if any write or the preview
// pass failed, 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: assetgen <project root> [--previews <folder>]\n";
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);
    fs::path previews;
    // Stopping one short of argc guarantees a value after --previews; a trailing flag without a
    // folder is ignored, and the last occurrence wins.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--previews") == 0) {
            previews = fs::absolute(argv[i + 1]);
        }
    }
    const fs::path assets = root / "assets";
    if (!fs::exists(root / "CMakeLists.txt")) {
        std::cerr << "not a project root: " << root << "\n";
        return 2;
    }
    fs::create_directories(assets / "textures");
    fs::create_directories(assets / "obj");
    fs::create_directories(assets / "images" / "skybox");

    bool ok = writeTextures(assets / "textures");
    // ok sits on the right of && so each writer still runs after an earlier one failed.
    ok = writeModels(assets / "obj") && ok;
    ok = writeSky(assets / "images" / "skybox") && ok;
    // Previews are rendered only when every asset was written, since they read those files back.
    if (ok && !previews.empty()) {
        fs::create_directories(previews);
        ok = PreviewRenderer::renderAll(assets, previews);
    }
    return ok ? 0 : 1;
}
