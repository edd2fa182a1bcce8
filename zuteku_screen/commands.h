// The subcommands of zuteku-screen. Each takes the words after its name and
// returns the exit status: 0 done, 2 refused (one line on stderr, the screen
// file and every other file left as they were).
#pragma once

inline constexpr int kExitRefused = 2;

int command_load(int argc, char** argv);
int command_save(int argc, char** argv);
int command_clear(int argc, char** argv);
int command_sprite(int argc, char** argv);
int command_undo(int argc, char** argv);
int command_redo(int argc, char** argv);
int command_history(int argc, char** argv);
int command_draw(int argc, char** argv);
int command_render(int argc, char** argv);
int command_convert(int argc, char** argv);

// The help of one subcommand, or of the whole command for nullptr, on
// stdout. False when there is no such subcommand.
bool print_help(const char* topic);

// True when the words hold -h or --help.
bool wants_help(int argc, char** argv);
