// zuteku-screen: puts pictures on the screen file that zuteku works on, and
// takes them off again, as picture files or as sprite data.
#include <cstdio>
#include <cstring>

#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"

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
  if (std::strcmp(name, "load") == 0) command = command_load;
  else if (std::strcmp(name, "save") == 0) command = command_save;
  else if (std::strcmp(name, "clear") == 0) command = command_clear;
  else if (std::strcmp(name, "sprite") == 0) command = command_sprite;
  else if (std::strcmp(name, "undo") == 0) command = command_undo;
  else if (std::strcmp(name, "history") == 0) command = command_history;
  else if (std::strcmp(name, "draw") == 0) command = command_draw;
  else if (std::strcmp(name, "render") == 0) command = command_render;
  if (command == nullptr) refuse("unknown subcommand %s (try zuteku-screen --help)", name);

  if (wants_help(argc - 2, argv + 2)) {
    print_help(name);
    return 0;
  }
  return command(argc - 2, argv + 2);
}
