/*
 * Creates and removes a private temporary directory, writes files into it, and prepares the
 * standard streams of a death-test child.
 */
#include "TempDir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

TempDir::TempDir()
{
    // mkdtemp replaces the XXXXXX in the buffer in place, which is why pattern then holds the
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "forest-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file;
}

void prepareFatalStopChild()
{
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (!std::freopen("/dev/null", "r", stdin))
        std::abort();
}
