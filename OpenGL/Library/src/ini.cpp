/*
 * Parses INI text one line at a time into a fixed stack buffer and reports each entry to the
 * caller's handler. Each line is trimmed and sorted into one of four kinds: comment, continuation,
 * section header or entry. Terminators are written in place, so the strings the handler receives
 * point into buffers that are reused for the next line. The current section and the last entry
 * name persist across lines.
 */
#include "ini.h"

#include "Utils.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Overwrites trailing whitespace with terminators.
char* rstrip(char* s)
{
    char* p = s + std::strlen(s);
    // The pre-decrement tests the character before p. For "ab \n", the newline and the space
    // become terminators and the loop stops at 'b'.
    while (p > s && isSpace(*--p))
        *p = '\0';
    return s;
}

char* lskip(const char* s)
{
    while (*s && isSpace(*s))
        s++;
    return const_cast<char*>(s);
}

// First of `chars` or an inline comment (';' after whitespace) in `s`, or its
// terminator. The first character is never taken as a comment.
char* find_chars_or_comment(const char* s, const char* chars)
{
    bool wasSpace = false;
    // A ';' counts only after whitespace, so "a ;b" stops at the ';' while "a;b" runs to the end.
    while (*s && (!chars || !std::strchr(chars, *s)) && !(wasSpace && *s == ';')) {
        wasSpace = isSpace(*s);
        s++;
    }
    return const_cast<char*>(s);
}

// Copies at most size - 1 characters and always terminates the buffer.
char* strncpy0(char* dest, const char* src, size_t size)
{
    const size_t length = strnlen(src, size - 1);
    std::memcpy(dest, src, length);
    dest[length] = '\0';
    dest[size - 1] = '\0';
    return dest;
}

char* fileReader(char* str, int num, void* stream)
{
    return std::fgets(str, num, static_cast<FILE*>(stream));
}

}  // namespace

extern "C" int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user)
{
    char line[INI_MAX_LINE];
    char section[INI_MAX_NAME] = "";
    char prev_name[INI_MAX_NAME] = "";

    int lineno = 0;
    int error = 0;

    // Each fgets piece counts as a line, so a line longer than INI_MAX_LINE - 1 characters raises
    // lineno more than once.
    while (reader(line, INI_MAX_LINE, stream) != nullptr) {
        lineno++;

        char* start = line;
        if (lineno == 1 && static_cast<unsigned char>(start[0]) == 0xEF &&
            static_cast<unsigned char>(start[1]) == 0xBB && static_cast<unsigned char>(start[2]) == 0xBF) {
            start += 3;
        }
        // From here on, start > line means the line was indented (or began with the skipped
        // byte-order mark). The continuation test relies on this.
        start = lskip(rstrip(start));

        if (*start == ';' || *start == '#') {
            // A whole-line comment, also inside a continuation.
        } else if (*prev_name && *start && start > line) {
            // An indented line continues the previous entry.
            char* end = find_chars_or_comment(start, nullptr);
            if (*end)
                *end = '\0';
            rstrip(start);
            if (!handler(user, section, prev_name, start) && !error)
                error = lineno;
        } else if (*start == '[') {
            // A header whose ']' is missing, or comes after an inline comment, is a bad line and
            // leaves the section unchanged.
            char* end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                strncpy0(section, start + 1, sizeof(section));
                *prev_name = '\0';
            } else if (!error) {
                error = lineno;
            }
        } else if (*start) {
            char* end = find_chars_or_comment(start, "=:");
            if (*end == '=' || *end == ':') {
                *end = '\0';
                // For "width = 640 ; px" the name becomes "width" and the value "640".
                char* name = rstrip(start);
                char* value = lskip(end + 1);
                end = find_chars_or_comment(value, nullptr);
                if (*end)
                    *end = '\0';
                rstrip(value);

                // The name is remembered before the handler runs, so a continuation still follows
                // an entry the handler rejected.
                strncpy0(prev_name, name, sizeof(prev_name));
                if (!handler(user, section, name, value) && !error)
                    error = lineno;
            } else if (!error) {
                error = lineno;
            }
        }
    }
    return error;
}

extern "C" int ini_parse_file(FILE* file, ini_handler handler, void* user)
{
    return ini_parse_stream(fileReader, file, handler, user);
}

extern "C" int ini_parse(const char* filename, ini_handler handler, void* user)
{
    // A missing file returns -1, but a name found at several levels ends the process inside the
    // lookup.
    const std::string path = vykFindFileInParentDir(filename);
    if (path.empty())
        return -1;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    const int error = ini_parse_file(file, handler, user);
    std::fclose(file);
    return error;
}
