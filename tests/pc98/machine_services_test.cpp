// The table the backends reach the machine through: typed text reaches
// getch as the bytes a PC-98 keyboard would give, what waits is seen and
// can be dropped, and the frame's flips start again once one is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/conio.h"
#include "pc98/machine.h"
#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"

namespace {

const pc98::MachineServices& io() { return pc98::Machine::services(); }

std::vector<int> keys_waiting() {
  std::vector<int> out;
  while (kbhit()) out.push_back(getch());
  return out;
}

TEST(MachineServices, TypedTextReachesGetchAsItsPrintableShiftJisBytes) {
  struct Case {
    const char* utf8;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {"a Z", {'a', ' ', 'Z'}},
      {"\xef\xbd\xb1", {0xB1}},       // half-width katakana a: its one byte
      {"\xe6\xbc\xa2", {0x8A, 0xBF}},  // a kanji: its two Shift-JIS bytes
      {"\x01q\x7f\t", {'q'}},         // control characters are no text
  };
  for (const Case& c : cases) {
    testing_support::boot_in_process();
    io().add_text(c.utf8);
    EXPECT_EQ(keys_waiting(), c.bytes) << c.utf8;
  }
}

TEST(MachineServices, QueuedInputIsSeenUntilDropped) {
  testing_support::boot_in_process();
  EXPECT_FALSE(io().key_byte_queued());
  EXPECT_FALSE(io().mouse_input_queued());
  io().add_key_byte('x');
  io().add_pointer(10, 20);
  io().add_button(pc98::MouseButton::left, true);
  EXPECT_TRUE(io().key_byte_queued());
  EXPECT_TRUE(io().mouse_input_queued());
  io().drop_input();
  EXPECT_FALSE(io().key_byte_queued());
  EXPECT_FALSE(io().mouse_input_queued());
  EXPECT_EQ(keys_waiting(), std::vector<int>{});
}

TEST(MachineServices, FrameShowsTheFlipsUntilOneIsShown) {
  testing_support::boot_in_process();
  pc98::gvram_flip_log(2)[77] = 0x18;
  pc98::MachineFrame f;
  io().frame(&f);
  ASSERT_EQ(f.planes, pc98::gvram_plane(0));
  EXPECT_EQ(f.flip_log[2 * pc98::kPlaneBytes + 77], 0x18);
  io().frame_shown();
  io().frame(&f);
  EXPECT_EQ(f.flip_log[2 * pc98::kPlaneBytes + 77], 0x00);
}

}  // namespace
