/*
 * Asks a window to close the way a window manager does, by sending it a WM_DELETE_WINDOW client
 * message over a display connection opened just for that call. On failure it returns false with
 * the reason in error; on success error is left untouched.
 */
#include "tests/window/x11_close.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstring>

// libX11 is opened at run time, so that the tests need it only where a
// display server runs at all.
bool send_window_close(const std::string& display, unsigned long window, std::string& error) {
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    error = "libX11.so.6 cannot be loaded";
    return false;
  }
  auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
  auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
  auto send_event = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(lib, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XFlush"));
  auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
  bool ok = false;
  if (!open_display || !intern_atom || !send_event || !flush || !close_display) {
    error = "libX11 lacks a function";
  } else if (Display* d = open_display(display.c_str())) {
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = intern_atom(d, "WM_PROTOCOLS", False);
    // Format 32 selects the data.l array, whose items are C longs even where a long has 64 bits.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(intern_atom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window. A
    // nonzero status means only that the event was encoded for sending, not that the window
    // closed.
    ok = send_event(d, window, False, NoEventMask, &ev) != 0;
    flush(d);
    close_display(d);
    if (!ok) error = "XSendEvent failed";
  } else {
    error = "cannot open display " + display;
  }
  // The function pointers come from this handle, so it is released only after the last call
  // through them.
  dlclose(lib);
  return ok;
}
