/*
 * Creates, for each test, a folder beside the test executable named from the suite and test names,
 * writes files into it, and removes the folder and everything in it on destruction. write, name
 * and path all build on the same folder name: name gives the relative lookup name, and path gives
 * the absolute location under the executable directory.
 */
#include "ExecutableDirAssets.h"

#include "Utils.h"

#include <gtest/gtest.h>

#include <fstream>

ExecutableDirAssets::ExecutableDirAssets()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = std::string("test-assets-") + (info ? info->test_suite_name() : "none") + "." +
               (info ? info->name() : "none");
    // Parameterised test names contain '/', which would otherwise create nested folders.
    for (char& c : m_folder)
        if (c == '/')
            c = '_';
    m_root = vykGetExecutableDir() / m_folder;
    std::filesystem::create_directories(m_root);
}

ExecutableDirAssets::~ExecutableDirAssets()
{
    std::error_code ignored;
    // The error_code overload does not throw, so a failed removal cannot escape the destructor.
    std::filesystem::remove_all(m_root, ignored);
}

std::string ExecutableDirAssets::write(const std::string& fileName, const std::string& content) const
{
    const std::filesystem::path file = path(fileName);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return name(fileName);
}

std::string ExecutableDirAssets::name(const std::string& fileName) const
{
    return m_folder + "/" + fileName;
}

std::filesystem::path ExecutableDirAssets::path(const std::string& fileName) const
{
    return m_root / fileName;
}
