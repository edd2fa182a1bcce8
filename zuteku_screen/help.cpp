// The help texts of zuteku-screen.
#include <cstdio>
#include <cstring>

#include "zuteku_screen/commands.h"

namespace {

// Printed when print_help gets a null topic. The pieces are joined into one string, so each line
// carries its own line end. The command list is plain text, not built from kTopics, and has to be
// kept in step with it by hand; help is listed here without a topic of its own. Status 2 is
// kExitRefused, and the one line on stderr is what refuse prints.
const char kOverview[] =
    "Usage: zuteku-screen COMMAND [ARGUMENTS]\n"
    "\n"
    "Puts pictures on the graphics screen that zuteku works on, and takes them\n"
    "off again. The screen is a file shared with zuteku: $PC98_SCREEN, or\n"
    "$XDG_STATE_HOME/zuteku/screen.pc98 (~/.local/state/zuteku/screen.pc98 when\n"
    "XDG_STATE_HOME is not set), created black when missing. A zuteku that is\n"
    "running on the same file shows the change at once.\n"
    "\n"
    "Commands:\n"
    "  load IMAGE [--at X,Y] [--threshold N] [--light | --colours]\n"
    "                    put a picture file (PNG, GIF, BMP, JPEG, ...) on the screen\n"
    "  save IMAGE.png    write the screen as a 640x400 PNG\n"
    "  clear             clear the screen to black (as zuteku /C)\n"
    "  sprite X1 Y1 X2 Y2 FILE [--transform T] [--size W,H]\n"
    "                    write a region as sprite data, as zuteku's menu entry 1 does\n"
    "  undo [N]          take the last change (or N) back, as Ctrl+Z in zuteku\n"
    "  redo [N]          bring an undone change forward again, as Ctrl+Y\n"
    "  history           list the changes kept, the next to undo first\n"
    "  draw FILE [--at X,Y]\n"
    "                    put sprite data on the screen, as zuteku's restore menu does\n"
    "  render FILE OUT.png [--scale N]\n"
    "                    write sprite data as a PNG, black on white, screen unused\n"
    "  convert IMAGE FILE [--threshold N] [--light] [--transform T] [--size W,H]\n"
    "                    write a picture file as sprite data, screen unused\n"
    "  help [COMMAND]    this text, or the help of one command\n"
    "\n"
    "Every change to the picture, of zuteku's (each figure, a placed sprite, a\n"
    "magnifier visit, a chart, the filters, clear all, /C, /V, /H) and of load,\n"
    "clear and draw, is kept, the last 200 of them, in the folder beside the\n"
    "screen file named after it with .history added.\n"
    "\n"
    "Every command first takes off the temporary marks (grid, frames, bands,\n"
    "the magnifier's panel) that a zuteku which was killed left on the screen.\n"
    "load, clear, draw, undo and redo are refused while a running zuteku shows such marks.\n"
    "\n"
    "Each command also takes --help. Exit status: 0 done; 2 refused (a bad\n"
    "argument, an unreadable picture or sprite data file, a region or picture\n"
    "that does not fit the screen, a file that cannot be written, marks shown\n"
    "by a running zuteku), with one line on stderr and no file changed.\n";

// Worked through at the default of 50: pure red has luminance 29.9% of white and counts as dark,
// so it becomes colour 15, while pure green at 58.7% is light and becomes 0. With --light the two
// results change places. At N = 0 no dot is dark, since none lies below 0%.
const char kLoad[] =
    "Usage: zuteku-screen load IMAGE [--at X,Y] [--threshold N] [--light | --colours]\n"
    "\n"
    "Puts the picture file IMAGE (PNG, GIF, BMP, JPEG, TGA, ... anything SDL2_image\n"
    "reads) on the screen with its top left corner at X,Y (default 0,0; either may\n"
    "be negative). Only the dots the picture covers change (nothing else is\n"
    "written, so a zuteku drawing elsewhere meanwhile loses nothing); parts that\n"
    "fall outside the 640x400 screen are cut, with a warning on stderr.\n"
    "\n"
    "By default every dot becomes one of two colours: a dark dot (luminance\n"
    "0.299 R + 0.587 G + 0.114 B below N% of white; N is 50 unless --threshold\n"
    "says otherwise) becomes colour 15 and a light one colour 0. Transparent parts\n"
    "are taken as laid over white, so they count as light. Black-on-white line art\n"
    "thus becomes the set dots that zuteku writes as \"B\" in sprite data (and\n"
    "shows white on its screen).\n"
    "\n"
    "  --at X,Y        where the picture's top left dot goes\n"
    "  --threshold N   the dark/light border, 0 to 100 (percent of white)\n"
    "  --light         take the light dots as set (colour 15) and the dark ones as 0\n"
    "  --colours       map every dot to the nearest of the screen's 16 colours\n"
    "                  instead (transparent parts are taken as laid over black)\n";

// Four bits a dot are just enough for the numbers 0 to 15, which the palette then turns into
// colours.
const char kSave[] =
    "Usage: zuteku-screen save IMAGE.png\n"
    "\n"
    "Writes the whole screen, 640x400 dots, each dot in its colour of the screen's\n"
    "16-colour palette, as a PNG file of four bits a dot under that palette. An\n"
    "existing file is replaced only once the new one is complete.\n";

// Colour 0 has its bit clear in all four planes, which is why command_clear can do this with one
// memset to zero. It keeps the picture under the name "clear" first, and refuses any further word.
const char kClear[] =
    "Usage: zuteku-screen clear\n"
    "\n"
    "Clears all four planes of the screen: every dot becomes colour 0 (black),\n"
    "as zuteku /C does.\n";

// Both corners count, so 0 0 15 15 is a region of 16 by 16 dots. Only the lowest bit of the colour
// decides: 15 and 5 are odd and give "B", 6 is even and gives ".". The doubled backslash in the
// source prints as one.
const char kSprite[] =
    "Usage: zuteku-screen sprite X1 Y1 X2 Y2 FILE [--transform T] [--size W,H]\n"
    "\n"
    "Writes the region with the corners (X1,Y1) and (X2,Y2) (both included, in\n"
    "either order, inside 0..639 x 0..399) to FILE as sprite data (for zuteku.sty),\n"
    "byte for byte as zuteku's \"figure to data\" entry writes it: a dot is black\n"
    "(\"B\") when its blue-plane bit is set (the odd colours), white (\".\") when\n"
    "not; lines end in CR LF. The macro name is FILE's name without directories,\n"
    "cut at its first '.', a-z in upper case (out/cat.tex gives \\CAT). An existing\n"
    "FILE is replaced only once the new one is complete.\n"
    "\n"
    "  --transform T   as_is (default), inverted (black and white exchanged),\n"
    "                  mirrored (left and right), flipped (top and bottom),\n"
    "                  rotated_cw or rotated_ccw (turned 90 degrees clockwise or\n"
    "                  counter-clockwise)\n"
    "  --size W,H      the size of the whole picture in the header, two TeX\n"
    "                  lengths (52pt,44pt or 2zw,1.7zh; units pt bp mm cm in em\n"
    "                  ex zw zh sp pc dd cc nd nc px). Without it the header says\n"
    "                  1zw,1zh: one full-width character, whatever the region's\n"
    "                  shape, so that the picture stands in a line like one.\n";

// The replaced picture is kept before the screen changes, which is what lets redo go forward
// again; the text for redo relies on the same rule.
const char kUndo[] =
    "Usage: zuteku-screen undo [N]\n"
    "\n"
    "Takes the last change to the picture back (or the last N, one by one), as\n"
    "Ctrl+Z does in zuteku's window: every figure, placed sprite, magnifier\n"
    "visit, chart, filter, clear and load is one change. The picture the step\n"
    "replaces is kept, so redo brings the change forward again: nothing is lost.\n"
    "When it cannot be kept, the screen is left as it is.\n";

// After undo 3, redo 2 leaves one change undone. Drawing something new at that point drops that
// last one.
const char kRedo[] =
    "Usage: zuteku-screen redo [N]\n"
    "\n"
    "Brings the last change that undo took back forward again (or the last N),\n"
    "as Ctrl+Y does in zuteku's window. A new change after an undo drops what\n"
    "could have been redone, as editors do.\n";

// With changes A, B and C made in that order and one undo done, C stands on top as +1 (undone),
// then B as 1 and A as 2. The limit of 200 is also written in kOverview, so the two texts must
// agree.
const char kHistory[] =
    "Usage: zuteku-screen history\n"
    "\n"
    "Lists the changes kept, the next one undo takes first: the number of steps\n"
    "undo N takes to reach the picture before it, when it was kept and what it\n"
    "was (circle at 120,80 r 31, clear-all, load pic.png, outline /H, ...).\n"
    "Changes undone and not yet redone stand above them, marked +N (the number\n"
    "of steps redo N takes) and \"(undone)\". The last 200 changes are kept.\n";

// For a picture of 16 by 16 dots the limits are X 0..624 and Y 0..384. command_draw sets bits by
// OR and never clears one, so a "." cannot change the screen and a "B" ends as 15 whatever was
// there. A negative X or Y still parses as a number, but is refused once the picture has been
// measured.
const char kDraw[] =
    "Usage: zuteku-screen draw FILE [--at X,Y]\n"
    "\n"
    "Draws the sprite data in FILE on the screen with its top left dot at X,Y\n"
    "(default 0,0), read as zuteku's \"data to figure\" entry reads it: every \"B\"\n"
    "becomes colour 15, \".\" leaves the screen as it is, lines that begin with a\n"
    "backslash (the header, the end line) are skipped, and the dot lines alone\n"
    "decide the size. The whole picture must fit: X runs from 0 to 640 minus its\n"
    "width, Y from 0 to 400 minus its height, and pictures of 640 dots or more\n"
    "across, or of 400 rows or more, are refused, with the screen untouched.\n"
    "\n"
    "  --at X,Y        where the picture's top left dot goes\n";

// The shades are the reverse of the screen's, where a "B" dot is white. At --scale 4 a picture of
// 16 by 16 dots becomes 64 by 64 pixels.
const char kRender[] =
    "Usage: zuteku-screen render FILE OUT.png [--scale N]\n"
    "\n"
    "Writes the sprite data in FILE as a PNG of its size, \"B\" dots black and the\n"
    "rest white (one bit of grey a pixel), as the data is typeset on a page; the\n"
    "rows and dots are read as draw reads them, but a line is one row however\n"
    "long it is (draw, as zuteku's restore menu, takes a line of more than 644\n"
    "characters as several).\n"
    "The screen is not used. Pictures of up to 4096 by 4096 dots are written.\n"
    "\n"
    "  --scale N       every dot as N x N pixels (1 to 64, default 1)\n";

// There is no --at, because command_convert places the picture at 0,0, and --colours is refused
// there, since the screen's colours are not read. A picture of 800 by 300 dots is cut to the
// region 0 0 639 299.
const char kConvert[] =
    "Usage: zuteku-screen convert IMAGE FILE [--threshold N] [--light]\n"
    "                                        [--transform T] [--size W,H]\n"
    "\n"
    "Writes the picture file IMAGE to FILE as sprite data in one step, byte for\n"
    "byte as load IMAGE followed by sprite of the picture's region (0 0 W-1 H-1)\n"
    "would: the picture is read as load reads it, its dots are dark or light by\n"
    "load's rule (dark ones become \"B\"), and the file is written as sprite\n"
    "writes it. The screen file is neither read nor written. A picture larger\n"
    "than 640x400 is cut to that, with a warning, as load cuts it.\n"
    "\n"
    "  --threshold N   the dark/light border, 0 to 100 (percent of white)\n"
    "  --light         take the light dots as \"B\" instead\n"
    "  --transform T   as sprite: as_is, inverted, mirrored, flipped, rotated_cw,\n"
    "                  rotated_ccw\n"
    "  --size W,H      as sprite: the size of the picture in the header\n";

// Both pointers refer to string literals, so nothing is copied or freed.
struct Topic {
  const char* name;
  const char* text;
};

// A new subcommand needs an entry here to have its own help, besides its line in kOverview. The
// order is free as long as the names differ: the search runs to the end, so the later of two equal
// names would win.
const Topic kTopics[] = {
    {"load", kLoad}, {"save", kSave}, {"clear", kClear}, {"sprite", kSprite},
    {"undo", kUndo}, {"redo", kRedo}, {"history", kHistory}, {"draw", kDraw}, {"render", kRender},
    {"convert", kConvert},
};

}  // namespace

// Chooses the text first and prints only when one was found, so a false return leaves stdout
// untouched and the caller can report the bad topic itself. Names must match whole and in lower
// case: "Load" or "lo" finds nothing.
bool print_help(const char* topic) {
  const char* text = topic == nullptr ? kOverview : nullptr;
  // The null test comes before strcmp, which must not be given a null pointer; for a null topic
  // the loop therefore leaves kOverview in place.
  for (const Topic& t : kTopics)
    if (topic != nullptr && std::strcmp(topic, t.name) == 0) text = t.text;
  if (text == nullptr) return false;
  // fputs takes the text as it is. As a printf format, the percent sign in kLoad's "N% of white"
  // would be read as a conversion.
  std::fputs(text, stdout);
  return true;
}

// Looks at every word without knowing the options, so -h counts even where a value or a file name
// would stand, as in draw --at -h. With no words the answer is false.
bool wants_help(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}
