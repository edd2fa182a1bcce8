// The writer's file-name rules, and the macro name taken from a file name.
#pragma once

// Whether name is a file name the writer accepts (the 8.3 rule).
bool file_name_ok(const char* name);
// The name up to its first '.' into macro (which has room for name).
void strip_extension(char* macro, const char* name);
// a..z made upper case, other bytes (and second bytes of Shift-JIS
// characters) left as they are.
void upcase_ascii(char* text);
