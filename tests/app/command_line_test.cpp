// The command line: which arguments are one-shot options, what the setting
// options change, and the ends of whole runs with their exit statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/command_line.h"
#include "app/cursor_shapes.h"
#include "ui/settings.h"
#include "imageproc/outline.h"

#include "app_test_util.h"
#include "pc98/sjis.h"
#include "pc98/screen_file/vram.h"
#include "raster/pixels.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScreenImage;
using testing_support::run_program;
using testing_support::TempDir;

std::vector<const char*> argv_of(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"zuteku"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return argv;
}

struct OneShotCase {
  std::vector<std::string> args;
  char letter;  // 0: not a one-shot option
};

TEST(CommandLine, OnlyALoneTwoCharacterArgumentIsAOneShotOption) {
  const OneShotCase cases[] = {
      {{"/?"}, '?'}, {{"-?"}, '?'}, {{"/C"}, 'C'}, {{"/c"}, 'C'}, {{"-C"}, 'C'}, {{"-c"}, 'C'},
      {{"/V"}, 'V'}, {{"-v"}, 'V'}, {{"/H"}, 'H'}, {{"-h"}, 'H'},
      {{}, 0},                     // no argument
      {{"/C", "/K3"}, 0},          // two arguments: not recognised at all
      {{"/?", "/?"}, 0},
      {{"/Cx"}, 0}, {{"/?x"}, 0},  // three characters
      {{"C"}, 0}, {{"+C"}, 0}, {{"/"}, 0}, {{""}, 0},
      {{"/K3"}, 0}, {{"/X"}, 0}, {{"/k"}, 0},
  };
  for (const OneShotCase& c : cases) {
    const auto argv = argv_of(c.args);
    EXPECT_EQ(one_shot_letter(static_cast<int>(argv.size()) - 1, argv.data()), c.letter)
        << "arguments: " << ::testing::PrintToString(c.args);
  }
}

struct SettingCase {
  std::vector<std::string> args;
  int shape;  // built-in shape number expected in cursor_shape
  int colour;
  int grid;
  int col, row;
};

TEST(CommandLine, SettingOptionsApplyInOrderAndIgnoreWhatIsOutOfRange) {
  const SettingCase cases[] = {
      {{}, 6, 1, 20, 1, 1},
      {{"/K3"}, 3, 1, 20, 1, 1},
      {{"-k9"}, 9, 1, 20, 1, 1},
      {{"/K12"}, 1, 1, 20, 1, 1},       // only the first digit counts
      {{"/K3x"}, 3, 1, 20, 1, 1},
      {{"/K0"}, 6, 1, 20, 1, 1},
      {{"/Kx"}, 6, 1, 20, 1, 1},
      {{"/K"}, 6, 1, 20, 1, 1},
      {{"/I1"}, 6, 0, 20, 1, 1},
      {{"-i3"}, 6, 2, 20, 1, 1},
      {{"/I0"}, 6, 1, 20, 1, 1},
      {{"/I4"}, 6, 1, 20, 1, 1},
      {{"/W1"}, 6, 1, 10, 1, 1},
      {{"/w3"}, 6, 1, 40, 1, 1},
      {{"/W4"}, 6, 1, 20, 1, 1},
      {{"/M2"}, 6, 1, 20, 53, 1},
      {{"-m3"}, 6, 1, 20, 1, 14},
      {{"/M4"}, 6, 1, 20, 53, 14},
      {{"/M2", "/M3"}, 6, 1, 20, 1, 14},  // the later option wins
      {{"/K3", "/K7"}, 7, 1, 20, 1, 1},
      {{"/W1", "/W4"}, 6, 1, 10, 1, 1},   // an invalid later one changes nothing
      {{"/W4", "/M9", "/I0", "/Kx"}, 6, 1, 20, 1, 1},
      {{"/C", "/K3"}, 3, 1, 20, 1, 1},
      {{"/Cx"}, 6, 1, 20, 1, 1},
      {{"K3", "+K3", "/", "-", ""}, 6, 1, 20, 1, 1},
      {{"/I2", "/K5", "/W1", "/M4"}, 5, 1, 10, 53, 14},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(c.args));
    app_test::boot();
    const auto argv = argv_of(c.args);
    apply_setting_options(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(std::string(settings.cursor_shape), std::string(cursor_shapes[c.shape - 1]));
    EXPECT_EQ(settings.cursor_colour, c.colour);
    EXPECT_EQ(settings.grid_spacing, c.grid);
    EXPECT_EQ(settings.menu_col, c.col);
    EXPECT_EQ(settings.menu_row, c.row);
  }
}

