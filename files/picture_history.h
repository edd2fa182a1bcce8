// The picture history beside the screen file, in the folder
// "<screen file>.history": every change to the picture, so that it can be
// taken back and brought forward again. Nothing of the machine here: the
// planes come in and go out as bytes.
//
// Two branches, one file an entry:
//   "00000042.pic"   the picture before a change (the undo branch): taking
//                    the change back puts it on the screen again;
//   "00000007.redo"  the picture a change left, once it was taken back (the
//                    redo branch): bringing the change forward again puts it
//                    back. A new change drops this branch.
// In each branch the entry with the largest number is the newest, the one
// the next step takes. Entry file (kHistoryEntryBytes): "ZTKHIS01", the time
// it was kept (seconds since 1970, 8 bytes, least significant first), the
// change (NUL-padded text up to byte 128), then the four planes as the screen
// file holds them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

inline constexpr int kHistoryPlanesBytes = 128000;  // the four planes
inline constexpr int kHistoryHeaderBytes = 128;
inline constexpr int kHistoryEntryBytes = kHistoryHeaderBytes + kHistoryPlanesBytes;
// The bounds of the history, both branches together: the last kHistoryKept
// entries, and never more than kHistoryBytesMost bytes of them (the oldest
// go first).
inline constexpr int kHistoryKept = 200;
inline constexpr long kHistoryBytesMost = 32L << 20;
static_assert(long{kHistoryKept} * kHistoryEntryBytes <= kHistoryBytesMost,
              "entries are of one size: the count is the bound that is met first");
// The largest entry number: eight digits, as the names are written. A file
// named with a larger one is no entry.
inline constexpr unsigned long kHistoryNumberMost = 99999999;

enum class HistoryBranch : uint8_t { undo, redo };

struct HistoryEntry {
  HistoryBranch branch = HistoryBranch::undo;
  unsigned long number = 0;  // order of keeping within its branch
  std::time_t when = 0;      // when it was kept
  std::string what;          // the change ("clear-all", "line 10,10-80,40", ...)
  std::string path;          // the entry's file
};

std::string history_folder(const std::string& screen_path);

// Keeps the planes (kHistoryPlanesBytes) as the newest entry of `branch`,
// written under a temporary name and only then given its own name (not
// flushed to the disk: the screen file beside it is not either). A new
// change (`new_change`) drops the redo branch, as a change made after
// taking some back does in any editor, and then the oldest entries beyond
// the bounds; a step through the history (not new) drops nothing. The entry kept is handed back in `kept` when asked for.
// False, with the reason in `error`, when the entry could not be written;
// then nothing of it is left behind and nothing is dropped.
struct KeepOptions {
  HistoryBranch branch = HistoryBranch::undo;
  bool new_change = true;
};
bool keep_picture(const std::string& screen_path, const uint8_t* planes, const std::string& what,
                  std::string& error, KeepOptions options = {}, HistoryEntry* kept = nullptr);

// The entries of both branches, newest first within each: the redo branch
// (next to be brought forward first), then the undo branch (next to be taken
// back first). A folder that is not there is an empty history. Files that
// are no entries are passed over. False when the folder cannot be read.
bool list_history(const std::string& screen_path, std::vector<HistoryEntry>& entries, std::string& error);
// The entries of one branch, newest first.
bool list_branch(const std::string& screen_path, HistoryBranch branch, std::vector<HistoryEntry>& entries,
                 std::string& error);

// The planes of an entry into `planes` (kHistoryPlanesBytes).
bool read_history_planes(const HistoryEntry& entry, uint8_t* planes, std::string& error);

// One step through the history, in three parts so that the caller puts the
// picture on the screen between them: `begin_history_step` reads the newest
// entry of the branch the step takes from (undo: the undo branch) into
// `back` and keeps `now`, the picture on the screen, as the newest entry of
// the other branch under the same change; the caller puts `back` on the
// screen and then ends the step with `finish_history_step` (the entry taken
// goes), or, when it could not, with `cancel_history_step` (the entry kept
// goes, and the history is as it was).
enum class StepStart { begun, nothing, failed };
struct HistoryStep {
  HistoryEntry taken;  // what the step brings back (its `what` names the change)
  HistoryEntry kept;   // where `now` went
};
StepStart begin_history_step(const std::string& screen_path, HistoryBranch from, const uint8_t* now,
                             uint8_t* back, HistoryStep& step, std::string& error);
void finish_history_step(const HistoryStep& step);
void cancel_history_step(const HistoryStep& step);

// "2026-12-20 10:31:05  clear-all", in local time.
std::string history_line(const HistoryEntry& entry);
