// The display connection under an SDL window, kept apart from the machine's
// headers because the X11 headers define names such as KeyPress.
#pragma once

union SDL_Event;
struct SDL_SysWMinfo;
struct SDL_Window;

namespace pc98 {

// Fills wm with what SDL has of the window's X11 connection and window;
// false when the window is not on X11 (or has no connection).
bool x11_window_info(SDL_Window* window, SDL_SysWMinfo& wm);

// The file descriptor of the window's X11 connection, or -1 when the window
// is not on X11.
int window_display_fd(SDL_Window* window);

// Watches the window's X11 connection from now on. A broken connection (the
// server gone, the client killed) or an error about the window (destroyed by
// another client) no longer ends the process from inside Xlib, whose own
// end would talk to the dead server again: it only marks the display lost,
// and the window ends the run at its next input boundary. Nothing on other
// video drivers.
void watch_display(SDL_Window* window);

// Stops the raw pointer events that SDL asks of the whole display (XInput2
// on the root window) for a relative mouse mode the window never uses:
// each move of the hand would otherwise wake the process twice, once for
// the raw event and once for the window's own. Nothing on other video
// drivers.
void stop_raw_pointer_events(SDL_Window* window);

// Destroys the window at the end of the run with any error the server
// reports about it or about what came before ignored: Xlib's default
// handler, which SDL puts back when its video ends, would end the process
// from inside the exit path. On X11 the window is destroyed by Xlib's call,
// which waits for nothing a server that is going would never send. The
// display's connection is left for the process's end to close, so nothing
// is asked of the server afterwards.
void destroy_window_quietly(SDL_Window* window);

// Whether a window manager runs on the window's display (one that says so
// on the root window, as the EWMH ask): without one nobody acts on a request
// for full screen, and the window has to cover the screen itself. True on
// other video drivers.
bool window_manager_present(SDL_Window* window);

// Sets the window's title (UTF-8) as SDL does on X11 (WM_NAME and
// _NET_WM_NAME, both UTF8_STRING), without sending it yet: the next call that
// flushes the connection (a frame's) takes it along, in the same write.
// False on other video drivers, or when X11 cannot be reached: SDL sets it
// then.
bool set_title_unsent(SDL_Window* window, const char* utf8);

// How many events Xlib has read off the window's X11 connection and holds,
// asking nothing of the server; -1 on other video drivers, or when X11
// cannot be reached.
int x11_events_held(SDL_Window* window);

// Whether the display was lost, and how (one phrase, for the message).
bool display_lost();
const char* display_lost_reason();

// Marks the display lost when the event (an SDL_SYSWMEVENT) says that the
// window was destroyed.
void check_window_event(const SDL_Event& e);

}  // namespace pc98
