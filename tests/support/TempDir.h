#pragma once
// A fresh directory under the system's temporary folder, removed with all its
// content when the object goes out of scope.

#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `content` to `relative` below the directory, creating folders on the way.
    std::filesystem::path write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path m_path;
};

// Makes a fatal stop observable in a death test: standard output goes to
// standard error (which the death test matches) and standard input is at its
// end, so the wait for one character returns at once.
void prepareFatalStopChild();
