// The command line: the one-shot options and the setting options.
#pragma once

// The letter of a one-shot option ('?', 'C', 'V' or 'H', upper case) when the
// command line is exactly one argument of an introducer ('/' or '-') and that
// letter in either case; 0 otherwise.
char one_shot_letter(int argc, const char* const* argv);

// Whether the command line is exactly --help.
bool wants_help(int argc, const char* const* argv);

// Performs the one-shot option and ends the process with status 1.
[[noreturn]] void run_one_shot(char letter);

// Applies every argument in turn as a setting option /Kx /Ix /Wx /Mx; later
// ones win, anything unrecognised or out of range is ignored.
void apply_setting_options(int argc, const char* const* argv);