ScreenImage some_picture() {
  ScreenImage image;
  for (int x = 100; x < 200; ++x) image.set(x, 50, 15);
  image.set(639, 399, 9);
  return image;
}

std::string utf8(const char* sjis) { return pc98::sjis_to_utf8(sjis); }

// Without a script the console is the terminal the program was started
// from: the text cursor switched off at start must be on again at the end.
bool text_cursor_back_on(const RunResult& r) {
  const size_t off = r.out.find("\033[?25l");
  const size_t on = r.out.rfind("\033[?25h");
  return off != std::string::npos && on != std::string::npos && on > off &&
         r.out.find("\033[?25l", on) == std::string::npos;
}

const std::string kMainTitle = "【メニュー】";
const std::string kNoMouse = "マウスドライバがありません。";

TEST(ProgramRun, HelpShowsTheBannerThenTheHelpTextAndEndsWithStatus1) {
  const ScreenImage picture = some_picture();
  RunOptions o;
  o.args = {"/?"};
  o.script = "key x\n";  // the banner's key; nothing more is read
  o.screen = &picture;
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1);
  for (int i = 0; i < kHelpLineCount; ++i) {
    EXPECT_EQ(app_test::line_of(r.text, i + 1), utf8(help_lines[i])) << "help line " << i + 1;
  }
  EXPECT_EQ(r.text.find(kMainTitle), std::string::npos);
  EXPECT_TRUE(r.screen.same_picture(picture));
}

TEST(ProgramRun, HelpNeedsNoMouse) {
  RunOptions o;
  o.args = {"-?"};
  o.headless = false;  // no mouse driver: a mouse check would end it with the message
  const RunResult r = run_program(o);
  // Without a terminal the banner's key read finds the end of the input,
  // which counts as the key; the mouse was never asked for.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.text.find(kNoMouse), std::string::npos);
  EXPECT_NE(r.out.find(utf8(help_lines[0])), std::string::npos) << r.out;
}

// --help: the newcomer's help in English on stdout, status 0, with no key
// waited for (stdin stays open), no escape sequence, no machine started (no
// screen file made) and nothing on stderr.
TEST(ProgramRun, DashDashHelpPrintsThePlainEnglishHelpAndEndsWithStatus0) {
  TempDir dir;
  RunOptions o;
  o.args = {"--help"};
  o.headless = false;
  o.open_stdin = true;
  o.screen_path = dir.file("screen.pc98");
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find('\033'), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("screen.pc98")));
  const char* const lines[] = {
      "  zuteku                      the main menu, in a window",
      "  PC98_SCRIPT=FILE zuteku     headless",
      "  zuteku /?                   the machine's title screen and help",
      "\"マウスドライバがありません。\" (no mouse driver) and ends with status 1",
      "window and end with status 1, as the machine's program did",
      "  zuteku /C   clear the picture",
      "  zuteku /V   outline the picture: the left and right edges",
      "  zuteku /H   outline the picture: the top and bottom edges",
      "zuteku-screen undo brings it back",
      "hold ESC (or press Q) to leave a menu",
      "closing it ends the program (status 0)",
      "  PC98_SCREEN ", "  PC98_SCRIPT ", "  PC98_TEXT_OUT ", "  PC98_DEBUG ", "  PC98_SCALE ",
      "  PC98_ASPECT ", "  PC98_FULLSCREEN ",
      "zuteku-screen --help\n",
  };
  for (const char* line : lines) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // For an 80-column terminal: a character outside ASCII (the quoted
  // message, full width) takes two columns.
  std::istringstream text(r.out);
  std::string line;
  while (std::getline(text, line)) {
    int columns = 0;
    for (unsigned char c : line) columns += c < 0x80 ? 1 : (c & 0xC0) == 0xC0 ? 2 : 0;
    EXPECT_LE(columns, 79) << line;
  }
}

