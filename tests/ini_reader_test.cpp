/*
 * Tests the settings reader and its line parser. Each reader test writes its text to a uniquely
 * named file in the executable's directory through ExeDirFile, builds an INIReader from that
 * relative name, and checks ParseError and lookups against expected strings, with "<default>"
 * meaning the key was not found. The parser tests read no file: ini_parse_stream pulls lines from
 * a MemoryStream through readMemoryLine, and collect records each entry as "section|name|value".
 * That lets the tests check entry counts, cut names and the returned first-bad-line number
 * directly.
 */
#include "INIReader.h"
#include "Utils.h"
#include "ini.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The reader resolves names through the asset lookup, which starts at the
// executable's directory; a settings file written there under a unique
// relative name is found at exactly that level.
class ExeDirFile {
public:
    explicit ExeDirFile(const std::string& content)
    {
        // The process id keeps concurrent test runs apart and the counter keeps files within one
        // run apart, so the table test's one file per case never reuses a name.
        static int counter = 0;
        m_name = "ini-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".ini";
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any reader opens it; binary mode writes every byte as given, with no
        // newline translation.
        std::ofstream(vykGetExecutableDir() / m_name, std::ios::binary) << content;
    }
    // Runs when the object leaves scope, which in the table test is the end of each loop
    // iteration.
    ~ExeDirFile() { fs::remove(vykGetExecutableDir() / m_name); }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

struct Lookup {
    std::string section, name, expected;  // expected "<default>" = not found
};

struct SyntaxCase {
    std::string label;
    std::string text;
    // What ParseError() must return: 0 for a clean parse, otherwise the 1-based number of the
    // first bad line, e.g. 3 for the lone "key" in "[s]\na = 1\nkey\nb = 2\n".
    int parseError;
    std::vector<Lookup> lookups;
};

// Passed as the default to every Get, so an expected "<default>" proves the key is absent, while
// an expected "" proves an empty value was stored.
const char* const DEFAULT = "<default>";

}  // namespace

TEST(IniReader, SyntaxTable)
{
    // Continuations join with a newline. In the indented-entry case, "  height = 600" becomes part
    // of width's value ("800\nheight = 600"), so no key named height exists.
    const std::vector<SyntaxCase> cases = {
        {"empty file", "", 0, {{"", "a", DEFAULT}}},
        {"entry before any section", "a = 1\n[s]\nb = 2\n", 0, {{"", "a", "1"}, {"s", "b", "2"}}},
        {"byte-order mark on line 1", "\xEF\xBB\xBF[s]\nk=v\n", 0, {{"s", "k", "v"}}},
        {"byte-order mark later is data", "[s]\n\xEF\xBB\xBFk=v\n", 0, {{"s", "\xEF\xBB\xBFk", "v"}, {"s", "k", DEFAULT}}},
        {"section keeps its blanks", "[ window ]\nwidth = 800\n", 0,
         {{"window", "width", DEFAULT}, {" window ", "width", "800"}}},
        {"case-insensitive keys, value keeps case", "[Window]\nWidth = Big\n", 0, {{"window", "WIDTH", "Big"}}},
        {"repeated name joins values", "[s]\nk = a\nk = b\n", 0, {{"s", "k", "a\nb"}}},
        {"continuation across a blank line", "[s]\ntitle = a\n\n  b\n", 0, {{"s", "title", "a\nb"}}},
        {"indented entry continues the previous", "[s]\nwidth = 800\n  height = 600\n", 0,
         {{"s", "width", "800\nheight = 600"}, {"s", "height", DEFAULT}}},
        {"indented entry after a header is an entry", "[s]\n  k = v\n", 0, {{"s", "k", "v"}}},
        {"inline comments", "[s]\na = value ; note\nb = value;note\nc = value # note\nd = ;x\n", 0,
         {{"s", "a", "value"}, {"s", "b", "value;note"}, {"s", "c", "value # note"}, {"s", "d", ";x"}}},
        {"comment lines, also inside a continuation", "[s]\n ; c\nk = a\n  # c\n  b\n", 0, {{"s", "k", "a\nb"}}},
        {"colon separator", "[s]\nurl: a=b\n", 0, {{"s", "url", "a=b"}}},
        {"empty value is stored", "[s]\nk =\n", 0, {{"s", "k", ""}}},
        {"line without separator", "[s]\na = 1\nkey\nb = 2\n", 3, {{"s", "a", "1"}, {"s", "b", "2"}}},
        {"section without bracket", "a = 1\n[s ; x]\nb = 2\n", 2, {{"", "a", "1"}, {"", "b", "2"}}},
    };
    for (const SyntaxCase& c : cases) {
        ExeDirFile file(c.text);
        // Only the bare file name is passed; the reader finds it through the asset lookup that
        // starts at the executable's directory.
        INIReader reader(file.name());
        EXPECT_EQ(reader.ParseError(), c.parseError) << c.label;
        for (const Lookup& l : c.lookups)
            EXPECT_EQ(reader.Get(l.section, l.name, DEFAULT), l.expected) << c.label << ": " << l.section << "/" << l.name;
    }
}

