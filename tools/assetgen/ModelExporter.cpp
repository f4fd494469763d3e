/*
 * Turns a MeshBuilder into a one-mesh Assimp scene, exports it with the requested writer, and for
 * text FBX then rewrites the timestamp lines in the written file. buildScene and write share no
 * state; write owns the scene and deletes it after the export. pinFbxTimestamps runs only after a
 * successful FBX export and edits the file on disk.
 */
#include "ModelExporter.h"

#include <fstream>
#include <iostream>
#include <vector>

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

namespace {

// The date written into every FBX file instead of the time of the export.
constexpr const char* FIXED_FBX_DATE = "2024-01-01 00:00:00:000";
// In the order of the fields array in pinFbxTimestamps: Year through Millisecond.
constexpr int FIXED_FBX_STAMP[] = {2024, 1, 1, 0, 0, 0, 0};

// Returns a scene allocated with new; the caller owns it, and deleting the aiScene releases its
// node, mesh and material arrays with it.
aiScene* buildScene(const MeshBuilder& builder, const std::string& materialName, const glm::vec3& colour) {
    aiScene* scene = new aiScene();
    scene->mRootNode = new aiNode();
    scene->mRootNode->mName = aiString("root");

    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1];
    aiMaterial* material = new aiMaterial();
    aiString name(materialName);
    material->AddProperty(&name, AI_MATKEY_NAME);
    aiColor4D diffuse(colour.r, colour.g, colour.b, 1.0f);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    // The colour goes under both the classic diffuse key and the PBR base-colour key, so writers
    // reading either one find it.
    material->AddProperty(&diffuse, 1, AI_MATKEY_BASE_COLOR);
    scene->mMaterials[0] = material;

    const auto& vertices = builder.getVertices();
    const auto& indices = builder.getIndices();
    aiMesh* mesh = new aiMesh();
    mesh->mName = aiString(materialName);
    mesh->mMaterialIndex = 0;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = static_cast<unsigned>(vertices.size());
    mesh->mVertices = new aiVector3D[vertices.size()];
    mesh->mNormals = new aiVector3D[vertices.size()];
    mesh->mTextureCoords[0] = new aiVector3D[vertices.size()];
    mesh->mNumUVComponents[0] = 2;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& v = vertices[i];
        mesh->mVertices[i] = aiVector3D(v.position.x, v.position.y, v.position.z);
        mesh->mNormals[i] = aiVector3D(v.normal.x, v.normal.y, v.normal.z);
        // Assimp keeps v = 0 at the bottom of a picture; the game imports
        // with flipped coordinates, which brings v = 0 back to the top row.
        mesh->mTextureCoords[0][i] = aiVector3D(v.uv.x, 1.0f - v.uv.y, 0.0f);
    }
    // Indices are grouped by three; a trailing partial group would be dropped.
    mesh->mNumFaces = static_cast<unsigned>(indices.size() / 3);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        aiFace& face = mesh->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        for (unsigned k = 0; k < 3; ++k) {
            face.mIndices[k] = indices[f * 3 + k];
        }
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1];
    scene->mMeshes[0] = mesh;
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1];
    scene->mRootNode->mMeshes[0] = 0;
    return scene;
}

}

bool ModelExporter::write(const MeshBuilder& mesh, const std::string& formatId, const std::string& path,
                          const std::string& materialName, const glm::vec3& baseColour) {
    aiScene* scene = buildScene(mesh, materialName, baseColour);
    Assimp::Exporter exporter;
    aiReturn result = exporter.Export(scene, formatId, path);
    // The exporter only reads the scene, so it is freed right after the call, whether the export
    // failed or not.
    delete scene;
    if (result != aiReturn_SUCCESS) {
        std::cerr << "export of " << path << " failed: " << exporter.GetErrorString() << "\n";
        return false;
    }
    // Only the text FBX writer stamps the time; other formats are left as written.
    if (formatId == "fbxa") {
        return pinFbxTimestamps(path);
    }
    return true;
}

// The FBX writer stamps the export time into the header's CreationTimeStamp
// block (Year, Month, Day, Hour, Minute, Second, Millisecond, one per line)
// and, in some versions, a CreationTime text. Both are set to a fixed date.
bool ModelExporter::pinFbxTimestamps(const std::string& path) {
    // getline drops each newline, and the file is rewritten with one after every line, so a
    // missing final newline is added; with binary mode any carriage return stays in the line.
    std::vector<std::string> lines;
    {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(line);
        }
    }
    const char* fields[] = {"Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond"};
    bool inStamp = false;
    bool changed = false;
    for (std::string& line : lines) {
        // Blank and whitespace-only lines pass through unchanged.
        size_t text = line.find_first_not_of(" \t");
        if (text == std::string::npos) {
            continue;
        }
        std::string indent = line.substr(0, text);
        std::string body = line.substr(text);
        // rfind(key, 0) == 0 is a starts-with test on the unindented text.
        if (body.rfind("CreationTimeStamp:", 0) == 0) {
            inStamp = true;
            continue;
        }
        // The first line starting with a closing brace ends the stamp block.
        if (inStamp && body.rfind("}", 0) == 0) {
            inStamp = false;
            continue;
        }
        if (inStamp) {
            for (int f = 0; f < 7; ++f) {
                std::string key = std::string(fields[f]) + ":";
                if (body.rfind(key, 0) == 0) {
                    // The original indentation is kept; a line such as "Year: 2031" becomes "Year:
                    // 2024".
                    line = indent + key + " " + std::to_string(FIXED_FBX_STAMP[f]);
                    changed = true;
                }
            }
        } else if (body.rfind("CreationTime:", 0) == 0) {
            line = indent + "CreationTime: \"" + FIXED_FBX_DATE + "\"";
            changed = true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) {
        out << line << "\n";
    }
    // The file is rewritten in any case, but if no timestamp line was found the result is false,
    // so write reports the FBX as failed.
    return static_cast<bool>(out) && changed;
}
