/*
 * Builds a case-insensitive key-value store on top of ini_parse. The constructor passes the object
 * itself as callback data, and ValueHandler stores each entry under MakeKey's lower-cased
 * "section=name" key. Get looks up that key, and the typed getters convert its text.
 */
#include "INIReader.h"

#include "ini.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>

namespace {

// tolower is given each char as unsigned char because passing it a negative char is undefined.
std::string toLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

INIReader::INIReader(std::string filename)
{
    // Lines accepted before a bad line stay stored even when parseError is positive.
    parseError = ini_parse(filename.c_str(), ValueHandler, this);
    if (parseError < 0)
        std::cout << "ERROR: Failed to load '" << filename << "'. Using default values instead." << std::endl;
}

INIReader::~INIReader() = default;

std::string INIReader::Get(std::string section, std::string name, std::string default_value) const
{
    const auto it = values.find(MakeKey(section, name));
    return it != values.end() ? it->second : default_value;
}

long INIReader::GetInteger(std::string section, std::string name, long default_value) const
{
    // An absent key yields an empty text, so strtol consumes nothing, end equals begin and the
    // default is returned.
    const std::string text = Get(section, name, "");
    const char* begin = text.c_str();
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 0);
    return end > begin ? number : default_value;
}

bool INIReader::GetBoolean(std::string section, std::string name, bool default_value) const
{
    const std::string text = toLower(Get(section, name, ""));
    if (text == "true" || text == "yes" || text == "on" || text == "1")
        return true;
    if (text == "false" || text == "no" || text == "off" || text == "0")
        return false;
    return default_value;
}

std::string INIReader::MakeKey(std::string section, std::string name)
{
    return toLower(section + "=" + name);
}

int INIReader::ValueHandler(void* user, const char* section, const char* name, const char* value)
{
    INIReader* reader = static_cast<INIReader*>(user);
    // operator[] creates an empty entry on first use. An entry whose earlier value was empty gets
    // no line feed before the next one.
    std::string& stored = reader->values[MakeKey(section, name)];
    if (!stored.empty())
        stored += "\n";
    stored += value;
    // Returning nonzero tells ini_parse the line was accepted.
    return 1;
}
