#pragma once
// Start and stop of the framework, its built-in teapot, PPM screenshots and
// the version text.
//
// Contract:
//  - initFramework() needs a current GL context with its entry points loaded
//    (GLEW). It makes the built-in basic shader current only when no program
//    is current, builds the teapot and sets no other GL state.
//  - destroyFramework() deletes the teapot's GL objects and the built-in
//    shader (leaving no program current), while the context still exists.
//  - drawTeapot() draws with whatever program is current; before
//    initFramework() and after destroyFramework() it draws nothing and
//    touches no GL state.
//  - All functions run on the thread that owns the current GL context.

#include <glm/glm.hpp>

#include <string>

// Returns false after a message when there is no current context or GL 3.0
// is not available.
bool initFramework();
void destroyFramework();

// Uploads the teapot, its positions scaled by the teapot model matrix.
void createTeapotGeometry();
void drawTeapot();
// diag(0.8, 0.8, -0.8, 1): a uniform scale with z mirrored.
glm::mat4 vykGetTeapotModelMatrix();

// What saveScreenshot appends to the name it is given.
inline const char* const SCREENSHOT_EXTENSION = ".ppm";

// Writes the lower-left width by height pixels of the current read
// framebuffer as an ASCII PPM ("P3", maximum 255) to baseName + ".ppm",
// top row first, to the file a plain open of that name reaches: a link of
// that name is followed (through a chain of links) and stays a link.
// The picture goes to a temporary file of a short name in that file's folder
// first and is renamed over the file only once it is written whole and
// closed. Where the folder takes no new name or rename (no write access, a
// read-only file system, a path at the length limit), and where the file is
// no regular file (a device, a pipe), it is written in place instead, as a
// plain open writes it; a failed write there leaves it cut off.
// Returns true once the picture is written. Returns false, printing nothing,
// when the file cannot be created or opened, a write, the close or the
// rename fails, or width or height exceeds the largest GLsizei or the pixel
// buffer cannot be allocated; outside the in-place cases the folder is then
// as it was (an earlier file of that name unchanged, no temporary). A full
// disk or quota never leads to the in-place write.
bool saveScreenshot(std::string baseName, unsigned int width, unsigned int height);

std::string getVersion();
