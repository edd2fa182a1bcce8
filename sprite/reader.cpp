// The reader: asks for a sprite data file, lets the user place it inside the
// box where it fits, and draws it.
#include "sprite/reader.h"

#include <stdio_ext.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"
#include "pc98/conio.h"
#include "raster/figure_loop.h"
#include "raster/figures.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/mouse.h"
#include "sprite/reader_measure.h"
#include "sprite/sprite_data.h"

namespace {

// sprite.sty 用データを画面に描画します。
const char kIntro[] =
    "sprite.sty \227p\203f\201[\203^\202\360\211\346\226\312\202\311\225`\211\346\202\265\202\334"
    "\202\267\201B";
// データファイル名を入力して下さい。==>
const char kAskName[] =
    "\203f\201[\203^\203t\203@\203C\203\213\226\274\202\360\223\374\227\315\202\265\202\304\211\272"
    "\202\263\202\242\201B==>";
// そんな名前のファイルはありませんよ！！
const char kNoSuchFile[] =
    "\202\273\202\361\202\310\226\274\221O\202\314\203t\203@\203C\203\213\202\315\202\240\202\350"
    "\202\334\202\271\202\361\202\346\201I\201I";
// ファイルの存在を確かめましょう。
const char kCheckFile[] =
    "\203t\203@\203C\203\213\202\314\221\266\215\335\202\360\212m\202\251\202\337\202\334\202\265"
    "\202\345\202\244\201B";
// 何かキーを押して下さい。メニューに戻ります。
const char kPressKey[] =
    "\211\275\202\251\203L\201[\202\360\211\237\202\265\202\304\211\272\202\263\202\242\201B\203\201"
    "\203j\203\205\201[\202\311\226\337\202\350\202\334\202\267\201B";
// データファイルの大きさが大きすぎます。
const char kTooLarge[] =
    "\203f\201[\203^\203t\203@\203C\203\213\202\314\221\345\202\253\202\263\202\252\221\345\202\253"
    "\202\267\202\254\202\334\202\267\201B";
// この箱型内に点を指定して下さい。
const char kPlaceHere[] =
    "\202\261\202\314\224\240\214^\223\340\202\311\223_\202\360\216w\222\350\202\265\202\304\211\272"
    "\202\263\202\242\201B";

constexpr int kLineChars = 646;

// Reads the typed line and puts its first word into name. A line without a
// word, or a word too long for the name, leaves name empty.
void read_file_name(char (&name)[kFileNameChars + 1]) {
  name[0] = '\0';
  char line[kLineChars];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return;
  if (std::strchr(line, '\n') == nullptr) {
    // The rest of an over-long line is not a file name either.
    int ch;
    while ((ch = std::getchar()) != EOF && ch != '\n') {
    }
  }
  const char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  size_t n = std::strcspn(start, " \t\r\n");
  if (n == 0 || n > static_cast<size_t>(kFileNameChars)) return;
  std::memcpy(name, start, n);
  name[n] = '\0';
}

// Opens the file for reading; a directory, a named pipe or a socket counts
// as not there. The open does not wait: a pipe without a writer would
// otherwise hold the program, and the picture is read twice anyway.
FILE* open_sprite_file(const char* name) {
  if (name[0] == '\0') return nullptr;
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "r");
  if (f == nullptr) close(fd);
  return f;
}

// The placement box: its right edge at x = 640 - w, its bottom edge at
// y = 400 - h. Drawn by XOR, so a second call removes it.
void draw_box(int w, int h) {
  const int16_t right = static_cast<int16_t>(kScreenW - w);
  const int16_t bottom = static_cast<int16_t>(kScreenH - h);
  line_xor(right, 0, right, bottom, 6);
  line_xor(0, bottom, right, bottom, 6);
}

void end_steps() {
  clear_text();
  attr_normal();
  std::fflush(stdout);
  mouse_show(0);
}

void wait_key() {
  std::fflush(stdout);
  getch();
}

}  // namespace

void data_to_figure() {
  clear_text();
  text_cursor_on();
  std::fflush(stdout);
  __fpurge(stdin);

  std::printf("%s\n", kIntro);
  std::printf("%s", kAskName);
  std::fflush(stdout);
  char name[kFileNameChars + 1];
  read_file_name(name);
  clear_text();

  FILE* f = open_sprite_file(name);
  text_cursor_off();
  int w = 0, h = 0;
  int measured = -1;
  if (f != nullptr) {
    measured = measure_sprite(f, &w, &h);
    std::fclose(f);
  }
  if (measured < 0) {
    std::printf("%s\n", kNoSuchFile);
    std::printf("%s\n", kCheckFile);
    std::printf("%s\n", kPressKey);
    wait_key();
    end_steps();
    return;
  }
  if (measured > 0) {
    std::printf("%s\n", kTooLarge);
    std::printf("%s\n", kPressKey);
    wait_key();
    end_steps();
    return;
  }

  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(1);

  int16_t x = 0, y = 0;
  for (;;) {
    draw_box(w, h);
    std::printf("%s\n", kPlaceHere);
    std::fflush(stdout);
    if (!pick_point(&x, &y)) {
      draw_box(w, h);  // the box is temporary: take it off the picture
      end_steps();
      return;
    }
    if (x <= kScreenW - w && y <= kScreenH - h) break;
    clear_text();
    draw_box(w, h);
  }
  draw_box(w, h);

  f = open_sprite_file(name);
  if (f == nullptr) {
    std::printf("Can't open the input file!\n");
    fkey_line_on();
    std::fflush(stdout);
    std::exit(1);
  }
  draw_sprite(f, x, y);
  std::fclose(f);
  end_steps();
}
