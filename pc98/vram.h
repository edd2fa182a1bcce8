// The graphics memory of the machine, kept in a screen file that is mapped
// into memory, so the picture outlives the program and is shared by every
// process that maps the same file.
//
// File layout (kScreenFileBytes in all):
//   0       4 x 32000 bytes: planes 0 (blue), 1 (red), 2 (green), 3 (intensity)
//   128000  VideoRegisters (below), padded to 128 bytes; bytes 64..127 of
//           the block hold the journal of temporary marks (raster/marks_journal.h)
#pragma once

#include <cstdint>
#include <string>

#include "pc98/bios.h"

namespace pc98 {

struct VideoRegisters {
  char magic[8];          // "PC98GVR1"
  uint8_t mode;           // last value written to port 0x6A
  uint8_t display_on;     // 1 after int 18h AH=40h, 0 after AH=41h
  uint8_t display_area;   // CH of the last int 18h AH=42h
  uint8_t palette_number; // last value written to port 0xA8
  uint8_t palette[16][3]; // green, red, blue level 0..15 of each entry
  // The rest of the block is reserved.
};

inline constexpr char kRegistersMagic[8] = {'P', 'C', '9', '8', 'G', 'V', 'R', '1'};

inline constexpr int kPlanesBytes = kPlaneBytes * kPlaneCount;  // 128000
inline constexpr int kRegistersBytes = 128;
inline constexpr int kScreenFileBytes = kPlanesBytes + kRegistersBytes;
static_assert(sizeof(VideoRegisters) <= kRegistersBytes);

// The planes that the pixel operations draw on, and the record of XOR flips
// that goes with them: the machine's screen once it is booted, or the screen
// file that a command maps. Setting it bumps gvram_epoch, so that the pixel
// operations fetch it again.
struct DrawTarget {
  uint8_t* planes = nullptr;  // kPlanesBytes, the registers right after them
  uint8_t* flips = nullptr;   // kPlanesBytes
};
extern DrawTarget draw_target;
void set_draw_target(uint8_t* planes, uint8_t* flips);

// Where the screen file is: $PC98_SCREEN, else
// $XDG_STATE_HOME/zuteku/screen.pc98 (XDG_STATE_HOME defaults to ~/.local/state).
std::string default_screen_path();

class ScreenFile {
 public:
  ScreenFile() = default;
  ~ScreenFile();
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;

  // Maps the file at path, creating it black when missing. On any failure
  // (wrong size, unreadable, not a regular file) returns false with a message
  // naming the file in `error`, leaves the file untouched and falls back to a
  // black screen in memory.
  bool open(const std::string& path, std::string& error);
  // A black screen in memory only, no file.
  void open_memory();

  uint8_t* planes() { return base_; }  // kPlanesBytes
  VideoRegisters& registers() { return *reinterpret_cast<VideoRegisters*>(base_ + kPlanesBytes); }
  bool is_file_backed() const { return mapped_; }
  const std::string& path() const { return path_; }
  void sync();  // flushes the mapping to the file

 private:
  void close();
  uint8_t* base_ = nullptr;
  bool mapped_ = false;
  std::string path_;
};

}  // namespace pc98
