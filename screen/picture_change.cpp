#include "screen/picture_change.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/picture_history.h"
#include "marks/journal.h"
#include "pc98/services.h"
#include "pc98/status.h"
#include "pc98/screen_file/vram.h"
#include "screen/mouse.h"

static_assert(kHistoryPlanesBytes == pc98::kPlanesBytes);

namespace {

int g_changes_under_way = 0;

// The picture on the screen as it is without the temporary marks of any
// run: the screen's own planes while no run shows a mark, else a copy of
// them with the marks taken off (good until the next call).
const uint8_t* picture_without_marks() {
  const pc98::DrawTarget screen = pc98::draw_target;
  if (!marks_on_screen_now()) return screen.planes;
  static std::vector<uint8_t> copy, flips;
  copy.resize(pc98::kScreenFileBytes);
  flips.resize(pc98::kPlanesBytes);
  copy_without_marks(screen.planes, copy.data(), flips.data());
  pc98::set_draw_target(screen.planes, screen.flips);
  return copy.data();
}

bool keep(const std::string& path, const uint8_t* planes, const std::string& what) {
  std::string error;
  if (keep_picture(path, planes, what, error)) return true;
  std::fprintf(stderr, "zuteku: warning: %s; the change goes ahead without it\n", error.c_str());
  return false;
}

// Whether the picture may go under the marks now; when not, the title says
// why (nothing while a frame or the panel shows: a change is being made).
bool picture_may_go_back(PictureSwap can, bool undo) {
  if (can == PictureSwap::marks_of_other_run) {
    status_done(undo ? "cannot undo now: another program shows marks on the picture"
                     : "cannot redo now: another program shows marks on the picture");
  }
  return can == PictureSwap::done;
}

void take_step(pc98::StepKey key, pc98::InputBoundary where) {
  // During a band, or a change being made, the keys do nothing.
  if ((where == pc98::InputBoundary::mouse_poll && band_between_polls()) || g_changes_under_way > 0) return;
  const bool undo = key == pc98::StepKey::undo;
  const std::string path = pc98::gvram_file_path();
  if (path.empty()) {
    status_done(undo ? "nothing to undo: the picture is in memory only" : "nothing to redo: the picture is in memory only");
    return;
  }
  // Asked first, so that no entry is written for a step that cannot be made.
  if (!picture_may_go_back(picture_can_go_under_marks(), undo)) return;
  static std::vector<uint8_t> now, back;
  const uint8_t* shown = picture_without_marks();
  now.assign(shown, shown + pc98::kPlanesBytes);
  back.resize(pc98::kPlanesBytes);
  HistoryStep step;
  std::string error;
  switch (begin_history_step(path, undo ? HistoryBranch::undo : HistoryBranch::redo, now.data(), back.data(), step,
                             error)) {
    case StepStart::nothing:
      status_done(undo ? "nothing left to undo" : "nothing to redo");
      return;
    case StepStart::failed:
      status_done(((undo ? "cannot undo: " : "cannot redo: ") + error).c_str());
      return;
    case StepStart::begun:
      break;
  }
  // Asked again as the picture goes: another run may have shown a mark
  // meanwhile.
  if (!picture_may_go_back(put_picture_under_marks(back.data()), undo)) {
    cancel_history_step(step);
    return;
  }
  finish_history_step(step);
  status_done(((undo ? "undid: " : "redid: ") + step.taken.what).c_str());
}

}  // namespace

PictureChange::PictureChange() {
  ++g_changes_under_way;
  if (pc98::gvram_file_path()[0] == '\0') return;
  before_ = std::make_unique<uint8_t[]>(pc98::kPlanesBytes);
  std::memcpy(before_.get(), picture_without_marks(), pc98::kPlanesBytes);
}

PictureChange::~PictureChange() { --g_changes_under_way; }

bool PictureChange::finish(const std::string& what) {
  if (!before_) return false;
  const bool kept = keep(pc98::gvram_file_path(), before_.get(), what);
  before_.reset();
  return kept;
}

bool keep_picture_before(const char* what) {
  const std::string path = pc98::gvram_file_path();
  if (path.empty()) return false;
  return keep(path, picture_without_marks(), what);
}

void say_how_to_get_it_back() {
  std::fprintf(stderr, "zuteku: the picture before is kept; `zuteku-screen undo` brings it back\n");
}

void take_undo_keys() { pc98::set_step_key_hook(take_step); }
