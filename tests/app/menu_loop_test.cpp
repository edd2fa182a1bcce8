// The menu loop: the ESC sense right after the key, the keys that leave, and
// where the main menu's keys lead.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/menus.h"
#include "ui/menu.h"
#include "ui/menu_loop.h"
#include "app_test_util.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScreenImage;
using testing_support::run_program;

const char* const kItems[] = {"1  ...one", nullptr};

// The state of group 0 at the moment the key is read decides: ESC alone
// leaves, ESC with one of the keys 1 to 7 does not.
TEST(MenuLoop, EscSenseIsReadWithTheKey) {
  const struct {
    const char* script;
    int key;
    bool esc;
    uint8_t state;
  } cases[] = {
      {"key 9 held ESC", '9', true, 1},
      {"key 9", '9', false, 0},
      {"key ESC", 0x1B, false, 0},  // a tap released before the sense
      {"key 9 held ESC 1", '9', false, 3},
      {"key 1 held ESC 1", '1', false, 3},
      {"key 9 held ESC 7", '9', false, 0x81},
      {"key 9 held ESC 8", '9', true, 1},  // key 8 is in the next group
      {"key 9 held ESC Q", '9', true, 1},
      {"key 9 held 1", '9', false, 2},
      {"hold ESC\nkey q", 'q', true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    app_test::boot(c.script);
    bool esc = false;
    EXPECT_EQ(menu_read_key("t", kItems, 1, &esc), c.key);
    EXPECT_EQ(esc, c.esc);
    EXPECT_EQ(key_state(0), c.state);
    EXPECT_EQ(esc_held(), c.esc);
  }
}

TEST(MenuLoop, QAndHeldEscLeaveAfterTheEntry) {
  EXPECT_TRUE(menu_leaves('q', false));
  EXPECT_TRUE(menu_leaves('Q', false));
  EXPECT_TRUE(menu_leaves('9', true));
  EXPECT_FALSE(menu_leaves('9', false));
  EXPECT_FALSE(menu_leaves(0x1B, false));
  EXPECT_FALSE(menu_leaves('w', false));
}

TEST(MenuLoop, EntryNumbersOfDigitsAndTheLetterBlock) {
  const char* letters = "WERSDFXCV";
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(menu_entry_number('0' + k), k);
    EXPECT_EQ(menu_entry_number(letters[k - 1]), k);
    EXPECT_EQ(menu_entry_number(letters[k - 1] + ('a' - 'A')), k);
  }
  for (int key : std::initializer_list<int>{'0', 'q', 'Q', 'a', 'y', 0x1B, '\r', ' ', 0xC1, 0xDD, 0xB3, 0x86, -1, 256 + 'w'}) {
    EXPECT_EQ(menu_entry_number(key), 0) << "key " << key;
  }
}

TEST(MenuLoop, YesKeysOfTheQuestions) {
  for (int key : std::initializer_list<int>{'y', 'Y', 0xDD, 'a', 'A', 0xC1}) EXPECT_TRUE(confirm_yes(key)) << "key " << key;
  for (int key : std::initializer_list<int>{'n', 'N', 'q', 0x1B, '\r', ' ', '1', 0xDE, 0xC0, 0xB1, 0}) {
    EXPECT_FALSE(confirm_yes(key)) << "key " << key;
  }
}

// Every submenu ends on Q, q and a key pressed with ESC held; a tap of ESC,
// a key without an entry and ESC held with a digit key only redraw it.
TEST(MenuLoop, SubmenusLeaveOnlyOnQOrHeldEsc) {
  const struct {
    const char* name;
    void (*menu)();
  } menus[] = {{"restore", restore_menu}, {"draw", draw_menu}, {"imageproc", imageproc_menu},
               {"graph", graph_menu}, {"options", options_menu}};
  for (const auto& m : menus) {
    for (const char* script : {"key q", "key Q", "key 9 held ESC", "key ESC\nkey q", "key 0\nkey 9\nkey q"}) {
      SCOPED_TRACE(std::string(m.name) + ": " + script);
      app_test::boot(script);
      EXPECT_NO_THROW(m.menu());
    }
    for (const char* script : {"key ESC", "key 9", "key 9 held ESC 2", "key y"}) {
      SCOPED_TRACE(std::string(m.name) + ": " + script);
      app_test::boot(script);
      EXPECT_THROW(m.menu(), pc98::ScriptUsedUp);  // still there, waiting for a key
    }
  }
}

