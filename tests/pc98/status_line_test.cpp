// The window's title: the status line's parts in their order, the empty
// ones left out, and the warning of a picture kept in memory only, which a
// run whose screen file could not be used shows from start to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "pc98/machine.h"
#include "pc98/status.h"
#include "pc98/status_line.h"
#include "tests/support/harness.h"

namespace {

TEST(StatusLine, PartsInOrderWithoutTheEmptyOnes) {
  pc98::StatusLine s;
  EXPECT_EQ(pc98::status_title(s, false, 5, 6), "ZUTEKU");
  s.activity = "main menu";
  EXPECT_EQ(pc98::status_title(s, false, 5, 6), "ZUTEKU \u00b7 main menu");
  s.activity = "figure to data";
  s.band_w = 91;
  s.band_h = 166;
  s.done = "wrote CAT.TEX 91\u00d7166";
  EXPECT_EQ(pc98::status_title(s, true, 5, 6),
            "ZUTEKU \u00b7 figure to data \u00b7 (5,6) \u00b7 91\u00d7166 \u00b7 wrote CAT.TEX 91\u00d7166");
  s.band_w = 0;  // no band
  EXPECT_EQ(pc98::status_title(s, true, 639, 0), "ZUTEKU \u00b7 figure to data \u00b7 (639,0) \u00b7 wrote CAT.TEX 91\u00d7166");
}

// A circle's band says its radius, not the box of its two points.
TEST(StatusLine, ARadiusStandsInPlaceOfTheBandsSize) {
  pc98::StatusLine s;
  s.activity = "circle";
  s.band_w = 31;
  s.band_h = 41;
  s.radius = 50;
  EXPECT_EQ(pc98::status_title(s, true, 130, 140), "ZUTEKU \u00b7 circle \u00b7 (130,140) \u00b7 radius 50");
  s.radius = 0;
  EXPECT_EQ(pc98::status_title(s, false, 0, 0), "ZUTEKU \u00b7 circle \u00b7 31\u00d741");
}

constexpr char kNotKept[] = "picture in memory only \u2014 not kept";

TEST(StatusLine, APictureInMemoryOnlyIsSaidFirstBesideEveryOtherPart) {
  pc98::StatusLine s;
  s.memory_only = true;
  EXPECT_EQ(pc98::status_title(s, false, 0, 0), std::string("ZUTEKU \u00b7 ") + kNotKept);
  s.activity = "magnifier";
  s.band_w = 3;
  s.band_h = 4;
  s.done = "read CAT.TEX";
  EXPECT_EQ(pc98::status_title(s, true, 7, 8), std::string("ZUTEKU \u00b7 ") + kNotKept +
                                                   " \u00b7 magnifier \u00b7 (7,8) \u00b7 3\u00d74 \u00b7 read CAT.TEX");
}

// The machine booted on screen files it can and cannot use: the warning is
// in the title from the boot on, whatever the program says in it later,
// and only when the picture is not kept in a file.
TEST(StatusLine, ARunOnAnUnusableScreenFileSaysItsPictureIsNotKeptForTheWholeRun) {
  testing_support::TempDir dir;
  const std::string good = dir.file("screen.pc98"), short_file = dir.file("short.pc98"), folder = dir.file("folder");
  testing_support::write_file(short_file, "not a screen file");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const struct {
    std::string path;
    bool not_kept;
  } cases[] = {{good, false}, {short_file, true}, {folder, true}, {"-", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    pc98::BootOptions o;
    o.screen_path = k.path;
    o.use_script_text = true;
    o.throw_when_used_up = true;
    o.hook_stdio = false;
    o.catch_signals = false;
    pc98::Machine::boot(o);
    pc98::Machine& m = pc98::Machine::get();
    for (const char* activity : {"", "main menu", "graph"}) {
      status_activity(activity);
      status_done(*activity ? "cleared the picture" : "");
      const std::string title = pc98::status_title(m.status(), false, 0, 0);
      EXPECT_EQ(title.find(kNotKept) != std::string::npos, k.not_kept) << title;
      EXPECT_NE(title.find(activity), std::string::npos) << title;
    }
  }
  // Back on a screen in memory asked for, which says nothing at the end of
  // this process.
  testing_support::boot_in_process();
}

}  // namespace
