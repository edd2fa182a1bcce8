#include "pc98/window/x11_image.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "pc98/window/window_x11.h"

namespace pc98 {

#if defined(SDL_VIDEO_DRIVER_X11)

// The calls, looked up in the libraries SDL has loaded, and what the image
// holds of the server.
struct X11Image::Parts {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool attached = false;

  int (*get_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
  GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
  int (*free_gc)(Display*, GC) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  int (*flush)(Display*) = nullptr;
  XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
  Bool (*query)(Display*) = nullptr;
  XImage* (*create_image)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned) = nullptr;
  Bool (*attach)(Display*, XShmSegmentInfo*) = nullptr;
  Bool (*detach)(Display*, XShmSegmentInfo*) = nullptr;
  Bool (*put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool) = nullptr;

  bool find_calls() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* xext = dlopen("libXext.so.6", RTLD_NOW);
    bool found = false;
    if (x11 && xext) {
      auto look = [](void* lib, auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        return fn != nullptr;
      };
      found = look(x11, get_attributes, "XGetWindowAttributes") && look(x11, create_gc, "XCreateGC") &&
              look(x11, free_gc, "XFreeGC") && look(x11, sync, "XSync") && look(x11, flush, "XFlush") &&
              look(x11, set_error_handler, "XSetErrorHandler") && look(xext, query, "XShmQueryExtension") &&
              look(xext, create_image, "XShmCreateImage") && look(xext, attach, "XShmAttach") &&
              look(xext, detach, "XShmDetach") && look(xext, put_image, "XShmPutImage");
    }
    // Neither handle is closed: SDL holds libX11, and libXext stays loaded
    // for the calls, which are used until the image goes.
    return found;
  }

  // Everything the image holds given back, after the server is done with
  // the memory: whatever the image got to hold, also on a way out of open.
  ~Parts() {
    // Nothing is asked of a server that is gone.
    const bool talk = !display_lost();
    if (attached && talk) {
      sync(display, False);
      detach(display, &shm);
      sync(display, False);
    }
    if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
    if (image) {
      image->data = nullptr;  // the shared memory, given back above
      XDestroyImage(image);
    }
    if (gc && talk) free_gc(display, gc);
  }
};

namespace {

bool g_attach_failed = false;

int note_attach_error(Display*, XErrorEvent*) {
  g_attach_failed = true;
  return 0;
}

// Shared memory reaches only a server on this machine.
bool display_is_local(Display* d) {
  const char* name = DisplayString(d);
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

std::unique_ptr<X11Image> X11Image::open(SDL_Window* window, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  SDL_SysWMinfo wm;
  if (!x11_window_info(window, wm)) return nullptr;
  auto p = std::make_unique<Parts>();
  if (!p->find_calls()) return nullptr;
  p->display = wm.info.x11.display;
  p->window = wm.info.x11.window;
  if (!display_is_local(p->display) || !p->query(p->display)) return nullptr;
  XWindowAttributes a;
  if (!p->get_attributes(p->display, p->window, &a) || !a.visual) return nullptr;
  // Pixels as the frame has them: 0x00RRGGBB in 32 bits, in this machine's
  // byte order.
  if (a.depth != 24 || a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 ||
      a.visual->blue_mask != 0xFF)
    return nullptr;
  p->image = p->create_image(p->display, a.visual, 24, ZPixmap, nullptr, &p->shm, static_cast<unsigned>(w),
                             static_cast<unsigned>(h));
  const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  if (!p->image || p->image->bits_per_pixel != 32 || p->image->byte_order != (little ? LSBFirst : MSBFirst) ||
      p->image->bytes_per_line % 4 != 0)
    return nullptr;
  // Readable and writable by this user only: the server runs as this user
  // or as root.
  p->shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(p->image->bytes_per_line) * static_cast<size_t>(h),
                        IPC_CREAT | 0600);
  if (p->shm.shmid < 0) return nullptr;
  p->shm.shmaddr = static_cast<char*>(shmat(p->shm.shmid, nullptr, 0));
  if (p->shm.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(p->shm.shmid, IPC_RMID, nullptr);
    p->shm.shmaddr = nullptr;
    return nullptr;
  }
  p->shm.readOnly = False;
  p->image->data = p->shm.shmaddr;
  // A server that cannot attach says so with an error, which must not count
  // as the display lost.
  g_attach_failed = false;
  const XErrorHandler before = p->set_error_handler(note_attach_error);
  const bool asked = p->attach(p->display, &p->shm);
  p->sync(p->display, False);
  p->set_error_handler(before);
  // Marked for removal now: it goes when both sides have let go of it, also
  // when the process ends on its way.
  shmctl(p->shm.shmid, IPC_RMID, nullptr);
  p->attached = asked && !g_attach_failed;
  if (!p->attached) return nullptr;
  p->gc = p->create_gc(p->display, p->window, 0, nullptr);
  if (!p->gc) return nullptr;
  std::unique_ptr<X11Image> img(new X11Image());
  img->pixels_ = reinterpret_cast<uint32_t*>(p->shm.shmaddr);
  img->pitch_ = p->image->bytes_per_line / 4;
  img->w_ = w;
  img->h_ = h;
  img->parts_ = std::move(p);
  return img;
}

void X11Image::put(const SDL_Rect* rects, int n) {
  Parts& p = *parts_;
  for (int i = 0; i < n; ++i) {
    const SDL_Rect& r = rects[i];
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, w_), y1 = std::min(r.y + r.h, h_);
    if (x0 >= x1 || y0 >= y1) continue;
    p.put_image(p.display, p.window, p.gc, p.image, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0),
                static_cast<unsigned>(y1 - y0), False);
  }
  p.flush(p.display);
}

#else

struct X11Image::Parts {};

std::unique_ptr<X11Image> X11Image::open(SDL_Window*, int, int) { return nullptr; }
void X11Image::put(const SDL_Rect*, int) {}

#endif

X11Image::~X11Image() = default;  // Parts gives back what it holds

}  // namespace pc98