TEST(ProgramRun, ClearOptionClearsThePlanesWithoutAMouseAndEndsWithStatus1) {
  for (const char* arg : {"-c", "/C"}) {
    SCOPED_TRACE(arg);
    const ScreenImage picture = some_picture();
    RunOptions o;
    o.args = {arg};
    o.headless = false;
    o.screen = &picture;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
    EXPECT_EQ(r.text.find(kNoMouse), std::string::npos);
    EXPECT_TRUE(text_cursor_back_on(r)) << r.out;
  }
}

// A filled 10 x 10 box with a dot of another colour just left of it and
// one just above it, a run from the top left corner along row 0 and a run in
// the grid colour ending at the bottom right corner; and what each outline
// filter leaves of it over the whole screen.
ScreenImage filter_picture() {
  ScreenImage image;
  for (int y = 50; y < 60; ++y) {
    for (int x = 100; x < 110; ++x) image.set(x, y, 15);
  }
  image.set(99, 55, 6);
  image.set(100, 49, 2);
  for (int x = 0; x < 5; ++x) image.set(x, 0, 15);
  for (int x = 630; x < 640; ++x) image.set(x, 399, 13);
  return image;
}

ScreenImage filtered_picture(bool vertical) {
  ScreenImage image;
  if (vertical) {
    // Along the rows: the box's left and right sides; the dot before the
    // box's rows keeps its colour, the one above the box is cleared; the
    // run from x = 0 loses its first dots but its last.
    for (int y = 50; y < 60; ++y) {
      image.set(100, y, 15);
      image.set(109, y, 15);
    }
    image.set(99, 55, 6);
    image.set(4, 0, 15);
    image.set(630, 399, 15);
    image.set(639, 399, 15);
  } else {
    // Down the columns: the box's top and bottom; the dot above the box's
    // column keeps its colour, the one left of it is cleared; the runs
    // across row 0 and row 399 are one dot long down their columns.
    for (int x = 100; x < 110; ++x) {
      image.set(x, 50, 15);
      image.set(x, 59, 15);
    }
    image.set(100, 49, 2);
    for (int x = 0; x < 5; ++x) image.set(x, 0, 15);
    for (int x = 630; x < 640; ++x) image.set(x, 399, 15);
  }
  return image;
}

// /V and /H run their own filter over the whole screen, without a mouse, and
// end with status 1 and the text cursor back on.
TEST(ProgramRun, OutlineOptionsRunTheirFilterWithoutAMouse) {
  const struct {
    const char* arg;
    bool vertical;
  } cases[] = {{"/V", true}, {"-v", true}, {"/H", false}, {"-h", false}};
  const ScreenImage picture = filter_picture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    RunOptions o;
    o.args = {c.arg};
    o.headless = false;
    o.screen = &picture;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.screen.same_picture(filtered_picture(c.vertical)));
    EXPECT_EQ(r.text.find(kNoMouse), std::string::npos);
    EXPECT_TRUE(text_cursor_back_on(r)) << r.out;
  }
}

// The image-processing menu's keys reach the same two filters, and the menu
// comes back after each.
TEST(ProgramRun, ImageProcessingMenuKeysRunTheirFilter) {
  const struct {
    const char* key;
    bool vertical;
  } cases[] = {{"1", false}, {"w", false}, {"W", false}, {"2", true}, {"e", true}, {"E", true}};
  const ScreenImage picture = filter_picture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    RunOptions o;
    o.script = std::string("key 4\nkey ") + c.key + "\nkey q\nkey q\n";
    o.screen = &picture;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.screen.same_picture(filtered_picture(c.vertical)));
  }
}

