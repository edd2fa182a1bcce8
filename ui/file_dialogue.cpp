#include "ui/file_dialogue.h"

#include <stdio_ext.h>

#include <cstring>

#include "files/input_file.h"
#include "pc98/conio.h"
#include "screen/console.h"
#include "texts/texts.h"

namespace {

// The reply line: 645 characters and the line end.
constexpr int kReplyLineChars = 646;

}  // namespace

void ask_file_name(const char* prompt, char (&name)[kReplyNameChars + 1]) {
  text_cursor_on();
  std::fflush(stdout);
  __fpurge(stdin);
  std::printf("%s", prompt);
  std::fflush(stdout);

  name[0] = '\0';
  char line[kReplyLineChars];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return;
  bool cut = false;
  if (std::strchr(line, '\n') == nullptr) {
    // The rest of an over-long line is not a file name either.
    int ch;
    while ((ch = std::getchar()) != EOF && ch != '\n') cut = true;
  }
  const char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  const size_t n = std::strcspn(start, " \t\r\n");
  // A word that runs to the end of a cut line is only the start of a name.
  if (n == 0 || n > static_cast<size_t>(kReplyNameChars) || (cut && start[n] == '\0')) return;
  std::memcpy(name, start, n);
  name[n] = '\0';
}

bool file_exists(const char* name) {
  FILE* f = open_input_file(name);
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

void report_missing_file() {
  std::printf("%s\n", texts::kNoSuchFile);
  report_file_not_opened();
}

void report_file_not_opened() {
  std::printf("%s\n", texts::kCheckFile);
  press_key_for_menu();
}

void press_key_for_menu() {
  std::printf("%s\n", texts::kPressKeyForMenu);
  std::fflush(stdout);
  getch();
}