// A main-menu key leads to the menu or question that then waits for a key.
TEST(MainMenu, KeysLeadToTheirEntries) {
  const struct {
    const char* script;
    const char* shown;  // UTF-8 text on the screen when the script is used up
  } cases[] = {
      {"key 2", "《データ==>図 復元》"}, {"key e", "《データ==>図 復元》"}, {"key E", "《データ==>図 復元》"},
      {"key 3", "《図形描画・編集》"},   {"key r", "《図形描画・編集》"},
      {"key 4", "《画像処理》"},         {"key S", "《画像処理》"},
      {"key 5", "《グラフ描画》"},       {"key d", "《グラフ描画》"},
      {"key 6", "画面上の図形を全部消去します。"}, {"key f", "画面上の図形を全部消去します。"},
      {"key 7", "《変更オプション》"},   {"key X", "《変更オプション》"},
      {"key 9", "【メニュー】"},         {"key v", "【メニュー】"}, {"key ESC", "【メニュー】"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    app_test::boot(c.script);
    EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);
    EXPECT_NE(testing_support::text_dump().find(c.shown), std::string::npos) << testing_support::text_dump();
  }
}

// The restore menu's first entry asks for the sprite data file.
TEST(RestoreMenu, KeyOneAsksForTheDataFile) {
  for (const char* script : {"key 1", "key w", "key W"}) {
    SCOPED_TRACE(script);
    app_test::boot(script);
    EXPECT_THROW(restore_menu(), pc98::ScriptUsedUp);  // waiting for the file name
    EXPECT_NE(testing_support::text_dump().find("データファイル名を入力して下さい。"), std::string::npos)
        << testing_support::text_dump();
  }
}

TEST(MainMenu, KeyOneStartsRegionCaptureWithTheMouseCursorShown) {
  for (const char* script : {"key 1", "key w", "key W"}) {
    SCOPED_TRACE(script);
    app_test::boot(script);
    EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);  // the capture polls the mouse
    EXPECT_TRUE(pc98::Machine::get().mouse().shown);
  }
}

TEST(MainMenu, ListsItsItems) {
  app_test::boot();
  EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);
  const char* const items[] = {
      "【メニュー】",       "1  ...図==>データ 作成", "2  ...データ==>図 復元", "3  ...図形描画・編集",
      "4  ...画像処理",     "5  ...グラフ描画",       "6  ...全図形消去",       "7  ...変更オプション",
      "8  ...ＭＳ－ＤＯＳ", "ESC...終了",
  };
  for (int i = 0; i < 10; ++i) {
    EXPECT_NE(testing_support::text_row(1 + i).find(items[i]), std::string::npos) << testing_support::text_row(1 + i);
  }
}

