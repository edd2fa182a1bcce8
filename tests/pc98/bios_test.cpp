// The BIOS services and ports as the screen layer reaches them: key-state
// sense, font read, display switches and area, palette and mode ports.
#include <cstring>

#include <gtest/gtest.h>

#include "pc98/bios.h"
#include "pc98/keycodes.h"
#include "pc98/machine.h"
#include "pc98/screen_file/vram.h"
#include "screen/bios.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

pc98::Machine& machine() { return pc98::Machine::get(); }

}  // namespace

// A key code splits into group = code / 8 and bit = code % 8. Z answers in group 5 as 0x02, so its
// code is 5 * 8 + 1 = 41, and the same key held leaves group 0 at zero.
TEST(Bios, KeySenseBitsAreTheKeyCodesOfTheGroup) {
  boot_in_process();
  struct Case {
    std::vector<int> held;
    uint8_t group, bits;
  };
  const Case cases[] = {
      {{pc98::kKeyEsc}, 0, 0x01},
      {{pc98::kKeyEsc, pc98::kKey7}, 0, 0x81},
      {{pc98::kKey1}, 0, 0x02},
      {{pc98::kKeyQ}, 2, 0x01},
      {{pc98::kKeyZ}, 5, 0x02},
      {{pc98::kKeyZ}, 0, 0x00},
      {{pc98::kKeyCtrl}, 14, 0x10},
      {{pc98::kKeyEsc}, 16, 0x00},  // no such group
  };
  for (const Case& c : cases) {
    // Keys held for the previous case would otherwise add their bits: key 1 after Esc and 7 would
    // read 0x83, not 0x02.
    machine().keyboard().held.reset();
    for (int k : c.held) machine().keyboard().held.set(k);
    EXPECT_EQ(bios_key_sense(c.group), c.bits) << "group " << int(c.group);
  }
}

// The test never touches the held set itself, so each sense has to take in the queued events
// before it answers.
TEST(Bios, KeySenseSeesKeyEventsQueuedSinceTheLastRead) {
  boot_in_process();
  pc98::InputEvent down;
  down.type = pc98::InputEvent::Type::key_down;
  down.key = pc98::kKeyEsc;
  machine().events().push_back(down);
  EXPECT_EQ(bios_key_sense(0), 0x01);
  pc98::InputEvent up = down;
  up.type = pc98::InputEvent::Type::key_up;
  machine().events().push_back(up);
  EXPECT_EQ(bios_key_sense(0), 0x00);
}

TEST(Bios, FontReadGivesSizeBytesAndThePattern) {
  boot_in_process();
  ASSERT_TRUE(machine().font().loaded());
  // Two size bytes and the 32 bytes of a 16x16 pattern, the larger of the two reads.
  uint8_t buf[34];
  std::memset(buf, 0xEE, sizeof buf);
  bios_font_read(0x8041, buf);  // 8x16 'A'
  // Sizes count in units of 8 dots, width first: 8x16 gives 1, 2 and 16x16 gives 2, 2.
  EXPECT_EQ(buf[0], 1);
  EXPECT_EQ(buf[1], 2);
  EXPECT_EQ(std::memcmp(buf + 2, machine().font().ank16('A'), 16), 0);
  // The comparison above would also hold if both patterns were blank.
  EXPECT_NE(std::memcmp(buf + 2, std::vector<uint8_t>(16, 0).data(), 16), 0) << "'A' has dots";
  // Each byte is 0x20 above its number: 0x24 is row 4, 0x22 is cell 2.
  bios_font_read(0x2422, buf);  // 16x16, JIS row 4 cell 2: あ
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 2);
  EXPECT_EQ(std::memcmp(buf + 2, machine().font().kanji16(0x2422), 32), 0);
}

TEST(Bios, DisplaySwitchesAndAreaAreKeptInTheRegisters) {
  boot_in_process();
  pc98::Regs r;
  // The function number is the high byte of ax. Off comes before on, so the later 1 must come from
  // the second call.
  r.ax = 0x4100;
  pc98::int18h(r);
  EXPECT_EQ(machine().screen().registers().display_on, 0);
  r = {};
  r.ax = 0x4000;
  pc98::int18h(r);
  EXPECT_EQ(machine().screen().registers().display_on, 1);
  r = {};
  r.ax = 0x4200;
  // The area travels in the high byte of cx, hence 0xC0 in the register.
  r.cx = 0xC000;
  pc98::int18h(r);
  EXPECT_EQ(machine().screen().registers().display_area, 0xC0);
}

TEST(Bios, PalettePortsSetTheSelectedEntry) {
  boot_in_process();
  pc98::port_out(0x6A, 1);
  // The entry is selected first, because the three level writes that follow carry no index and
  // land in whichever entry is current.
  pc98::port_out(0xA8, 7);
  pc98::port_out(0xAA, 3);
  pc98::port_out(0xAC, 9);
  pc98::port_out(0xAE, 12);
  const auto& v = machine().screen().registers();
  EXPECT_EQ(v.mode, 1);
  EXPECT_EQ(v.palette[7][0], 3);   // green
  EXPECT_EQ(v.palette[7][1], 9);   // red
  EXPECT_EQ(v.palette[7][2], 12);  // blue
  EXPECT_EQ(pc98::port_in(0xA8), 7);
  EXPECT_EQ(pc98::port_in(0xAC), 9);
}

TEST(Bios, PlanesAreContiguousAndSeparateFromTheFlipLog) {
  boot_in_process();
  for (int k = 1; k < pc98::kPlaneCount; ++k) {
    EXPECT_EQ(pc98::gvram_plane(k), pc98::gvram_plane(0) + k * pc98::kPlaneBytes);
    EXPECT_EQ(pc98::gvram_flip_log(k), pc98::gvram_flip_log(0) + k * pc98::kPlaneBytes);
  }
  // The last byte of the last plane is also the last of the whole block, so this checks the far
  // end of the layout, and that a direct write leaves the flip log untouched.
  pc98::gvram_plane(3)[pc98::kPlaneBytes - 1] = 0x01;
  EXPECT_EQ(machine().screen().planes()[pc98::kPlanesBytes - 1], 0x01);
  EXPECT_EQ(pc98::gvram_flip_log(3)[pc98::kPlaneBytes - 1], 0x00);
}
