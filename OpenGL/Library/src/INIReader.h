#pragma once
// One settings file, parsed at construction through the asset lookup. Keys
// are "section=name" in lower case, so sections and names match regardless of
// case; repeated entries and continuation lines are joined with a line feed.
// A file that cannot be found or opened is reported once on standard output,
// and every query then returns its default.

#include <map>
#include <string>

class INIReader {
public:
    explicit INIReader(std::string filename);
    ~INIReader();

    // 0 when parsed cleanly, -1 when the file is missing or unreadable, or the
    // number of the first bad line (all good lines are still stored).
    int ParseError() const { return parseError; }

    std::string Get(std::string section, std::string name, std::string default_value) const;
    // strtol in base 0: "0x1F" is 31, "010" is 8, "12abc" is 12; nothing
    // convertible gives the default.
    long GetInteger(std::string section, std::string name, long default_value) const;
    // true/yes/on/1 and false/no/off/0 in any case; anything else gives the default.
    bool GetBoolean(std::string section, std::string name, bool default_value) const;

    static std::string MakeKey(std::string section, std::string name);

private:
    static int ValueHandler(void* user, const char* section, const char* name, const char* value);

    int parseError;
    std::map<std::string, std::string> values;
};
