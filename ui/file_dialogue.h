// The dialogue that asks for the name of a file to read, and its answer when
// the file is not there.
#pragma once

#include <cstdio>

// The longest name a reply may give: a whole reply line (names may be paths).
inline constexpr int kReplyNameChars = 645;

// Text cursor on, pending input thrown away, the prompt printed (no line
// end), one line read with echo: its first word goes into name. A reply
// without a word, or whose word goes on past the reply line, leaves name
// empty, which no file has.
void ask_file_name(const char* prompt, char (&name)[kReplyNameChars + 1]);

// Whether the named file opens for reading (it is closed again at once).
bool file_exists(const char* name);

// The three lines of a file that is not there, then one key.
void report_missing_file();

// The last two of those lines ("check the file", then the key): a file
// that was there a moment ago and no longer opens.
void report_file_not_opened();

// "Press a key, back to the menu" on its own line, then one key.
void press_key_for_menu();
