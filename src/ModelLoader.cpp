/*
 * Imports one model file with Assimp and turns each mesh reference of its node tree into a
 * Geometry built from positions, normals, uvs, optional colours and range-checked indices. The
 * constructor runs loadModel, which records the file's directory and calls processNode;
 * processNode calls processMesh once per mesh reference. processMesh uses the loader's material or
 * asks createFileMaterial to build one from the file. After loading, the draw and transform calls
 * pass straight through to every stored Geometry in the order they were created.
 */
#include "ModelLoader.h"

#include "Geometry.h"
#include "GeometryData.h"
#include "Material.h"
#include "Shader.h"
#include "ShaderInterface.h"
#include "Texture.h"
#include "TextureMaterial.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>

#include <iostream>
#include <utility>

namespace {

// Validation runs before every other step: a file whose faces point past
// their vertices is refused before the normal generation would read there.
constexpr unsigned int IMPORT_FLAGS = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_FlipUVs |
                                      aiProcess_ValidateDataStructure;

// Textured file materials get all-ones coefficients; untextured ones start red and take the file's
// diffuse colour when it has one. Both kinds share the same specularAlpha.
const glm::vec3 FALLBACK_COEFFICIENTS_TEXTURED(1.0f, 1.0f, 1.0f);
const glm::vec3 FALLBACK_DIFFUSE_COLOR(1.0f, 0.0f, 0.0f);
constexpr float FALLBACK_SPECULAR_ALPHA = 1.0f;

} // namespace

ModelLoader::ModelLoader() = default;

ModelLoader::ModelLoader(const std::string& path, std::shared_ptr<Material> material,
                         glm::mat4 transform)
    : material(std::move(material)), transform(transform) {
    loadModel(path);
}

ModelLoader::~ModelLoader() {
    material.reset();
    directory.clear();
    geometries.clear();
}

// Takes over the other loader's meshes, directory and material, and copies its transform. Moving a
// loader into itself leaves it untouched.
ModelLoader& ModelLoader::operator=(ModelLoader&& other) {
    if (this != &other) {
        geometries = std::move(other.geometries);
        directory = std::move(other.directory);
        material = std::move(other.material);
        transform = other.transform;
    }
    return *this;
}

void ModelLoader::loadModel(const std::string& path) {
    Assimp::Importer importer;
    // The importer owns the returned scene, so every aiScene, aiNode and aiMesh pointer stays
    // valid only until this function returns.
    const aiScene* scene = importer.ReadFile(path, IMPORT_FLAGS);
    // An incomplete scene, or one without a root, counts as unreadable: nothing is appended and
    // directory keeps its old value.
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 ||
        scene->mRootNode == nullptr) {
        std::cerr << "ERROR::ASSIMP::" << importer.GetErrorString() << std::endl;
        return;
    }
    // Only '/' counts as a separator: "models/tree/tree.obj" gives "models/tree", while "tree.obj"
    // gives an empty directory.
    const size_t slash = path.find_last_of('/');
    directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    processNode(scene->mRootNode, scene);
    // The importer frees the scene here; only the meshes stay.
}

void ModelLoader::processNode(aiNode* node, const aiScene* scene) {
    for (unsigned int i = 0; i < node->mNumMeshes; ++i) {
        // Node mesh entries are indices into scene->mMeshes, so a mesh referenced by two nodes
        // becomes two separate Geometries.
        aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        std::shared_ptr<Geometry> geometry = processMesh(mesh, scene);
        if (geometry) {
            geometries.push_back(std::move(geometry));
        }
    }
    for (unsigned int i = 0; i < node->mNumChildren; ++i) {
        processNode(node->mChildren[i], scene);
    }
}