TEST(IniReader, IntegerAndBooleanConversions)
{
    ExeDirFile file(
        "[n]\nhex = 0x1F\noct = 010\ntail = 12abc\nbad_oct = 08\nword = abc\nempty =\ncont = 800\n  more\n"
        "[b]\ny = Yes\non = ON\nt = TRUE\nf = off\nzero = 0\ntwo = 2\nenabled = enabled\nempty =\n");
    INIReader reader(file.name());
    // "0x1F" gives 31 and "010" gives 8, so base prefixes count; "12abc" and "08" keep the digits
    // read before the first bad character (12 and 0), "word" and "" give the default, and the
    // continued "800\nmore" stops at the newline.
    const std::vector<std::pair<std::string, long>> integers = {
        {"hex", 31}, {"oct", 8}, {"tail", 12}, {"bad_oct", 0}, {"word", -7}, {"empty", -7}, {"missing", -7}, {"cont", 800}};
    for (const auto& [name, expected] : integers)
        EXPECT_EQ(reader.GetInteger("n", name, -7), expected) << name;

    // Each name is checked with both defaults, so a value that just echoes the default cannot
    // pass: "0" is false, while "2", "enabled" and "" fall back like a missing key.
    const std::vector<std::pair<std::string, int>> booleans = {  // -1: the default
        {"y", 1}, {"on", 1}, {"t", 1}, {"f", 0}, {"zero", 0}, {"two", -1}, {"enabled", -1}, {"empty", -1}, {"missing", -1}};
    for (const auto& [name, expected] : booleans) {
        EXPECT_EQ(reader.GetBoolean("b", name, true), expected == -1 ? true : expected == 1) << name;
        EXPECT_EQ(reader.GetBoolean("b", name, false), expected == -1 ? false : expected == 1) << name;
    }
}

TEST(IniReader, MissingFileIsReportedOnceAndGivesDefaults)
{
    // Capturing across the constructor and two lookups, then comparing exactly, shows the message
    // comes once and not again for each lookup.
    testing::internal::CaptureStdout();
    INIReader reader("assets/settings/no_such_file.ini");
    reader.Get("window", "title", "x");
    reader.GetInteger("window", "width", 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR: Failed to load 'assets/settings/no_such_file.ini'. Using default values instead.\n");
    // -1 is the code for a file that could not be opened, unlike the line numbers of bad lines.
    EXPECT_EQ(reader.ParseError(), -1);
    EXPECT_EQ(reader.Get("window", "title", "VYK 2024"), "VYK 2024");
    EXPECT_EQ(reader.GetInteger("window", "width", 800), 800);
    EXPECT_TRUE(reader.GetBoolean("renderer", "depthtest", true));
}

TEST(IniReader, BadLineIsSilent)
{
    ExeDirFile file("[s]\nkey\n");
    testing::internal::CaptureStdout();
    INIReader reader(file.name());
    // A bad line shows up only through ParseError; nothing is printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(reader.ParseError(), 2);
}

namespace {

// Feeds an in-memory text to the parser like fgets would.
struct MemoryStream {
    std::string data;
    size_t pos = 0;
};

// Follows the fgets contract: it copies at most num - 1 bytes, stops after a newline and adds a
// terminator. It returns null at the end of the data, or when num leaves no room for a character.
// With the 200-byte buffer the long-line test expects, that gives 199-byte pieces.
char* readMemoryLine(char* str, int num, void* stream)
{
    auto* m = static_cast<MemoryStream*>(stream);
    if (m->pos >= m->data.size() || num <= 1)
        return nullptr;
    int n = 0;
    while (n < num - 1 && m->pos < m->data.size()) {
        const char c = m->data[m->pos++];
        str[n++] = c;
        if (c == '\n')
            break;
    }
    str[n] = '\0';
    return str;
}

int collect(void* user, const char* section, const char* name, const char* value)
{
    auto* out = static_cast<std::vector<std::string>*>(user);
    out->push_back(std::string(section) + "|" + name + "|" + value);
    // Nonzero means success; an entry named "reject" makes the handler report failure, which the
    // parser turns into that line's number.
    return std::string(name) != "reject";
}

}  // namespace

TEST(IniParser, LongLinesArriveInPiecesAndNamesAreCut)
{
    // A 300-character line is read as a 199-character piece and the rest,
    // each parsed (and counted) as a line of its own.
    const std::string longName(60, 'n');
    MemoryStream stream{"[" + std::string(70, 's') + "]\n" + longName + " = v\n" + std::string(150, ' ') + "x = " +
                        std::string(146, 'y') + "\n"};
    std::vector<std::string> entries;
    const int result = ini_parse_stream(readMemoryLine, &stream, collect, &entries);
    ASSERT_EQ(entries.size(), 2u);
    // The section name is cut to 49 characters, while the entry's own 60-character name reaches
    // the handler whole.
    EXPECT_EQ(entries[0], std::string(49, 's') + "|" + longName + "|v");
    // The indented second line continues the long entry, remembered under its
    // first 49 characters; it was cut after 199 bytes, and its rest "yyy...\n"
    // is an unindented line without separator, so line 4 is the first bad one.
    EXPECT_EQ(entries[1].substr(0, 106), std::string(49, 's') + "|" + std::string(49, 'n') + "|x = yy");
    EXPECT_EQ(result, 4);
}

TEST(IniParser, HandlerRejectionAndNulBytesAreSafe)
{
    // The length is given because the text holds NUL bytes, which a plain C-string constructor
    // would stop at: 4 + 11 + 8 + 3 = 26 bytes.
    MemoryStream stream{std::string("[s]\nreject = 1\nk = a\0b\n\0\0\n", 26)};
    std::vector<std::string> entries;
    // 2 is the line of the rejected entry. Parsing still goes on, since "k" is collected after it;
    // its value ends at the NUL, and the NUL-only line adds no entry.
    EXPECT_EQ(ini_parse_stream(readMemoryLine, &stream, collect, &entries), 2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "s|k|a");
}
