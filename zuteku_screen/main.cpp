// zuteku-screen: puts pictures on the screen file that zuteku works on, and
// takes them off again, as picture files or as sprite data.
#include <cstdio>
#include <cstring>

#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"

namespace {

// Matches the first argument against a table of names and hands the words after it to the function
// found, whose result becomes the exit status. A request for help is answered before any of these
// functions runs.
struct Subcommand {
  const char* name;
  int (*run)(int argc, char** argv);
};

const Subcommand kSubcommands[] = {
    {"load", command_load}, {"save", command_save},       {"clear", command_clear},     {"sprite", command_sprite},
    {"undo", command_undo}, {"redo", command_redo},       {"history", command_history}, {"draw", command_draw},
    {"render", command_render}, {"convert", command_convert},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) refuse("no command given (try zuteku-screen --help)");
  const char* name = argv[1];
  if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
    print_help(nullptr);
    return 0;
  }
  if (std::strcmp(name, "help") == 0) {
    if (argc > 3) refuse("help takes at most one subcommand name");
    if (!print_help(argc == 3 ? argv[2] : nullptr)) refuse("no subcommand %s", argv[2]);
    return 0;
  }

  int (*command)(int, char**) = nullptr;
  // The scan goes on after a match, so of two entries with the same name the later would win.
  for (const Subcommand& c : kSubcommands)
    if (std::strcmp(name, c.name) == 0) command = c.run;
  if (command == nullptr) refuse("unknown subcommand %s (try zuteku-screen --help)", name);

  if (wants_help(argc - 2, argv + 2)) {
    print_help(name);
    return 0;
  }
  // For "zuteku-screen undo 3" argc is 3, so the command gets argc 1 and its argv[0] is "3".
  return command(argc - 2, argv + 2);
}
