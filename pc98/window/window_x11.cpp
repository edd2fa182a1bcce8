#include "pc98/window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#endif
#include <dlfcn.h>

#include <cstdio>

namespace pc98 {
namespace {

bool g_lost = false;
char g_reason[96] = "";

void mark_lost(const char* reason) {
  if (g_lost) return;  // the first cause is the one told
  g_lost = true;
  std::snprintf(g_reason, sizeof g_reason, "%s", reason);
}

#if defined(SDL_VIDEO_DRIVER_X11)
Window g_window = 0;

// A protocol error. Without a window manager's help the program's requests
// raise no errors, so one means that the window is gone (BadWindow,
// BadDrawable) or that the display cannot be trusted any more.
int on_x_error(Display*, XErrorEvent* e) {
  char reason[96];
  if (e->resourceid == g_window || e->error_code == BadWindow || e->error_code == BadDrawable)
    std::snprintf(reason, sizeof reason, "the window was destroyed");
  else
    std::snprintf(reason, sizeof reason, "X error %d on request %d", e->error_code, e->request_code);
  mark_lost(reason);
  return 0;
}

// The connection is broken. Returning from this handler leaves Xlib with a
// dead display whose calls return at once.
void on_io_error_exit(Display*, void*) { mark_lost("the connection to the X server broke"); }

// Older Xlib without an exit handler: this handler must not return, and the
// end path knows the display is gone.
int on_io_error(Display*) {
  mark_lost("the connection to the X server broke");
  std::fprintf(stderr, "pc98: the display was lost (%s); the picture is kept\n", g_reason);
  std::exit(1);
}
#endif

}  // namespace

bool x11_window_info(SDL_Window* window, SDL_SysWMinfo& wm) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_VERSION(&wm.version);
  return SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11 && wm.info.x11.display;
#else
  (void)window;
  (void)wm;
  return false;
#endif
}

int window_display_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  if (x11_window_info(window, wm)) return ConnectionNumber(wm.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

void watch_display(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  if (!x11_window_info(window, wm)) return;
  // SDL has loaded libX11 itself; the handlers go to that copy.
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  using IOErrorHandler = int (*)(Display*);
  using IOErrorExitHandler = void (*)(Display*, void*);
  auto set_error = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(lib, "XSetErrorHandler"));
  auto set_io_error = reinterpret_cast<IOErrorHandler (*)(IOErrorHandler)>(dlsym(lib, "XSetIOErrorHandler"));
  auto set_io_exit =
      reinterpret_cast<void (*)(Display*, IOErrorExitHandler, void*)>(dlsym(lib, "XSetIOErrorExitHandler"));
  g_window = wm.info.x11.window;
  if (set_error) set_error(on_x_error);
  if (set_io_exit) {
    // Xlib's own I/O error handler prints a line and returns; the exit
    // handler after it is ours.
    if (set_io_error) set_io_error([](Display*) { return 0; });
    set_io_exit(wm.info.x11.display, on_io_error_exit, nullptr);
  } else if (set_io_error) {
    set_io_error(on_io_error);
  }
  // The library stays loaded: SDL holds it.
  dlclose(lib);
  // Window events of the X server itself, for the window's destruction.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

void stop_raw_pointer_events(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  if (!x11_window_info(window, wm)) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  void* xi = dlopen("libXi.so.6", RTLD_NOW | RTLD_NOLOAD);  // loaded by SDL when it uses XInput2
  if (x11 && xi) {
    auto root_of = reinterpret_cast<Window (*)(Display*)>(dlsym(x11, "XDefaultRootWindow"));
    auto select = reinterpret_cast<int (*)(Display*, Window, XIEventMask*, int)>(dlsym(xi, "XISelectEvents"));
    if (root_of && select) {
      // An empty mask takes back every event this client selected there.
      unsigned char none[XIMaskLen(XI_LASTEVENT)] = {};
      XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof none), none};
      select(wm.info.x11.display, root_of(wm.info.x11.display), &mask, 1);
    }
  }
  // SDL holds both libraries.
  if (xi) dlclose(xi);
  if (x11) dlclose(x11);
#else
  (void)window;
#endif
}

