#pragma once
// Turns one model file (glTF, OBJ, FBX, GLB, ... whatever Assimp reads) into
// GPU meshes, one Geometry per mesh reference of the node tree, all starting
// from one model matrix and, when given, drawn with one material.
//
// Contract:
//  - Import flags: validate the imported data, triangulate, generate smooth
//    normals where the file has none, flip v. The node tree is walked depth first, a node's meshes
//    before its children; node transforms are NOT applied, every mesh keeps
//    its own coordinates.
//  - A file Assimp cannot read prints "ERROR::ASSIMP::<reason>" on standard
//    error and leaves the loader empty; the run goes on. An empty loader's
//    draws and setTransform do nothing.
//  - A file whose faces point past their mesh's vertices fails validation
//    and is refused like an unreadable one. processMesh also drops any such
//    face it is handed (one line on standard error per mesh), so the GPU
//    never reads outside a vertex buffer.
//  - Without a material, each mesh gets one of its own: a TextureMaterial
//    with the file's diffuse texture (path relative to the model's directory)
//    or a plain Material with the file's diffuse colour (red when it has
//    none), both drawn with the texture shader.
//  - Held by value and moved, never copied. Everything except the import
//    itself needs the GL context current.

#include <assimp/scene.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class Geometry;
class Material;

class ModelLoader {
public:
    // Empty: no meshes, no material, identity transform.
    ModelLoader();
    ModelLoader(const std::string& path, std::shared_ptr<Material> material, glm::mat4 transform);
    ~ModelLoader();

    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;
    ModelLoader(ModelLoader&&) = default;
    ModelLoader& operator=(ModelLoader&& other);

    // Imports the file and appends its meshes.
    void loadModel(const std::string& path);
    void processNode(aiNode* node, const aiScene* scene);
    std::shared_ptr<Geometry> processMesh(aiMesh* mesh, const aiScene* scene);

    void draw();
    void draw(const glm::mat4& m);
    // Every mesh drawn once per matrix (each the instance's whole transform).
    void drawInstance(const std::vector<glm::mat4>& matrices);
    // Sets every mesh's own model matrix; `transform` keeps its value.
    void setTransform(const glm::mat4& m);

    const std::vector<std::shared_ptr<Geometry>>& getGeometries() const { return geometries; }
    const std::string& getDirectory() const { return directory; }
    const std::shared_ptr<Material>& getMaterial() const { return material; }
    const glm::mat4& getTransform() const { return transform; }

private:
    // The material of a mesh when the loader has none: built from the file.
    std::shared_ptr<Material> createFileMaterial(const aiMaterial* fileMaterial) const;

    std::vector<std::shared_ptr<Geometry>> geometries;
    std::string directory;
    std::shared_ptr<Material> material;
    glm::mat4 transform = glm::mat4(1.0f);
};
