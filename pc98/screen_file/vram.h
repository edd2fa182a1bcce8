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

#include "pc98/screen_file/screen_format.h"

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

inline constexpr int kRegistersBytes = 128;
inline constexpr int kScreenFileBytes = kPlanesBytes + kRegistersBytes;
static_assert(sizeof(VideoRegisters) <= kRegistersBytes);

// Bytes 60..63 of the register block: non-zero while more than one process
// may be writing the planes (a second run, or zuteku-screen, mapped the file
// while another had it). The pixel operations then change plane bytes
// atomically. Whoever maps the file for writing sets it: 1 when another
// process has the file mapped, 0 when it finds itself alone.
inline constexpr int kSharedWordAt = 60;
static_assert(sizeof(VideoRegisters) <= kSharedWordAt);
inline const uint32_t* shared_word(const uint8_t* planes) {
  return reinterpret_cast<const uint32_t*>(planes + kPlanesBytes + kSharedWordAt);
}

// The planes that the pixel operations draw on, and the record of XOR flips
// that goes with them: the machine's screen once it is booted, or the screen
// file that a command maps. Setting it bumps gvram_epoch, so that the pixel
// operations fetch it again, and touches everything (touch_all).
struct DrawTarget {
  uint8_t* planes = nullptr;  // kPlanesBytes, the registers right after them
  uint8_t* flips = nullptr;   // kPlanesBytes
};
extern DrawTarget draw_target;
void set_draw_target(uint8_t* planes, uint8_t* flips);

// Bumped whenever graphics memory is mapped or unmapped (a boot, a reboot in
// tests, a new draw target). Code that keeps a plane pointer between calls
// fetches it again when this number has changed.
extern uint32_t gvram_epoch;

// What this process has changed in the planes since the display last
// looked, so that a frame need not compare the whole screen with the last
// one: a byte for each eight bytes of a row of the planes (64 dots, one for
// all four planes), set by the XOR flips, which know their bytes; `all` by
// every other way of writing (a dot set, a whole-screen job, a new drawing
// target), after which the display looks at everything. Other processes'
// writes are in neither: the display looks at everything for those. One
// per process; the display clears it when it has looked (touch_map_clear).
inline constexpr int kTouchBytes = 8;  // plane bytes to a byte of the map
struct TouchMap {
  uint8_t all = 1;  // nothing is known of what happened before the first look
  uint8_t bytes[kPlaneBytes / kTouchBytes] = {};
  // Whether no byte is touched (`all` aside).
  bool none() const {
    uint8_t any = 0;
    for (uint8_t b : bytes) any |= b;
    return any == 0;
  }
};
extern TouchMap touch_map;
// Byte `offset` of the planes (y * 80 + x / 8) flipped.
inline void touch_byte(int offset) { touch_map.bytes[offset / kTouchBytes] = 1; }
inline void touch_all() { touch_map.all = 1; }
void touch_map_clear();
// Clears the flip log (kPlanesBytes) and the touch map. Every flip touches
// its byte, so the flips are where the map says: only those bytes are
// cleared, unless the map knows nothing (`all`).
void flips_and_touches_clear(uint8_t* flip_log);

// Plane k's bytes (0 blue .. 3 intensity) of the draw target: kPlaneBytes of
// them, 80 a row from the top, bit 0x80 the leftmost of a byte's eight dots;
// gvram_plane(k) == gvram_plane(0) + k*kPlaneBytes. For whole-screen work
// done a byte at a time: nothing written here goes into the flip log, and
// the display looks at the whole screen next.
inline uint8_t* gvram_plane(int k) {
  touch_all();
  return draw_target.planes + k * kPlaneBytes;
}

// The record of XOR flips that goes with the planes: whoever flips bits in
// graphics memory ORs the flipped bits in here too, so that a frame can
// show marks that were drawn and removed again between two frames, and
// touches the bytes (touch_byte). Same layout as the planes.
inline uint8_t* gvram_flip_log(int k) { return draw_target.flips + k * kPlaneBytes; }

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
  // Maps the file at path for reading only (a file this process may not
  // write, for commands that only read it); nothing is created or changed.
  // False with the reason in `error`: then nothing is mapped.
  bool open_to_read(const std::string& path, std::string& error);
  // A black screen in memory only, no file.
  void open_memory();

  uint8_t* planes() { return base_; }  // kPlanesBytes
  VideoRegisters& registers() { return *reinterpret_cast<VideoRegisters*>(base_ + kPlanesBytes); }
  bool is_file_backed() const { return mapped_; }
  const std::string& path() const { return path_; }
  void sync();  // flushes the mapping to the file

 private:
  void close();
  // Marks the file as this process's too, and says in the register block
  // whether another process has it as well.
  void note_sharers(int fd);
  uint8_t* base_ = nullptr;
  bool mapped_ = false;
  int lock_fd_ = -1;  // held open for the lock that says this process maps the file
  std::string path_;
};

}  // namespace pc98
