/*
 * Holds the --help text and the function that prints it and leaves. The text is one string, joined
 * by the compiler from adjacent literals, so each row carries its own newline and no commas stand
 * between the rows. What it says about options repeats rules kept elsewhere: the ranges of /K, /I,
 * /W and /M in apply_setting_options and the setters it calls, and the one-shot letters in
 * one_shot_letter. A change there, such as a fourth grid spacing, needs a change in the text too.
 */
#include "app/usage.h"

#include <cstdio>
#include <cstdlib>

// Kept to 79 columns, for an 80-column terminal. The machine's message
// without a mouse is quoted as the program prints it.
const char* const kUsageText =
    "ZUTEKU turns a region of an emulated PC-9801's graphics screen (640x400\n"
    "dots) into sprite data for LaTeX (the package zuteku.sty) and draws such\n"
    "data back. Its menus and messages are Japanese, as on the machine.\n"
    "\n"
    "Starting it:\n"
    "  zuteku                      the main menu, in a window (needs a display:\n"
    "                              a desktop session, or xvfb-run zuteku)\n"
    "  PC98_SCRIPT=FILE zuteku     headless, the mouse and keys taken from FILE\n"
    "  zuteku /?                   the machine's title screen and help (Japanese),\n"
    "                              in the terminal\n"
    "  Without a display there is no mouse: the program prints\n"
    "  \"マウスドライバがありません。\" (no mouse driver) and ends with status 1.\n"
    "\n"
    "Settings for the run, any number of them (/ or -, either case):\n"
    "  /K1../K9  mouse cursor shape      /I1../I3  cursor colour: blue, red, green\n"
    "  /W1../W3  grid spacing 10, 20, 40 /M1../M4  menu position: top left, top\n"
    "                                              right, bottom left, bottom right\n"
    "\n"
    "One-shot options, alone on the line: they run in the terminal, open no\n"
    "window and end with status 1, as the machine's program did:\n"
    "  zuteku /C   clear the picture\n"
    "  zuteku /V   outline the picture: the left and right edges of its figures\n"
    "  zuteku /H   outline the picture: the top and bottom edges\n"
    "The picture they replace is kept: zuteku-screen undo brings it back\n"
    "(zuteku-screen history lists what is kept, as Ctrl+Z in the window sees it).\n"
    "\n"
    "In the window:\n"
    "  menus       the digits 1..9, or W E R / S D F / X C V for 1 to 9;\n"
    "              hold ESC (or press Q) to leave a menu\n"
    "  mouse       the left button marks points; the right button before a\n"
    "              first point goes back to the menu, during a band it cancels\n"
    "              that figure\n"
    "  keys        Page Down is ROLL UP, Page Up ROLL DOWN, Alt GRPH, Ctrl CTRL;\n"
    "              Insert, Delete and the cursor keys are INS, DEL and the arrows\n"
    "  the window  may be resized (the picture takes the largest whole scale);\n"
    "              closing it ends the program (status 0), the picture is kept\n"
    "  undo        Ctrl+Z takes the last change back (a figure, a stroke, a\n"
    "              placed sprite, a magnifier visit, a chart, a filter, clear\n"
    "              all), Ctrl+Y or Ctrl+Shift+Z brings it forward again; the\n"
    "              title says what; the last 200 changes are kept\n"
    "  hotkeys     the window's own, which the program never sees: those two,\n"
    "              F12 saves the screen as zuteku-shot-NNNN.png in the working\n"
    "              folder, Alt+Enter fills the screen, Ctrl+plus and Ctrl+minus\n"
    "              change the scale\n"
    "\n"
    "The picture is kept in the screen file, shared with zuteku-screen.\n"
    "Environment:\n"
    "  PC98_SCREEN      the screen file (default\n"
    "                   $XDG_STATE_HOME/zuteku/screen.pc98; - keeps it in memory)\n"
    "  PC98_SCRIPT      run headless, driven by this script file\n"
    "  PC98_TEXT_OUT    file that receives the final text screen as UTF-8\n"
    "  PC98_DEBUG       when set, unknown console sequences are reported on stderr\n"
    "  PC98_SCALE       the window's starting scale, 1..16\n"
    "  PC98_ASPECT      square (default) or 4:3\n"
    "  PC98_FULLSCREEN  1 fills the screen\n"
    "\n"
    "Pictures in and out of the screen file (load a PNG, write sprite data,\n"
    "draw, render, undo): zuteku-screen --help\n";

// main calls this before pc98_boot and start_up, so there is no text cursor or function-key line
// to bring back, and the exit goes straight to std::exit without restore_console. A caller further
// on in the run would leave the console as start_up had set it.
void print_usage() {
  // fputs writes the text as it stands: a percent sign in it would not be read as a format, and no
  // newline is added, so the last row has to end with its own.
  std::fputs(kUsageText, stdout);
  std::fflush(stdout);
  // Asking for help this way counts as success, while /? ends with status 1 through show_help.
  std::exit(0);
}
