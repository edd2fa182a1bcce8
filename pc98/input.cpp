// The mouse driver's state and the keyboard's key-state sense.
#include "pc98/input.h"

#include <algorithm>
#include <cstring>

namespace pc98 {

void MouseDriver::poll(std::deque<InputEvent>& events, int& out_x, int& out_y, bool& out_left,
                       bool& out_right) {
  bool changed[2] = {false, false};
  auto it = events.begin();
  while (it != events.end()) {
    if (!is_mouse_event(it->type)) {
      ++it;  // key events are the keyboard's; they stay queued
      continue;
    }
    if (it->type == InputEvent::Type::pointer_moved) {
      apply_pointer(it->x, it->y);
      it = events.erase(it);
      continue;
    }
    int b = it->button == MouseButton::left ? 0 : 1;
    bool& state = b == 0 ? left : right;
    bool down = it->type == InputEvent::Type::button_down;
    if (state != down) {
      // A second change of the same button waits for the next poll, and so
      // does everything after it, so that the next poll sees it in order.
      if (changed[b]) break;
      changed[b] = true;
      state = down;
    }
    it = events.erase(it);
  }
  out_x = x;
  out_y = y;
  out_left = left;
  out_right = right;
}

void MouseDriver::collapse(std::deque<InputEvent>& events) {
  for (auto it = events.begin(); it != events.end();) {
    if (!is_mouse_event(it->type)) {
      ++it;
      continue;
    }
    if (it->type == InputEvent::Type::pointer_moved) {
      apply_pointer(it->x, it->y);
    } else {
      (it->button == MouseButton::left ? left : right) = it->type == InputEvent::Type::button_down;
    }
    it = events.erase(it);
  }
}

void MouseDriver::apply_pointer(int nx, int ny) {
  x = clamp_x(nx);
  y = clamp_y(ny);
}

void MouseDriver::set_range_x(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  min_x = lo;
  max_x = hi;
  apply_pointer(x, y);
}

void MouseDriver::set_range_y(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  min_y = lo;
  max_y = hi;
  apply_pointer(x, y);
}

void MouseDriver::set_shape(int col, int row, const uint8_t p[64]) {
  hot_col = col;
  hot_row = row;
  std::memcpy(pattern.data(), p, pattern.size());
}

uint8_t Keyboard::sense(uint8_t group) const {
  if (group >= 16) return 0;
  uint8_t bits = 0;
  for (int n = 0; n < 8; ++n) {
    if (held.test(8 * group + n)) bits |= static_cast<uint8_t>(1 << n);
  }
  return bits;
}

bool Keyboard::take(uint8_t& byte) {
  if (buffer.empty()) return false;
  const KeyPress k = buffer.front();
  buffer.pop_front();
  if (k.sets_held) held = k.held;
  byte = k.byte;
  return true;
}

}  // namespace pc98
