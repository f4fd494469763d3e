#pragma once
// The INI line parser. It hands every "name = value" (or "name: value") entry
// to a handler together with its section; the INIReader stores them.
//
// Syntax as read here:
//  - "[section]" starts a section; the text between the brackets is kept as is.
//  - ';' or '#' as the first non-blank character makes a comment line; ';'
//    after whitespace starts an inline comment, '#' never does.
//  - an indented non-empty line after an entry continues that entry.
//  - a UTF-8 byte-order mark at the very start of the input is skipped.
// Limits: lines are read in pieces of at most INI_MAX_LINE - 1 characters;
// section and remembered entry names keep at most INI_MAX_NAME - 1.
// Results: 0 on success, -1 when the file is missing or does not open, or
// the number of the first bad line; parsing always goes on to the end.

#include <cstdio>

#define INI_MAX_LINE 200
#define INI_MAX_NAME 50

extern "C" {

// Returns non-zero to accept the entry, zero to mark its line as bad.
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
// Reads like fgets: the next line (with its line break) into `str`, or null at the end.
typedef char* (*ini_reader)(char* str, int num, void* stream);

int ini_parse(const char* filename, ini_handler handler, void* user);
int ini_parse_file(FILE* file, ini_handler handler, void* user);
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

}
