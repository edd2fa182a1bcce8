// The command interpreter in the page: a browser runs no shell. The text
// screen says so until a key is pressed, and the caller goes on as after a
// shell that could not be started.
#include <cstdio>
#include <string>

#include "pc98/conio.h"
#include "pc98/machine.h"
#include "pc98/pty_shell.h"
#include "pc98/sjis.h"

namespace pc98 {

void end_running_shell() {}

}  // namespace pc98

int system_command(const char* command) {
  (void)command;
  std::fflush(stdout);
  pc98::Machine& m = pc98::Machine::get();
  const std::string text = pc98::utf8_to_sjis(
      "ブラウザの中にはシェル（ＭＳ－ＤＯＳ）がありません。\r\n"
      "キーを押すとメニューに戻ります。\r\n");
  m.console_write(text.data(), text.size());
  m.status().activity = "no shell in a browser";
  m.read_key();
  return -1;
}
