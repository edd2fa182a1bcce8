// The window's picture on X11 as an image in shared memory of our own,
// kept apart from the machine's headers because the X11 headers define
// names such as KeyPress.
//
// SDL's window surface waits for the server's reply after every update
// (XSync): a second wake of the process for each frame of a moving band.
// This image is sent without waiting. A frame drawn into it while the
// server still reads the last one can at worst show some of its pixels a
// frame early: every pixel a frame draws is sent again with that frame, so
// the window always ends at the newest one. Only its end (a resize, the
// close) waits for the server, before the memory goes.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Rect;
struct SDL_Window;

namespace pc98 {

class X11Image {
 public:
  // An image of w x h pixels of 0x00RRGGBB for the window, or null: not on
  // X11, a display without shared memory (a remote one), a visual of other
  // pixels, or any failure on the way. SDL's surface serves then.
  static std::unique_ptr<X11Image> open(SDL_Window* window, int w, int h);
  ~X11Image();
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;

  uint32_t* pixels() const { return pixels_; }
  int pitch() const { return pitch_; }  // pixels from a row to the next
  int width() const { return w_; }
  int height() const { return h_; }

  // Puts the rectangles on the window and sends them, without waiting for
  // the server. What the connection read on the way waits in Xlib's queue.
  void put(const SDL_Rect* rects, int n);

  struct Parts;  // the X11 side

 private:
  X11Image() = default;
  std::unique_ptr<Parts> parts_;
  uint32_t* pixels_ = nullptr;
  int pitch_ = 0, w_ = 0, h_ = 0;
};

}  // namespace pc98
