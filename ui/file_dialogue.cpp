#include "ui/file_dialogue.h"

#include <stdio_ext.h>

#include <cstring>

#include "files/input_file.h"
#include "pc98/conio.h"
#include "screen/console.h"

namespace {

// そんな名前のファイルはありませんよ！！
const char kNoSuchFile[] =
    "\x82\xbb\x82\xf1\x82\xc8\x96\xbc\x91\x4f\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x82\xa0"
    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xe6\x81\x49\x81\x49";
// ファイルの存在を確かめましょう。
const char kCheckFile[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x91\xb6\x8d\xdd\x82\xf0\x8a\x6d\x82\xa9\x82\xdf\x82\xdc"
    "\x82\xb5\x82\xe5\x82\xa4\x81\x42";
// 何かキーを押して下さい。メニューに戻ります。
const char kPressKey[] =
    "\x89\xbd\x82\xa9\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42"
    "\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7\x81\x42";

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

int file_exists(const char* name) {
  FILE* f = open_input_file(name);
  if (f == nullptr) return 0;
  std::fclose(f);
  return 1;
}

void report_missing_file() {
  std::printf("%s\n", kNoSuchFile);
  report_file_not_opened();
}

void report_file_not_opened() {
  std::printf("%s\n", kCheckFile);
  press_key_for_menu();
}

void press_key_for_menu() {
  std::printf("%s\n", kPressKey);
  std::fflush(stdout);
  getch();
}