// The start-up comes before the command line: even the one-shot options
// leave the graphics on in 16 colours with the program's palette.
TEST(ProgramRun, OneShotOptionsStillSwitchTheGraphicsOn) {
  const struct {
    std::vector<std::string> args;
    std::string script;
    int status;
  } cases[] = {{{"/C"}, "", 1}, {{"/V"}, "", 1}, {{"-h"}, "", 1}, {{"/?"}, "key x\n", 1}, {{}, "key q\n", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(c.args));
    const ScreenImage picture;  // registers zeroed: display off, no palette
    RunOptions o;
    o.args = c.args;
    o.script = c.script;
    o.screen = &picture;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, c.status);
    ASSERT_EQ(r.screen.bytes.size(), static_cast<size_t>(pc98::kScreenFileBytes));
    pc98::VideoRegisters regs;
    std::memcpy(&regs, r.screen.bytes.data() + pc98::kPlanesBytes, sizeof regs);
    EXPECT_EQ(regs.mode, 1);
    EXPECT_EQ(regs.display_on, 1);
    EXPECT_EQ(regs.display_area, 0xC0);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(regs.palette[i][0], kPalette[i].green) << "entry " << i;
      EXPECT_EQ(regs.palette[i][1], kPalette[i].red) << "entry " << i;
      EXPECT_EQ(regs.palette[i][2], kPalette[i].blue) << "entry " << i;
    }
  }
}

TEST(ProgramRun, ArgumentsThatAreNotOneShotOptionsLeadToTheMainMenu) {
  const std::vector<std::vector<std::string>> cases = {{}, {"/C", "/K3"}, {"/K3"}, {"/Cx"}, {"C"}, {"/?x"}};
  for (const auto& args : cases) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(args));
    const ScreenImage picture = some_picture();
    RunOptions o;
    o.args = args;
    o.script = "key q\n";
    o.screen = &picture;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 0);  // leaving the main menu is a normal end
    EXPECT_TRUE(r.screen.same_picture(picture));  // /C was not carried out
  }
}

TEST(ProgramRun, MenuPositionOptionPlacesTheMainMenu) {
  struct Case {
    std::vector<std::string> args;
    int col, row;
  };
  const Case cases[] = {{{}, 1, 1}, {{"/M2", "/M3"}, 1, 14}, {{"-m4"}, 53, 14}, {{"/M2"}, 53, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("arguments: " + ::testing::PrintToString(c.args));
    RunOptions o;
    o.args = c.args;
    o.script = "";  // the main menu is drawn, then the script is used up
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 3);
    for (int row = 1; row < c.row; ++row) EXPECT_EQ(app_test::line_of(r.text, row), "");
    const std::string top = app_test::line_of(r.text, c.row);
    EXPECT_EQ(top.find_first_not_of(' '), static_cast<size_t>(c.col - 1));
    EXPECT_NE(top.find(kMainTitle), std::string::npos);
  }
}

TEST(ProgramRun, LeavingTheMainMenuEndsWithStatus0) {
  for (const char* script : {"key q\n", "key Q\n", "key 9 held ESC\n", "key ESC\nkey q\n"}) {
    SCOPED_TRACE(script);
    RunOptions o;
    o.script = script;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text.find(kMainTitle), std::string::npos) << r.text;  // the menu is cleared away
  }
}

TEST(ProgramRun, WithoutAMouseDriverTheProgramSaysSoAndEndsWithStatus1) {
  const ScreenImage picture = some_picture();
  RunOptions o;
  o.args = {"/K3"};
  o.headless = false;  // no script, no terminal, no window: no mouse
  o.screen = &picture;
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(app_test::line_of(r.text, 1), kNoMouse);
  EXPECT_TRUE(text_cursor_back_on(r)) << r.out;
  EXPECT_EQ(r.text.find(kMainTitle), std::string::npos);
  EXPECT_TRUE(r.screen.same_picture(picture));
}

}  // namespace
