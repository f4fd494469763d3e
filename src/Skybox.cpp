#include "Skybox.h"

#include "Shader.h"

// Our own static copy of the image decoder: the copy that Assimp's draco
// dependency exports must not be picked up instead.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <glm/gtc/matrix_transform.hpp>

#include <iostream>

namespace {

// The unit cube: eight corners, two counter-clockwise (seen from outside)
// triangles per face.
constexpr GLuint CORNER_ATTRIBUTE = 0;
constexpr GLint CORNER_FLOATS = 3;
constexpr float CUBE_CORNERS[] = {
    -1.0f, -1.0f, 1.0f,   // 0
    1.0f,  -1.0f, 1.0f,   // 1
    1.0f,  -1.0f, -1.0f,  // 2
    -1.0f, -1.0f, -1.0f,  // 3
    -1.0f, 1.0f,  1.0f,   // 4
    1.0f,  1.0f,  1.0f,   // 5
    1.0f,  1.0f,  -1.0f,  // 6
    -1.0f, 1.0f,  -1.0f,  // 7
};
constexpr GLuint CUBE_INDICES[] = {
    1, 2, 6, 6, 5, 1,  // +X
    0, 4, 7, 7, 3, 0,  // -X
    4, 5, 6, 6, 7, 4,  // +Y
    0, 3, 2, 2, 1, 0,  // -Y
    0, 1, 5, 5, 4, 0,  // +Z
    3, 7, 6, 6, 2, 3,  // -Z
};
constexpr GLsizei CUBE_INDEX_COUNT = sizeof(CUBE_INDICES) / sizeof(CUBE_INDICES[0]);

constexpr int RGB_CHANNELS = 3;
constexpr GLint SKY_UNIT = 0;
// stb_image packs rows tightly, whatever their length in bytes.
constexpr GLint TIGHT_ROWS = 1;

struct FreeImage {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

// A decoded face; no pixels when the file could not be read or decoded.
struct FaceImage {
    std::unique_ptr<unsigned char, FreeImage> pixels;
    int width = 0;
    int height = 0;
};

// The edge length of the cube map: the square size that most decoded faces
// share, the earliest face's on a tie, so that one odd face cannot take the
// others down with it, not even when it comes first. 0 when no face is square.
int sharedEdge(const FaceImage (&images)[Skybox::FACE_COUNT])
{
    int edge = 0;
    int mostFaces = 0;
    for (const FaceImage& candidate : images) {
        if (!candidate.pixels || candidate.width != candidate.height)
            continue;
        int faces = 0;
        for (const FaceImage& other : images) {
            if (other.pixels && other.width == candidate.width && other.height == candidate.width)
                ++faces;
        }
        if (faces > mostFaces) {
            edge = candidate.width;
            mostFaces = faces;
        }
    }
    return edge;
}

}  // namespace

Skybox::Skybox(const std::vector<std::string>& faces, std::shared_ptr<Shader> skyShader)
{
    if (faces.size() != FACE_COUNT) {
        std::cerr << "Skybox benötigt exakt 6 Texturpfade!" << std::endl;
        return;
    }
    shader = std::move(skyShader);

    GLuint vbo = 0;
    GLuint ebo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(CUBE_CORNERS), CUBE_CORNERS, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(CUBE_INDICES), CUBE_INDICES, GL_STATIC_DRAW);
    glVertexAttribPointer(CORNER_ATTRIBUTE, CORNER_FLOATS, GL_FLOAT, GL_FALSE,
                          CORNER_FLOATS * sizeof(float), nullptr);
    glEnableVertexAttribArray(CORNER_ATTRIBUTE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    // Only after the vertex array is unbound, so that it keeps the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    glGenTextures(1, &cubemapTexture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTexture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    FaceImage images[FACE_COUNT];
    for (size_t i = 0; i < FACE_COUNT; ++i) {
        stbi_set_flip_vertically_on_load(0);
        int fileChannels = 0;
        images[i].pixels.reset(stbi_load(faces[i].c_str(), &images[i].width, &images[i].height,
                                         &fileChannels, RGB_CHANNELS));
    }
    const int edge = sharedEdge(images);

    // GL treats a cube map with a face missing, or of another size, as
    // incomplete and samples the whole of it as black. A black face of the
    // shared size keeps the faces that did load visible.
    const std::vector<unsigned char> black(
        static_cast<size_t>(edge) * static_cast<size_t>(edge) * RGB_CHANNELS, 0);
    GLint foundAlignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &foundAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, TIGHT_ROWS);
    for (size_t i = 0; i < FACE_COUNT; ++i) {
        const FaceImage& image = images[i];
        const unsigned char* pixels = image.pixels.get();
        if (!pixels || image.width != edge || image.height != edge) {
            std::cout << "Failed to load texture: " << faces[i] << std::endl;
            pixels = black.data();
        }
        if (edge > 0)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGB, edge,
                         edge, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, foundAlignment);
}

Skybox::~Skybox()
{
    shader.reset();
}

void Skybox::draw(GameCamera camera, float aspect)
{
    if (!shader)
        return;

    glDepthFunc(GL_LEQUAL);
    shader->use();
    // Rotation only: the sky stays put however far the camera walks.
    const glm::mat4 view = glm::mat4(glm::mat3(camera.GetViewMatrix()));
    const glm::mat4 projection =
        camera.GetProjectionMatrix(aspect, GameCamera::NEAR_PLANE, GameCamera::FAR_PLANE);
    shader->setUniform("skybox", SKY_UNIT);
    shader->setUniform("view", view);
    shader->setUniform("projection", projection);

    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0 + SKY_UNIT);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTexture);
    glDrawElements(GL_TRIANGLES, CUBE_INDEX_COUNT, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
}

GLuint Skybox::getTextureID() const
{
    return cubemapTexture;
}