// Every submenu: its title and items row by row, in the submenu style
// (reverse magenta), the main menu in reverse green.
TEST(Menus, TitlesAndItemsInTheirStyle) {
  const struct {
    const char* name;
    void (*menu)();
    uint8_t colour;
    std::vector<std::string> rows;  // title, then the items
  } cases[] = {
      {"main", main_menu, 4,
       {"【メニュー】", "1  ...図==>データ 作成", "2  ...データ==>図 復元", "3  ...図形描画・編集", "4  ...画像処理",
        "5  ...グラフ描画", "6  ...全図形消去", "7  ...変更オプション", "8  ...ＭＳ－ＤＯＳ", "ESC...終了"}},
      {"restore", restore_menu, 3, {"《データ==>図 復元》", "1  ...データ ==> 図", "2  ...ＭＳ－ＤＯＳ", "ESC...メニューへ"}},
      {"draw", draw_menu, 3,
       {"《図形描画・編集》", "1  ...自由曲線描画", "2  ...直線描画", "3  ...箱型枠描画", "4  ...箱型塗り潰し",
        "5  ...円描画", "6  ...虫めがね", "7  ...箱型消去", "8  ...方眼設定(ﾄｸﾞﾙ)", "ESC...メニューへ"}},
      {"imageproc", imageproc_menu, 3, {"《画像処理》", "1  ...横方向", "2  ...縦方向", "ESC...メニューへ"}},
      {"graph", graph_menu, 3,
       {"《グラフ描画》", "1  ...折れ線グラフ描画", "2  ...相関図描画", "3  ...ＭＳ－ＤＯＳ", "ESC...メニューへ"}},
      {"options", options_menu, 3,
       {"《変更オプション》", "1 ...カーソル形状変更", "2 ...カーソル色変更", "3 ...方眼幅変更", "4 ...メニュー位置変更",
        "ESC...メニューへ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app_test::boot();
    EXPECT_THROW(c.menu(), pc98::ScriptUsedUp);  // drawn, waiting for a key
    const std::string title_row = testing_support::text_row(1);
    EXPECT_NE(title_row.find(c.rows[0]), std::string::npos) << title_row;
    for (size_t i = 1; i < c.rows.size(); ++i) {
      // The vertical edge (two columns), then the item from column 3.
      const std::string row = testing_support::text_row(static_cast<int>(1 + i));
      EXPECT_TRUE(row.starts_with("│" + c.rows[i])) << row;
      EXPECT_EQ(app_test::cell(3, static_cast<int>(1 + i)).attr, app_test::reverse(c.colour)) << row;
    }
    EXPECT_EQ(app_test::cell(1, static_cast<int>(1 + c.rows.size())).code, app_test::code_of("\x86\xb9"));
  }
}

ScreenImage white_bar() {
  ScreenImage image;
  for (int x = 0; x < 640; ++x) image.set(x, 200, 15);
  return image;
}

// The ESC sense in the main menu, with key 6 (clear all, answered y) as the
// entry: in every case the entry runs and clears the picture; whether the
// menu then ends (status 0) or comes back for a key the script no longer has
// (status 3) is the ESC sense's answer.
TEST(MainMenuRun, EscSenseDecidesWhetherTheMenuEndsAfterTheEntry) {
  const struct {
    const char* script;
    int status;
    const char* what;
  } cases[] = {
      // Tapped and released: the menu is drawn again and the next key counts.
      {"key ESC\nkey 6\nkey y\nkey q\n", 0, "ESC tapped, then 6, then q"},
      // A key pressed with ESC held runs its entry first, then the menu ends.
      {"key 6 held ESC\nkey y\n", 0, "6 with ESC held"},
      // ESC held together with key 1: the state is 3, not 1, and the menu stays.
      {"key 6 held ESC 1\nkey y\n", 3, "6 with ESC and 1 held"},
  };
  const ScreenImage picture = white_bar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o;
    o.script = c.script;
    o.screen = &picture;
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
  }
}

// W with ESC held: region capture runs to its end (a sprite file is written),
// then the program ends.
TEST(MainMenuRun, RegionCaptureWithEscHeldWritesItsFileThenTheProgramEnds) {
  ScreenImage picture;
  picture.set(10, 20, 15);
  picture.set(12, 21, 15);
  testing_support::TempDir dir;
  RunOptions o;
  o.cwd = dir.path();
  o.screen = &picture;
  o.script =
      "key W held ESC\n"
      "mouse 10 20 x2\nmouse 10 20 left\nmouse 12 21 x3\nmouse 12 21 left\nmouse 12 21\n"
      "key y\nkey 1\ntype cat.tex\n"
      "mouse 0 0 right\nmouse 0 0\n";
  const RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);
  const std::string data = testing_support::read_file(dir.file("cat.tex"));
  EXPECT_NE(data.find("\\sprite{"), std::string::npos) << data;
  EXPECT_NE(data.find("\\endsprite"), std::string::npos) << data;
  EXPECT_TRUE(r.screen.same_picture(picture));
}

}  // namespace
