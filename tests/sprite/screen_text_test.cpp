// What region capture and the reader show on the text screen at each step
// (texts, attributes, the text cursor, the function-key line) and the marks
// they leave on the planes while they wait, run in this process on scripts
// that end at the step in question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pc98/machine.h"
#include "screen/console.h"
#include "raster/pixels.h"
#include "sprite/capture.h"
#include "sprite/reader.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"

using namespace testing_support;
using raster_test::Dots;

namespace {

constexpr uint8_t kMagentaReverse = pc98::kAttrReverse | 3;

pc98::TextScreen& text() { return pc98::Machine::get().text(); }

// Boots on the script with the console as the program's start-up leaves it
// (text cursor and function-key line off) and a picture of colour 1 dots
// every third dot, runs fn until it returns or the script is used up.
// Returns the picture as fn left it, or as the end of the run found it when
// the script was used up (the tool's marks still up).
raster_test::ScreenImage run(const std::string& script, void (*fn)()) {
  boot_in_process(script);
  raster_test::ScreenImage at_end;
  bool ended = false;
  testing_support::when_script_used_up([&] {
    at_end = raster_test::snapshot();
    ended = true;
  });
  text_cursor_off();
  fkey_line_off();
  std::fflush(stdout);
  for (int y = 0; y < 400; ++y)
    for (int x = (y % 3); x < 640; x += 3) set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
  try {
    fn();
  } catch (const pc98::ScriptUsedUp&) {
  }
  std::fflush(stdout);
  return ended ? at_end : raster_test::snapshot();
}

std::vector<std::string> rows() {
  std::vector<std::string> r;
  for (int i = 1; i <= 25; ++i) r.push_back(text_row(i));
  while (!r.empty() && r.back().empty()) r.pop_back();
  return r;
}

std::string pad(const std::string& utf8_left, int width, const std::string& right) {
  return utf8_left + std::string(width - sjis(utf8_left).size(), ' ') + right;
}

const std::string kSelect =
    "mouse 10 20 x2\nmouse 10 20 left\nmouse 12 23 x3\nmouse 12 23 left\nmouse 12 23\n";

struct Step {
  const char* what;
  std::string script;
  std::vector<std::string> rows;  // the text screen, UTF-8
  int col, row;                   // a cell whose attribute is checked
  uint8_t attr;
};

TEST(CaptureScreen, TextsAndAttributesAtEachStep) {
  const std::string menu_box_first = "┌───《図==>データ 作成》───┐";
  const Step steps[] = {
      {"waiting for a first corner", "mouse 5 12\n",
       {pad("指定された領域を処理します。", 59, "(  5, 12)-"), "マウスで領域を指定して下さい。"}, 60, 1,
       pc98::kAttrNormal},
      {"the question", kSelect, {"この領域の処理をしますか？   （ｙ／ｎ）"}, 1, 1, kMagentaReverse},
      // A "no" does not reset the attribute: the next coordinates show in it.
      {"after no", kSelect + "key n\nmouse 7 8\n", {pad("", 59, "(  7,  8)-")}, 60, 1, kMagentaReverse},
      {"after ESC at the question", kSelect + "key ESC\nmouse 7 8\n", {pad("", 59, "(  7,  8)-")}, 60, 1,
       kMagentaReverse},
      {"the transform menu", kSelect + "key y\n",
       {menu_box_first, "│1  ...そのまま            │", "│2  ...白黒反転            │",
        "│3  ...左右反転            │", "│4  ...上下反転            │", "│5  ...時計回り９０゜回転  │",
        "│6  ...反時計回り９０゜回転│", "│7  ...箱形消去            │", "│ESC...取消し              │",
        "└──────────────────────────┘"},
       2, 2, kMagentaReverse},
      {"the file-name prompt", kSelect + "key y\nkey 1\n", {"ファイル名？==>"}, 1, 1, pc98::kAttrNormal},
      {"a refused name asks again, no message", kSelect + "key y\nkey 1\ntype a:b\n", {"ファイル名？==>"}, 1, 1,
       pc98::kAttrNormal},
      // A cancelled transform menu does reset it.
      {"after a cancelled menu", kSelect + "key y\nkey q\nmouse 7 8\n", {pad("", 59, "(  7,  8)-")}, 60, 1,
       pc98::kAttrNormal},
      {"after an erase", kSelect + "key y\nkey 7\nmouse 7 8\n", {pad("", 59, "(  7,  8)-")}, 60, 1,
       pc98::kAttrNormal},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    run(s.script, figure_to_data);
    EXPECT_EQ(rows(), s.rows);
    EXPECT_EQ(text().at(s.col, s.row).attr, s.attr);
    EXPECT_FALSE(text().cursor_visible) << "the text cursor was switched on";
    EXPECT_TRUE(pc98::Machine::get().mouse().shown);
  }
}

// Back in the main menu: the text screen cleared, normal attributes, the
// mouse cursor hidden, also after a "no" left the attribute set.
TEST(CaptureScreen, LeavingRunsTheExitSteps) {
  run(kSelect + "key n\nmouse 0 0 right\n", figure_to_data);
  EXPECT_EQ(text_dump(), "");
  EXPECT_FALSE(pc98::Machine::get().mouse().shown);
  std::printf("x");
  std::fflush(stdout);
  EXPECT_EQ(text().at(1, 1).attr, pc98::kAttrNormal);
}

// The dots that the frame of the region x 10..12, y 20..23 flips: its
// sides without the four corners.
Dots frame_sides() {
  Dots d;
  for (int y = 21; y <= 22; ++y) d.insert({10, y}), d.insert({12, y});
  d.insert({11, 20});
  d.insert({11, 23});
  return d;
}

TEST(CaptureScreen, FrameStaysWhileTheUserDecides) {
  for (const std::string& tail : {std::string(), std::string("key y\n"), std::string("key y\nkey 3\n")}) {
    SCOPED_TRACE(tail);
    run("", [] {});
    const raster_test::ScreenImage before = raster_test::snapshot();
    const raster_test::ScreenImage during = run(kSelect + tail, figure_to_data);
    EXPECT_EQ(raster_test::changed(before, during), frame_sides());
    for (auto [x, y] : frame_sides()) EXPECT_EQ(during.colour(x, y), before.colour(x, y) ^ 6);
  }
}

struct ReaderStep {
  const char* what;
  std::string script;
  std::vector<std::string> rows;
  bool cursor_visible;
};

// The reader takes names of at most 19 characters: the files lie in a
// fresh directory that is the working directory while the test runs.
class InDirectory {
 public:
  InDirectory() : old_(getcwd(nullptr, 0)) { EXPECT_EQ(chdir(dir_.path().c_str()), 0); }
  ~InDirectory() {
    if (chdir(old_) != 0) ADD_FAILURE() << "cannot go back to " << old_;
    std::free(old_);
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  char* old_;
};

TEST(ReaderScreen, TextsAndTheTextCursorAtEachStep) {
  InDirectory in;
  write_file(in.dir().file("s.tex"), "\\sprite{\\S}(2,3)[1zw,1zh]\r\n:B.B|\r\n:.B.|\r\n\\endsprite\r\n");
  write_file(in.dir().file("wide.tex"), ":" + std::string(640, '.') + "|\r\n");
  const ReaderStep steps[] = {
      {"the name prompt", "", {"sprite.sty 用データを画面に描画します。", "データファイル名を入力して下さい。==>"}, true},
      {"not found", "type none.tex\n",
       {"そんな名前のファイルはありませんよ！！", "ファイルの存在を確かめましょう。",
        "何かキーを押して下さい。メニューに戻ります。"},
       false},
      {"too large", "type wide.tex\n",
       {"データファイルの大きさが大きすぎます。", "何かキーを押して下さい。メニューに戻ります。"}, false},
      {"placement", "type s.tex\nmouse 5 12\n", {pad("この箱型内に点を指定して下さい。", 69, "(  5, 12)")}, false},
      // Outside the box: the screen is cleared and the prompt shown again.
      {"after a click outside", "type s.tex\nmouse 638 12 left\nmouse 638 12\nmouse 3 4\n",
       {pad("この箱型内に点を指定して下さい。", 69, "(  3,  4)")}, false},
  };
  for (const ReaderStep& st : steps) {
    SCOPED_TRACE(st.what);
    run(st.script, data_to_figure);
    EXPECT_EQ(rows(), st.rows);
    EXPECT_EQ(text().cursor_visible, st.cursor_visible);
    EXPECT_FALSE(text().fkey_line_visible);
  }
}

// While the user places the picture, the box shows as its two XOR lines,
// right edge at x = 640 - W, bottom edge at y = 400 - H, the dot where they
// meet unchanged; after a click outside it shows once again, not twice.
TEST(ReaderScreen, PlacementBoxLines) {
  InDirectory in;
  write_file(in.dir().file("s.tex"), ":B.B|\r\n:.B.|\r\n");  // 3 x 2
  std::string big;
  for (int r = 0; r < 399; ++r) big += ":" + std::string(639, '.') + "|\r\n";
  write_file(in.dir().file("big.tex"), big);
  Dots small_box;
  for (int y = 0; y < 398; ++y) small_box.insert({637, y});
  for (int x = 0; x < 637; ++x) small_box.insert({x, 398});
  const struct {
    const char* what;
    std::string script;
    Dots box;
  } cases[] = {
      {"3 x 2", "type s.tex\nmouse 5 5\n", small_box},
      {"3 x 2, after a click outside", "type s.tex\nmouse 5 399 left\nmouse 5 399\nmouse 5 5\n", small_box},
      {"639 x 399", "type big.tex\nmouse 5 5\n", {{1, 0}, {0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run("", [] {});
    const raster_test::ScreenImage before = raster_test::snapshot();
    const raster_test::ScreenImage during = run(c.script, data_to_figure);
    EXPECT_EQ(raster_test::changed(before, during), c.box);
    for (auto [x, y] : c.box) ASSERT_EQ(during.colour(x, y), before.colour(x, y) ^ 6) << x << "," << y;
  }
}

}  // namespace

namespace {

// Hands everything to the machine's own backend; before the first mouse
// poll (the reader polls only after its measuring pass) it removes a file,
// so that the reader's second opening of it fails.
class RemoveBeforeFirstPoll : public pc98::Backend {
 public:
  RemoveBeforeFirstPoll(std::unique_ptr<pc98::Backend> inner, std::string path)
      : inner_(std::move(inner)), path_(std::move(path)) {}
  const char* name() const override { return inner_->name(); }
  bool open_pointer() override { return inner_->open_pointer(); }
  void before_poll() override {
    if (!path_.empty()) {
      unlink(path_.c_str());
      path_.clear();
    }
    inner_->before_poll();
  }
  void wait_input(pc98::InputNeed need) override { inner_->wait_input(need); }
  void console_output(const char* data, size_t n) override { inner_->console_output(data, n); }
  bool owns_stdin() const override { return inner_->owns_stdin(); }
  void shutdown() override { inner_->shutdown(); }

 private:
  std::unique_ptr<pc98::Backend> inner_;
  std::string path_;
};

// What the text screen holds when the program exits, on stderr for the
// death test to match: the one-byte characters of the rows one after the
// other (the converters of row_utf8 may be gone by then) and the
// function-key line.
void report_screen_at_exit() {
  const pc98::TextScreen& t = pc98::Machine::get().text();
  std::string screen;
  for (int r = 1; r <= pc98::kTextRows; ++r) {
    std::string row;
    for (int col = 1; col <= pc98::kTextCols; ++col) {
      const pc98::Cell& c = t.at(col, r);
      const bool ascii = c.kind == pc98::CellKind::single && c.code < 0x80;
      row += ascii ? static_cast<char>(c.code) : c.kind == pc98::CellKind::empty ? ' ' : '?';
    }
    screen += row;  // all 80 columns: a line that wrapped reads on
  }
  std::fprintf(stderr, "screen [%s] fkey line %s\n", screen.c_str(), t.fkey_line_visible ? "on" : "off");
}

void read_a_file_that_goes_away() {
  boot_in_process("type gone.tex\nmouse 5 5\nmouse 5 5 left\nmouse 5 5\n");
  text_cursor_off();
  fkey_line_off();
  std::fflush(stdout);
  write_file("gone.tex", ":B|\r\n");
  pc98::Machine& m = pc98::Machine::get();
  m.replace_backend(std::make_unique<RemoveBeforeFirstPoll>(m.replace_backend(nullptr), "gone.tex"));
  std::atexit(report_screen_at_exit);
  data_to_figure();
}

// The second opening fails: the English message, the function-key line
// back on, and the program ends with status 1.
TEST(ReaderScreenDeathTest, SecondOpeningFailsEndsTheProgram) {
  InDirectory in;
  EXPECT_EXIT(read_a_file_that_goes_away(), testing::ExitedWithCode(1),
              "Can't open the input file! *\\] fkey line on");
}

}  // namespace
