// undo, redo and history: the changes to the picture, of zuteku's and of
// these commands', kept beside the screen file.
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

const char* step_name(HistoryBranch from) { return from == HistoryBranch::undo ? "undo" : "redo"; }

// Undo or redo, `n` steps: each takes the newest entry of its branch back to
// the screen and keeps the picture it replaces in the other branch, so that
// every step can be made the other way again.
int take_steps(HistoryBranch from, int argc, char** argv) {
  long n = 1;
  const char* name = step_name(from);
  if (argc > 1) refuse("%s takes at most one number, not also %s", name, argv[1]);
  if (argc == 1 && !parse_number(argv[0], 1, kHistoryKept, &n)) {
    refuse("%s: how many steps? a number from 1 to %d, not %s", name, kHistoryKept, argv[0]);
  }
  open_screen();
  std::vector<HistoryEntry> entries;
  std::string error;
  if (!list_branch(screen_path(), from, entries, error)) refuse("%s", error.c_str());
  if (entries.empty()) {
    refuse(from == HistoryBranch::undo ? "no change has been kept: there is nothing to undo"
                                       : "no change has been undone: there is nothing to redo");
  }
  if (static_cast<size_t>(n) > entries.size()) {
    refuse("the history holds %zu %s, not %ld", entries.size(),
           from == HistoryBranch::undo ? "changes to undo" : "undone changes to redo", n);
  }
  std::vector<uint8_t> back(kHistoryPlanesBytes);
  claim_screen_for_change();
  for (long i = 0; i < n; ++i) {
    HistoryStep step;
    // The picture on the screen is kept first, so that the step can be made
    // the other way again; if it cannot be kept it is not replaced.
    if (begin_history_step(screen_path(), from, screen_planes(), back.data(), step, error) != StepStart::begun) {
      release_screen();
      if (i == 0) refuse("%s; the screen is left as it is", error.c_str());
      std::fprintf(stderr, "zuteku-screen: %s; stopped after %ld steps\n", error.c_str(), i);
      return 2;
    }
    std::memcpy(screen_planes(), back.data(), back.size());
    finish_history_step(step);
    std::printf("%s: %s\n", from == HistoryBranch::undo ? "undid" : "redid", step.taken.what.c_str());
  }
  release_screen();
  return 0;
}

}  // namespace

int command_undo(int argc, char** argv) { return take_steps(HistoryBranch::undo, argc, argv); }

int command_redo(int argc, char** argv) { return take_steps(HistoryBranch::redo, argc, argv); }

int command_history(int argc, char** argv) {
  if (argc != 0) refuse("history takes no arguments, not %s", argv[0]);
  open_screen_to_read();
  std::vector<HistoryEntry> entries;
  std::string error;
  if (!list_history(screen_path(), entries, error)) refuse("%s", error.c_str());
  if (entries.empty()) std::fprintf(stderr, "zuteku-screen: no change has been kept yet\n");
  // The changes undone, the one redo brings back first at the bottom, then
  // the changes undo takes back, the next one first.
  size_t redo = 0;
  for (const HistoryEntry& e : entries) redo += e.branch == HistoryBranch::redo;
  for (size_t i = redo; i > 0; --i) std::printf("+%zu  %s  (undone)\n", i, history_line(entries[i - 1]).c_str());
  for (size_t i = redo; i < entries.size(); ++i) std::printf("%2zu  %s\n", i - redo + 1, history_line(entries[i]).c_str());
  return 0;
}
