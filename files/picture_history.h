// The pictures that whole-picture changes replaced, kept beside the screen
// file in the folder "<screen file>.history": the last kHistoryKept of them,
// one file each, so that a clear, a load or a filter can be taken back.
// Nothing of the machine here: the planes come in and go out as bytes.
//
// Entry file (kHistoryEntryBytes): "ZTKHIS01", the time it was replaced
// (seconds since 1970, 8 bytes, least significant first), what replaced it
// (NUL-padded text up to byte 128), then the four planes as the screen file
// holds them. Its name is its number, "00000042.pic": the newest has the
// largest.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

inline constexpr int kHistoryPlanesBytes = 128000;  // the four planes
inline constexpr int kHistoryHeaderBytes = 128;
inline constexpr int kHistoryEntryBytes = kHistoryHeaderBytes + kHistoryPlanesBytes;
inline constexpr int kHistoryKept = 20;
// The largest entry number: eight digits, as the names are written. A file
// named with a larger one is no entry.
inline constexpr unsigned long kHistoryNumberMost = 99999999;

struct HistoryEntry {
  unsigned long number = 0;  // order of keeping
  std::time_t when = 0;      // when the picture was replaced
  std::string what;          // what replaced it ("clear-all", "load pic.png", ...)
  std::string path;          // the entry's file
};

std::string history_folder(const std::string& screen_path);

// Keeps the planes (kHistoryPlanesBytes) as the newest entry, written under a
// temporary name and only then given its own name (not flushed to the disk:
// the screen file beside it is not either).
// With `drop_oldest` the entries beyond kHistoryKept go, the oldest first.
// False, with the reason in `error`, when the entry could not be written;
// then nothing of it is left behind.
bool keep_picture(const std::string& screen_path, const uint8_t* planes, const std::string& what,
                  std::string& error, bool drop_oldest = true);

// Drops the oldest entries beyond kHistoryKept.
void drop_oldest_pictures(const std::string& screen_path);

// The entries, newest first; a folder that is not there is an empty history.
// Files that are no entries are passed over. False when the folder cannot be
// read.
bool list_history(const std::string& screen_path, std::vector<HistoryEntry>& entries, std::string& error);

// The planes of an entry into `planes` (kHistoryPlanesBytes).
bool read_history_planes(const HistoryEntry& entry, uint8_t* planes, std::string& error);

bool drop_history_entry(const HistoryEntry& entry, std::string& error);

// "2026-12-20 10:31:05  clear-all", in local time.
std::string history_line(const HistoryEntry& entry);
