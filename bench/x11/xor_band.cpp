// The fair alternative to zuteku's rubber band: the least an X program does
// to show the same band. A 1280x800 black window (zuteku's at scale 2); the
// first click fixes a corner, and from then on the outline from that corner
// to the pointer, two pixels wide (a dot at scale 2) in the band's colour on
// black, is XORed off its old place and onto the new one at each pointer
// move, by the server. Moves waiting in the queue are taken as the last one.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr unsigned long kBandColour = 0xCCCC00;  // colour 6 XORed on black

// The outline from (x1, y1) to (x2, y2), both corners included, on the grid
// of 2-pixel dots.
void xor_band(Display* dpy, Window w, GC gc, int x1, int y1, int x2, int y2) {
  x1 &= ~1;
  y1 &= ~1;
  x2 &= ~1;
  y2 &= ~1;
  const int left = x1 < x2 ? x1 : x2, top = y1 < y2 ? y1 : y2;
  const int right = x1 < x2 ? x2 : x1, bottom = y1 < y2 ? y2 : y1;
  const unsigned width = static_cast<unsigned>(right - left + 2), height = static_cast<unsigned>(bottom - top + 2);
  XRectangle sides[4] = {
      {static_cast<short>(left), static_cast<short>(top), static_cast<unsigned short>(width), 2},
      {static_cast<short>(left), static_cast<short>(bottom), static_cast<unsigned short>(width), 2},
      {static_cast<short>(left), static_cast<short>(top + 2), 2, static_cast<unsigned short>(height > 4 ? height - 4 : 0)},
      {static_cast<short>(right), static_cast<short>(top + 2), 2, static_cast<unsigned short>(height > 4 ? height - 4 : 0)},
  };
  // One side only when the band is a line: its dots are not flipped twice.
  const int n = right == left ? (bottom == top ? 1 : 3) : (bottom == top ? 1 : 4);
  XFillRectangles(dpy, w, gc, sides, n);
}

}  // namespace

int main() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "xor_band_x11: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(dpy);
  const Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, kWidth, kHeight, 0, 0, BlackPixel(dpy, screen));
  XStoreName(dpy, w, "XOR band");
  XSelectInput(dpy, w, ExposureMask | ButtonPressMask | PointerMotionMask);
  XGCValues values;
  values.function = GXxor;
  values.foreground = kBandColour;
  const GC gc = XCreateGC(dpy, w, GCFunction | GCForeground, &values);
  XMapWindow(dpy, w);

  bool band = false;
  int cx = 0, cy = 0, px = 0, py = 0;
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == Expose && e.xexpose.count == 0) {
      XClearWindow(dpy, w);
      if (band) xor_band(dpy, w, gc, cx, cy, px, py);
    } else if (e.type == ButtonPress && !band) {
      band = true;
      cx = px = e.xbutton.x;
      cy = py = e.xbutton.y;
      xor_band(dpy, w, gc, cx, cy, px, py);
    } else if (e.type == MotionNotify && band) {
      while (XCheckTypedWindowEvent(dpy, w, MotionNotify, &e)) {
      }
      xor_band(dpy, w, gc, cx, cy, px, py);
      px = e.xmotion.x;
      py = e.xmotion.y;
      xor_band(dpy, w, gc, cx, cy, px, py);
    }
    XFlush(dpy);
  }
}