void destroy_window_quietly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  Display* display = x11_window_info(window, wm) ? wm.info.x11.display : nullptr;
  void* lib = display != nullptr ? dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD) : nullptr;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  auto set_error = lib ? reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(lib, "XSetErrorHandler")) : nullptr;
  auto sync = lib ? reinterpret_cast<int (*)(Display*, int)>(dlsym(lib, "XSync")) : nullptr;
  auto destroy = lib ? reinterpret_cast<int (*)(Display*, Window)>(dlsym(lib, "XDestroyWindow")) : nullptr;
  if (set_error) set_error([](Display*, XErrorEvent*) { return 0; });
  if (destroy && sync) {
    // Xlib's own call, not SDL's: SDL hides the window first and waits for
    // the server to say it is unmapped, and a server that ends meanwhile
    // (a session's end, which hangs up on the program too) leaves that wait
    // spinning for ever on a connection whose calls return at once. A
    // reply, as XSync waits for, comes or the connection's end ends the
    // wait. SDL's record of the window goes with the process.
    destroy(display, wm.info.x11.window);
    sync(display, 0);  // what the server has to say arrives now, to the quiet handler
  } else {
    SDL_DestroyWindow(window);  // not on X11, or this Xlib lacks the calls
  }
  if (lib) dlclose(lib);
#else
  SDL_DestroyWindow(window);
#endif
}

bool window_manager_present(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  if (!x11_window_info(window, wm)) return true;
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using RootWindowOf = Window (*)(Display*);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto intern = reinterpret_cast<InternAtom>(dlsym(lib, "XInternAtom"));
  auto root_of = reinterpret_cast<RootWindowOf>(dlsym(lib, "XDefaultRootWindow"));
  auto get_property = reinterpret_cast<GetProperty>(dlsym(lib, "XGetWindowProperty"));
  auto x_free = reinterpret_cast<Free>(dlsym(lib, "XFree"));
  bool present = true;
  if (intern && root_of && get_property && x_free) {
    Display* d = wm.info.x11.display;
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
    present = false;
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (get_property(d, root_of(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
          type == XA_WINDOW && n == 1)
        present = true;
      if (data) x_free(data);
    }
  }
  dlclose(lib);
  return present;
#else
  (void)window;
  return true;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The window's connection and the Xlib calls made at every frame or move
// of the pointer, looked up once for the window; null when X11 cannot be
// reached.
struct X11Calls {
  Uint32 window = 0;
  Display* display = nullptr;
  Window xwindow = 0;
  int (*change_property)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
  int (*events_queued)(Display*, int) = nullptr;
  Atom net_wm_name = None, utf8_string = None;
};

const X11Calls* x11_calls(SDL_Window* window) {
  static X11Calls x;
  static bool found = false;
  if (x.window == SDL_GetWindowID(window)) return found ? &x : nullptr;
  x = {};
  x.window = SDL_GetWindowID(window);
  found = false;
  SDL_SysWMinfo wm;
  if (!x11_window_info(window, wm)) return nullptr;
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return nullptr;
  auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
  x.change_property = reinterpret_cast<decltype(x.change_property)>(dlsym(lib, "XChangeProperty"));
  x.events_queued = reinterpret_cast<decltype(x.events_queued)>(dlsym(lib, "XEventsQueued"));
  dlclose(lib);  // SDL holds the library
  if (!intern || !x.change_property || !x.events_queued) return nullptr;
  x.display = wm.info.x11.display;
  x.xwindow = wm.info.x11.window;
  x.net_wm_name = intern(x.display, "_NET_WM_NAME", False);
  x.utf8_string = intern(x.display, "UTF8_STRING", False);
  found = true;
  return &x;
}

}  // namespace
#endif

bool set_title_unsent(SDL_Window* window, const char* utf8) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const X11Calls* x = x11_calls(window);
  if (!x) return false;
  if (g_lost) return true;  // nobody to tell
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  const int n = static_cast<int>(SDL_strlen(utf8));
  x->change_property(x->display, x->xwindow, XA_WM_NAME, x->utf8_string, 8, PropModeReplace, bytes, n);
  x->change_property(x->display, x->xwindow, x->net_wm_name, x->utf8_string, 8, PropModeReplace, bytes, n);
  return true;
#else
  (void)window;
  (void)utf8;
  return false;
#endif
}

int x11_events_held(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const X11Calls* x = x11_calls(window);
  if (!x || g_lost) return -1;
  return x->events_queued(x->display, QueuedAlready);
#else
  (void)window;
  return -1;
#endif
}

bool display_lost() { return g_lost; }
const char* display_lost_reason() { return g_reason; }

void check_window_event(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == g_window) mark_lost("the window was destroyed");
#else
  (void)e;
#endif
}

}  // namespace pc98
