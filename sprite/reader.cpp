// The reader: asks for a sprite data file, lets the user place it inside the
// box where it fits, and draws it.
#include "sprite/reader.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/input_file.h"
#include "pc98/status.h"
#include "raster/figure_loop.h"
#include "raster/figures.h"
#include "screen/cleanup.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/mouse.h"
#include "sprite/reader_measure_screen.h"
#include "ui/file_dialogue.h"
#include "ui/settings.h"

namespace {

// sprite.sty 用データを画面に描画します。
const char kIntro[] =
    "sprite.sty \x97\x70\x83\x66\x81\x5b\x83\x5e\x82\xf0\x89\xe6\x96\xca\x82\xc9\x95\x60\x89\xe6\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42";
// データファイル名を入力して下さい。==>
const char kAskName[] =
    "\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x89\xba"
    "\x82\xb3\x82\xa2\x81\x42==>";
// データファイルの大きさが大きすぎます。
const char kTooLarge[] =
    "\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x91\xe5\x82\xab\x82\xb3\x82\xaa\x91\xe5\x82\xab"
    "\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42";
// この箱型内に点を指定して下さい。
const char kPlaceHere[] =
    "\x82\xb1\x82\xcc\x94\xa0\x8c\x5e\x93\xe0\x82\xc9\x93\x5f\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4\x89\xba"
    "\x82\xb3\x82\xa2\x81\x42";

// The placement box: its right edge at x = 640 - w, its bottom edge at
// y = 400 - h, drawn by XOR. While it is on the screen, a cleanup step takes
// it off when the run ends.
bool g_box_shown = false;
int g_box_w = 0, g_box_h = 0;
void take_box_off();

Mark box_mark(int w, int h) {
  return corner_mark(static_cast<int16_t>(kScreenW - w), static_cast<int16_t>(kScreenH - h), 6);
}

// The mark goes on before its cleanup step, and the step goes before the
// mark comes off: an end of the run in between finds the journal of marks
// holding the box and takes it off from there.
void show_box(int w, int h) {
  mark_on(box_mark(w, h));
  g_box_shown = true;
  g_box_w = w;
  g_box_h = h;
  cleanup_push(take_box_off);
}

void take_box_off() {
  if (!g_box_shown) return;
  g_box_shown = false;
  cleanup_pop(take_box_off);
  mark_off(box_mark(g_box_w, g_box_h));
}

void end_steps() {
  clear_text();
  attr_normal();
  std::fflush(stdout);
  mouse_show(0);
}


}  // namespace

void data_to_figure() {
  status_activity("data to figure");
  clear_text();
  std::printf("%s\n", kIntro);
  char name[kReplyNameChars + 1];
  ask_file_name(kAskName, name);
  clear_text();

  FILE* f = open_input_file(name);
  text_cursor_off();
  int w = 0, h = 0;
  int measured = -1;
  if (f != nullptr) {
    measured = measure_sprite(f, &w, &h);
    std::fclose(f);
  }
  if (measured < 0) {
    status_done((std::string("no file ") + name).c_str());
    report_missing_file();
    end_steps();
    return;
  }
  if (measured > 0) {
    std::printf("%s\n", kTooLarge);
    press_key_for_menu();
    end_steps();
    return;
  }

  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(1);

  int16_t x = 0, y = 0;
  for (;;) {
    show_box(w, h);
    std::printf("%s\n", kPlaceHere);
    std::fflush(stdout);
    if (!pick_point(&x, &y)) {
      take_box_off();  // the box is temporary: take it off the picture
      end_steps();
      return;
    }
    if (x <= kScreenW - w && y <= kScreenH - h) break;
    clear_text();
    take_box_off();
  }
  take_box_off();

  f = open_input_file(name);
  if (f == nullptr) {
    std::printf("Can't open the input file!\n");
    fkey_line_on();
    std::fflush(stdout);
    std::exit(1);
  }
  draw_sprite(f, x, y);
  std::fclose(f);
  status_done((std::string("read ") + name).c_str());
  end_steps();
}
