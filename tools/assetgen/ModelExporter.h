#pragma once

#include <string>

#include <glm/glm.hpp>

#include "MeshBuilder.h"

// Writes one mesh as a model file with Assimp's exporter. The scene holds a
// single node with a single mesh and one material that carries only a name
// and a base colour: the game draws every model with materials of its own.
//
// The output is made reproducible: the FBX writer stamps the current time
// into the file, which is replaced by a fixed date after the export.
class ModelExporter {
public:
    // formatId is one of Assimp's exporter ids: "gltf2", "glb2", "obj",
    // "fbxa". FBX is written as text: the binary FBX of this Assimp version
    // cannot be read back by its own importer.
    static bool write(const MeshBuilder& mesh, const std::string& formatId, const std::string& path,
                      const std::string& materialName, const glm::vec3& baseColour);

private:
    static bool pinFbxTimestamps(const std::string& path);
};
