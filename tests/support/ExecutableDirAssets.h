#pragma once
// Files for the framework's asset lookup, which starts at the directory of the
// running executable: a folder beside the test executable named after the
// current test, so that its relative names resolve at exactly one level.
//
// The folder name is fixed per test (not per process), so a death-test child
// that re-runs the test writes the very same files, and the parent's
// destructor removes the one folder.

#include <filesystem>
#include <string>

class ExecutableDirAssets {
public:
    ExecutableDirAssets();
    ~ExecutableDirAssets();
    ExecutableDirAssets(const ExecutableDirAssets&) = delete;
    ExecutableDirAssets& operator=(const ExecutableDirAssets&) = delete;

    // Writes `content` (bytes as given) and returns the name to hand to the
    // asset lookup.
    std::string write(const std::string& fileName, const std::string& content) const;
    // The lookup name of `fileName`, whether or not it exists.
    std::string name(const std::string& fileName) const;
    // The absolute path the lookup resolves `fileName` to.
    std::filesystem::path path(const std::string& fileName) const;

private:
    std::string m_folder;
    std::filesystem::path m_root;
};
