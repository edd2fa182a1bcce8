// Changes to the picture, kept in the history beside the screen file
// (files/picture_history.h), so that the window's undo and redo keys, and
// zuteku-screen undo and redo, take them back and bring them forward.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One change, from its beginning to its end: a figure, a stroke, a placed
// sprite, a magnifier visit, a chart. The picture as it is when the change
// begins, without the temporary marks, is kept under `what` when it is
// finished. While one is under way the undo and redo keys do nothing. A
// change never finished (cancelled, or left by an exception) keeps nothing.
// With the screen in memory only there is no history, and nothing is kept.
class [[nodiscard]] PictureChange {
 public:
  PictureChange();
  ~PictureChange();
  PictureChange(const PictureChange&) = delete;
  PictureChange& operator=(const PictureChange&) = delete;
  // Keeps the picture from the beginning; false when it could not be kept
  // (the warning is on stderr then).
  bool finish(const std::string& what);

 private:
  std::unique_ptr<uint8_t[]> before_;  // the planes at the beginning; null without a history
};

// Keeps the picture as it is now, without the temporary marks, before a
// change to the whole of it (`what`: "clear-all", "outline /H"). True when
// kept. With the screen in memory only, false, and nothing is said. A
// history that cannot be written is one warning line on stderr and false;
// the change goes on all the same.
bool keep_picture_before(const char* what);

// The line on stderr after a one-shot change whose picture was kept.
void say_how_to_get_it_back();

// From now on the window's undo and redo keys take the last change back and
// bring it forward again, with the title saying what was undone; at the
// start of a run.
void take_undo_keys();
