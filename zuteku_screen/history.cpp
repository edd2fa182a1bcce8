// undo and history: the pictures that loads, clears and zuteku's changes to
// the whole picture replaced, kept beside the screen file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/picture_history.h"
#include "pc98/screen_file/vram.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"

static_assert(kHistoryPlanesBytes == pc98::kPlanesBytes);

namespace {

std::vector<HistoryEntry> kept_pictures() {
  std::vector<HistoryEntry> entries;
  std::string error;
  if (!list_history(screen_path(), entries, error)) refuse("%s", error.c_str());
  return entries;
}

}  // namespace

int command_undo(int argc, char** argv) {
  long n = 1;
  if (argc > 1) refuse("undo takes at most one number, not also %s", argv[1]);
  if (argc == 1 && !parse_number(argv[0], 1, kHistoryKept, &n)) {
    refuse("undo: which picture? a number from 1 to %d as history lists them, not %s", kHistoryKept, argv[0]);
  }
  open_screen();
  const std::vector<HistoryEntry> entries = kept_pictures();
  if (entries.empty()) refuse("no picture has been kept: there is nothing to bring back");
  if (static_cast<size_t>(n) > entries.size()) refuse("the history holds %zu pictures, not %ld", entries.size(), n);
  const HistoryEntry& entry = entries[static_cast<size_t>(n - 1)];

  std::vector<uint8_t> back(kHistoryPlanesBytes);
  std::string error;
  if (!read_history_planes(entry, back.data(), error)) refuse("%s", error.c_str());
  // The picture on the screen is kept first, so that undo again brings it
  // back; if it cannot be kept it is not replaced.
  claim_screen_for_change();
  if (!keep_picture(screen_path(), screen_planes(), "undo", error, false)) {
    release_screen();
    refuse("%s; the screen is left as it is", error.c_str());
  }
  std::memcpy(screen_planes(), back.data(), back.size());
  release_screen();
  // The picture brought back is on the screen now, and kept in the entry
  // just written if the screen changes again: its own entry goes.
  if (!drop_history_entry(entry, error)) std::fprintf(stderr, "zuteku-screen: warning: %s\n", error.c_str());
  drop_oldest_pictures(screen_path());
  std::printf("brought back the picture from before: %s\n", history_line(entry).c_str());
  return 0;
}

int command_history(int argc, char** argv) {
  if (argc != 0) refuse("history takes no arguments, not %s", argv[0]);
  open_screen_to_read();
  const std::vector<HistoryEntry> entries = kept_pictures();
  if (entries.empty()) std::fprintf(stderr, "zuteku-screen: no picture has been kept yet\n");
  for (size_t i = 0; i < entries.size(); ++i) std::printf("%2zu  %s\n", i + 1, history_line(entries[i]).c_str());
  return 0;
}
