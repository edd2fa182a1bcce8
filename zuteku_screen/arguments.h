// Reading the command line of zuteku-screen strictly: a word that is not
// what it should be refuses the whole command.
#pragma once

// Prints "zuteku-screen: <message>" on stderr and ends with status 2.
[[noreturn]] void refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A whole decimal number in lo..hi (a sign allowed, nothing else around it).
bool parse_number(const char* text, long lo, long hi, long* value);

// "X,Y": two whole numbers in lo..hi.
bool parse_pair(const char* text, long lo, long hi, long* x, long* y);
