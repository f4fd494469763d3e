#pragma once
// Files the suites write for the code under test to load.

#include <filesystem>
#include <string>

// Writes `bytes` under a private name next to `path` and renames it into
// place, creating folders on the way, so that suites run in parallel never
// read a half-written file.
void writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);

// A complete DDS file: one 4x4 DXT1 block of pure red.
std::string redDxt1DdsBytes();
