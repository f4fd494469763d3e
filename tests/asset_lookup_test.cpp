/*
 * Tests vykFindFileInParentDir and its wrappers on temporary directory trees. The tests expect the
 * search to start in the given directory and move up through its parents, stopping after the first
 * directory that holds CMakeLists.txt. A single match is returned, and no match returns an empty
 * string. When more than one level holds the name, the process exits with code 1 and lists the
 * candidates. Death tests run the lookup in a child process after prepareFatalStopChild.
 */
#include "TempDir.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A tree root/a/b/c with the marker in root; `files` are created as given.
struct LookupTree {
    TempDir dir;
    fs::path root() const { return dir.path() / "root"; }
    // An empty relative path means the root itself, which avoids the trailing separator that
    // joining with an empty path would add.
    fs::path level(const std::string& rel) const { return rel.empty() ? root() : root() / rel; }
    explicit LookupTree(const std::vector<std::string>& files, bool marker = true)
    {
        // The whole chain exists even when no file is placed in it, so every start directory is
        // valid.
        fs::create_directories(root() / "a/b/c");
        // Only the root gets a marker, unless `files` adds more, as the marker tests do.
        if (marker)
            dir.write("root/CMakeLists.txt", "");
        for (const auto& f : files)
            dir.write("root/" + f, "x");
    }
    // Candidates are copied out only when asked for; the death tests check the printed list
    // instead.
    std::string find(const std::string& start, const std::string& name, std::vector<std::string>* out = nullptr) const
    {
        std::vector<std::string> candidates;
        std::string result = vykFindFileInParentDir(level(start), name, candidates);
        if (out)
            *out = candidates;
        return result;
    }
};

}  // namespace

TEST(AssetLookup, FindsTheOneLevelThatHoldsTheName)
{
    struct Case {
        std::vector<std::string> files;
        std::string start;
        std::string expectedRelative;  // "" = not found
    };
    const std::vector<Case> cases = {
        {{"a/b/c/assets/x.ini"}, "a/b/c", "a/b/c/assets/x.ini"},  // only in the executable dir
        {{"a/b/assets/x.ini"}, "a/b/c", "a/b/assets/x.ini"},      // only in the parent
        {{"assets/x.ini"}, "a/b/c", "assets/x.ini"},              // at the marker's level
        {{}, "a/b/c", ""},                                        // nowhere
    };
    for (const Case& c : cases) {
        LookupTree tree(c.files);
        const std::string found = tree.find(c.start, "assets/x.ini");
        // An expected empty string stays empty instead of turning into the root path.
        const std::string expected = c.expectedRelative.empty() ? "" : (tree.root() / c.expectedRelative).string();
        EXPECT_EQ(found, expected) << "start " << c.start;
    }
}

TEST(AssetLookup, StopsAtTheMarkerAndIgnoresCopiesAboveIt)
{
    // The marker in a ends the walk there, so the copy at the root is never reached.
    LookupTree tree({"a/CMakeLists.txt", "assets/x.ini"});
    EXPECT_EQ(tree.find("a/b/c", "assets/x.ini"), "");

    // A marker in the start directory limits the search to that one level, so the copy in b causes
    // no ambiguity.
    LookupTree selfMarked({"a/b/c/CMakeLists.txt", "a/b/c/x.ini", "a/b/x.ini"});
    EXPECT_EQ(selfMarked.find("a/b/c", "x.ini"), (selfMarked.root() / "a/b/c/x.ini").string());
}

TEST(AssetLookup, WithoutMarkerWalksToTheFileSystemRoot)
{
    LookupTree tree({"x.ini"}, /*marker=*/false);
    std::vector<std::string> candidates;
    // With no marker anywhere the walk goes on above the root, and the single copy in the root is
    // still the only match.
    EXPECT_EQ(tree.find("a/b/c", "x.ini", &candidates), (tree.root() / "x.ini").string());
    // An absolute name joins to itself at every level; with the executable
    // directory holding the marker only one level is searched.
    LookupTree marked({"a/b/c/CMakeLists.txt"});
    const std::string absolute = (marked.root() / "a/b/c/CMakeLists.txt").string();
    EXPECT_EQ(marked.find("a/b/c", absolute), absolute);
}

TEST(AssetLookup, KeepsDotDotNamesAsWritten)
{
    LookupTree tree({"a/b/sibling/x.ini"});
    // The result is the start directory joined with the name and is not normalised, so the ..
    // stays in the string.
    EXPECT_EQ(tree.find("a/b/c", "../sibling/x.ini"), (tree.root() / "a/b/c/../sibling/x.ini").string());
}

TEST(AssetLookup, OneArgumentFormStartsAtTheExecutable)
{
    // The test executables sit in the build folder right below the checkout's root.
    const fs::path exeDir = vykGetExecutableDir();
    EXPECT_TRUE(fs::exists(exeDir / "asset_lookup_test"));
    EXPECT_EQ(vykReadExecutablePath(), exeDir / "asset_lookup_test");
    EXPECT_EQ(vykFindFileInParentDir("CMakeLists.txt"), (exeDir.parent_path() / "CMakeLists.txt").string());
    // A name that no level holds gives an empty string rather than a stop.
    EXPECT_EQ(vykFindFileInParentDir("no/such/asset.file"), "");
}

TEST(AssetLookupDeathTest, AmbiguousNameListsNearestCandidateFirst)
{
    // There are copies in c and in a, with the marker only at the root. Both are found, and the
    // message lists c's copy first because it is nearer the start.
    LookupTree tree({"a/b/c/x.ini", "a/x.ini"});
    const std::string nearest = (tree.root() / "a/b/c/x.ini").string();
    const std::string farther = (tree.root() / "a/x.ini").string();
    EXPECT_EXIT(
        {
            prepareFatalStopChild();
            tree.find("a/b/c", "x.ini");
        },
        ::testing::ExitedWithCode(1),
        "Ambiguous asset file path: 'x.ini'Found this path at multiple locations\\. Don't know which one shall be "
        "used\\. Candidates are:\n  - " + nearest + "\n  - " + farther + "\nRemove all duplicates to fix this!");
}

TEST(AssetLookupDeathTest, AbsoluteNameFoundOnEveryLevelIsAmbiguous)
{
    LookupTree tree({"a/b/c/x.ini"});
    // With no marker below the root, the absolute name matches in c, b, a and the root; the
    // pattern only checks that it appears on two lines in a row.
    const std::string absolute = (tree.root() / "a/b/c/x.ini").string();
    EXPECT_EXIT(
        {
            prepareFatalStopChild();
            tree.find("a/b/c", absolute);
        },
        ::testing::ExitedWithCode(1), "  - " + absolute + "\n  - " + absolute + "\n");
}

TEST(AssetLookupDeathTest, WrappersStopWhenNothingIsFound)
{
    // Each wrapper turns an empty result into a one-line message and exit code 1; the anchors
    // allow nothing else on the stream.
    EXPECT_EXIT(
        {
            prepareFatalStopChild();
            vykFindShaderFile("assets/shaders/missing.vert");
        },
        ::testing::ExitedWithCode(1), "^Could not find shader file: assets/shaders/missing\\.vert\n$");
    EXPECT_EXIT(
        {
            prepareFatalStopChild();
            vykFindTextureFile("assets/textures/missing.dds");
        },
        ::testing::ExitedWithCode(1), "^Could not find texture file: assets/textures/missing\\.dds\n$");
}