std::shared_ptr<Geometry> ModelLoader::processMesh(aiMesh* mesh, const aiScene* scene) {
    GeometryData data;
    const unsigned int vertexCount = mesh->mNumVertices;
    // Only the first uv set and the first colour set are read.
    const bool hasUvs = mesh->HasTextureCoords(0);
    const bool hasColors = mesh->HasVertexColors(0);
    data.positions.reserve(vertexCount);
    data.normals.reserve(vertexCount);
    data.uvs.reserve(vertexCount);
    if (hasColors) {
        data.colors.reserve(vertexCount);
    }
    for (unsigned int i = 0; i < vertexCount; ++i) {
        const aiVector3D& p = mesh->mVertices[i];
        data.positions.emplace_back(p.x, p.y, p.z);
        // A mesh without normals gets zero vectors. Positions, normals and uvs therefore always
        // hold one entry per vertex, while colours stay empty unless the mesh has them.
        if (mesh->HasNormals()) {
            const aiVector3D& n = mesh->mNormals[i];
            data.normals.emplace_back(n.x, n.y, n.z);
        } else {
            data.normals.emplace_back(0.0f);
        }
        if (hasUvs) {
            const aiVector3D& t = mesh->mTextureCoords[0][i];
            data.uvs.emplace_back(t.x, t.y);
        } else {
            data.uvs.emplace_back(0.0f);
        }
        if (hasColors) {
            const aiColor4D& c = mesh->mColors[0][i];
            // The colour's alpha is dropped.
            data.colors.emplace_back(c.r, c.g, c.b);
        }
    }

    // A face pointing past the vertex list would let the GPU read outside the
    // vertex buffers: such faces are dropped whole, the rest pass as they are.
    unsigned int droppedFaces = 0;
    // With 4 vertices, face {1, 2, 4} is skipped because index 4 is out of range, and face {0, 1,
    // 3} is kept with its index order unchanged.
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        bool inRange = true;
        for (unsigned int k = 0; k < face.mNumIndices; ++k) {
            inRange = inRange && face.mIndices[k] < vertexCount;
        }
        if (!inRange) {
            ++droppedFaces;
            continue;
        }
        data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    if (droppedFaces > 0) {
        std::cerr << "ModelLoader: dropped " << droppedFaces << " face(s) of mesh '"
                  << mesh->mName.C_Str() << "' whose indices point past its " << vertexCount
                  << " vertices" << std::endl;
    }

    // A loader-wide material is shared by every mesh. Otherwise each mesh gets a new material and
    // a new shader, even when several meshes name the same file material.
    std::shared_ptr<Material> chosen = material;
    if (!chosen) {
        // A material index past the file's list is treated as having no material, which leads to
        // the red fallback.
        const aiMaterial* fileMaterial =
            mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex] : nullptr;
        chosen = createFileMaterial(fileMaterial);
    }
    return std::make_shared<Geometry>(transform, data, chosen);
}

std::shared_ptr<Material> ModelLoader::createFileMaterial(const aiMaterial* fileMaterial) const {
    auto shader = std::make_shared<Shader>(ShaderInterface::TEXTURE_VERT, ShaderInterface::TEXTURE_FRAG);

    aiString texturePath;
    if (fileMaterial != nullptr &&
        fileMaterial->GetTexture(aiTextureType_DIFFUSE, 0, &texturePath) == AI_SUCCESS) {
        // A model named without a directory has its textures beside it.
        const std::string name = directory.empty() ? std::string(texturePath.C_Str())
                                                   : directory + "/" + texturePath.C_Str();
        return std::make_shared<TextureMaterial>(shader, FALLBACK_COEFFICIENTS_TEXTURED,
                                                 FALLBACK_SPECULAR_ALPHA, std::make_shared<Texture>(name));
    }

    glm::vec3 coefficients = FALLBACK_DIFFUSE_COLOR;
    aiColor3D diffuse;
    // Assimp overwrites `diffuse` even when the key is absent: trust the result code only.
    if (fileMaterial != nullptr && fileMaterial->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) {
        coefficients = glm::vec3(diffuse.r, diffuse.g, diffuse.b);
    }
    return std::make_shared<Material>(shader, coefficients, FALLBACK_SPECULAR_ALPHA);
}

void ModelLoader::draw() {
    for (const auto& geometry : geometries) {
        geometry->draw();
    }
}

void ModelLoader::draw(const glm::mat4& m) {
    for (const auto& geometry : geometries) {
        geometry->draw(m);
    }
}

void ModelLoader::drawInstance(const std::vector<glm::mat4>& matrices) {
    for (const auto& geometry : geometries) {
        geometry->drawInstanced(matrices);
    }
}

// This changes only the Geometries. The loader's transform keeps the constructor's matrix, so
// meshes added by a later loadModel call start from that matrix.
void ModelLoader::setTransform(const glm::mat4& m) {
    for (const auto& geometry : geometries) {
        geometry->setModelMatrix(m);
    }
}
