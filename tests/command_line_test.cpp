/*
 * Checks how vykParseArgs turns an argument vector into a CMDLineArgs. Each case's words go
 * through a helper that puts a program path in front and builds a char* array. Every field of the
 * result is compared with the expected flags and file names, and each failure is labelled with the
 * case's words. A separate test shows that the first entry is never read as an option, even when
 * it is spelled like one.
 */
#include "Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the words by value. The inserted path and the data() pointers then point into this
// function's own copy, which lives until vykParseArgs returns. The vector is not changed after the
// pointers are taken, so they stay valid.
CMDLineArgs parse(std::vector<std::string> words)
{
    // Argument zero is the program path, so the cases list only the words after it.
    words.insert(words.begin(), "./forest");
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    CMDLineArgs args;
    // argc counts the inserted path too: {"--filename", "shot"} gives 3.
    vykParseArgs(args, static_cast<int>(argv.size()), argv.data());
    return args;
}

// The field order matches the brace lists in the cases: the four flags first, then the three file
// names.
struct Expected {
    bool headless, camera, renderer, setFilename;
    std::string filename, cameraFile, rendererFile;
};

// EXPECT rather than ASSERT, so every mismatching field of a case is reported and not only the
// first.
void expectArgs(const CMDLineArgs& a, const Expected& e, const std::string& label)
{
    EXPECT_EQ(a.run_headless, e.headless) << label;
    EXPECT_EQ(a.init_camera, e.camera) << label;
    EXPECT_EQ(a.init_renderer, e.renderer) << label;
    EXPECT_EQ(a.set_filename, e.setFilename) << label;
    EXPECT_EQ(a.filename, e.filename) << label;
    EXPECT_EQ(a.init_camera_filename, e.cameraFile) << label;
    EXPECT_EQ(a.init_renderer_filename, e.rendererFile) << label;
}

}  // namespace

TEST(CommandLine, ParsesArgumentVectors)
{
    struct Case {
        std::vector<std::string> words;
        Expected expected;
    };
    const std::vector<Case> cases = {
        {{}, {false, false, false, false, "", "", ""}},
        {{"--run_headless"}, {true, false, false, false, "", "", ""}},
        {{"x", "--run_headless", "--run_headless"}, {true, false, false, false, "", "", ""}},
        {{"--filename", "shot"}, {false, false, false, true, "shot", "", ""}},
        // The value word is examined as a word of its own too.
        {{"--filename", "--run_headless"}, {true, false, false, true, "--run_headless", "", ""}},
        {{"--filename", "a", "--filename", "b"}, {false, false, false, true, "b", "", ""}},
        {{"--init_camera", "cam.ini", "--init_renderer", "r.ini"}, {false, true, true, false, "", "cam.ini", "r.ini"}},
        // A value option as the last word changes nothing.
        {{"--init_camera"}, {false, false, false, false, "", "", ""}},
        {{"--init_renderer", "r.ini", "--init_renderer"}, {false, false, true, false, "", "", "r.ini"}},
        // Only exact, whole, case-sensitive words match.
        {{"--Run_headless", "-run_headless", "--filename=shot", "--run_headless_x"},
         {false, false, false, false, "", "", ""}},
    };
    for (const Case& c : cases) {
        // The label is the words joined with a trailing space each; it is empty for the empty
        // case.
        std::string label;
        for (const auto& w : c.words)
            label += w + " ";
        expectArgs(parse(c.words), c.expected, "argv: " + label);
    }
}

TEST(CommandLine, NeverExaminesTheProgramPath)
{
    // Only the program path is passed, spelled as an option; argc 1 means no word follows it.
    std::string self = "--run_headless";
    char* argv[] = {self.data()};
    CMDLineArgs args;
    vykParseArgs(args, 1, argv);
    EXPECT_FALSE(args.run_headless);
}
