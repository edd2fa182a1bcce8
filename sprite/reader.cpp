// The reader: asks for a sprite data file, lets the user place it inside the
// box where it fits, and draws it.
#include "sprite/reader.h"
#include "texts/texts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/input_file.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "ui/figure_loop.h"
#include "raster/figures.h"
#include "marks/handle.h"
#include "screen/console.h"
#include "raster/pixels.h"
#include "screen/mouse.h"
#include "screen/picture_change.h"
#include "sprite/reader_measure_screen.h"
#include "ui/file_dialogue.h"
#include "ui/settings.h"

namespace {

// The placement box: its right edge at x = 640 - w, its bottom edge at
// y = 400 - h, drawn by XOR.
Mark box_mark(int w, int h) {
  return corner_mark(static_cast<int16_t>(kScreenW - w), static_cast<int16_t>(kScreenH - h), 6);
}

void end_steps() {
  clear_text();
  attr_normal();
  std::fflush(stdout);
  mouse_show(false);
}

}  // namespace

void data_to_figure() {
  status_activity("data to figure");
  clear_text();
  std::printf("%s\n", texts::kReaderIntro);
  char name[kReplyNameChars + 1];
  ask_file_name(texts::kReaderAskName, name);
  clear_text();

  FILE* f = open_input_file(name);
  text_cursor_off();
  int w = 0, h = 0;
  Measure measured = Measure::unreadable;
  if (f != nullptr) {
    measured = measure_sprite(f, &w, &h);
    std::fclose(f);
  }
  if (measured == Measure::unreadable) {
    status_done((std::string("no file ") + name).c_str());
    report_missing_file();
    end_steps();
    return;
  }
  if (measured == Measure::too_large) {
    std::printf("%s\n", texts::kReaderTooLarge);
    press_key_for_menu();
    end_steps();
    return;
  }

  status_activity(("data to figure: place " + std::string(name)).c_str());
  mouse_set_colour(settings.cursor_colour);
  mouse_set_shape(settings.cursor_shape);
  mouse_show(true);

  int16_t x = 0, y = 0;
  for (;;) {
    MarkHandle box = mark_on(box_mark(w, h));  // taken off the picture when it goes
    std::printf("%s\n", texts::kReaderPlaceHere);
    std::fflush(stdout);
    if (!pick_point(&x, &y)) {
      box.off();
      end_steps();
      return;
    }
    if (x <= kScreenW - w && y <= kScreenH - h) break;
    clear_text();
  }

  f = open_input_file(name);
  if (f == nullptr) {
    std::printf("Can't open the input file!\n");
    fkey_line_on();
    std::fflush(stdout);
    std::exit(1);
  }
  PictureChange change;
  draw_sprite(f, x, y);
  std::fclose(f);
  change.finish("placed " + std::string(name) + " at " + std::to_string(x) + "," + std::to_string(y));
  status_done((std::string("read ") + name).c_str());
  end_steps();
}
