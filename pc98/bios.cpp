// The I/O ports, the CRT/keyboard BIOS (int 18h) and the mouse driver
// (int 33h) of the machine.
#include "pc98/bios.h"

#include "pc98/end_signals.h"
#include "pc98/machine.h"
#include "pc98/ports.h"

namespace pc98 {

void port_out(uint16_t port, uint8_t value) {
  apply_port_write(Machine::get().screen().registers(), port, value);
}

uint8_t port_in(uint16_t port) { return read_port(Machine::get().screen().registers(), port); }

void int18h(Regs& r) {
  Machine& m = Machine::get();
  switch (hi(r.ax)) {
    case 0x04:  // key-state sense of group AL
      m.drain_key_events();
      r.ax = word(m.keyboard().sense(lo(r.ax)), lo(r.ax));
      break;
    case 0x14: {  // font pattern of DX into the buffer
      if (r.ptr) m.font().read(r.dx, static_cast<uint8_t*>(r.ptr));
      break;
    }
    case 0x40:
      m.screen().registers().display_on = 1;
      break;
    case 0x41:
      m.screen().registers().display_on = 0;
      break;
    case 0x42:
      m.screen().registers().display_area = hi(r.cx);
      break;
    default:
      break;
  }
}

void int33h(Regs& r) {
  Machine& m = Machine::get();
  switch (r.ax) {
    case 0x00: {  // reset: is there a mouse
      bool present = m.backend().open_pointer();
      m.mouse().shown = false;
      r.ax = present ? 0xFFFF : 0;
      r.bx = present ? 2 : 0;  // buttons
      break;
    }
    case 0x01:
      // A tool starts: what the buttons did while nothing polled is over.
      m.mouse().collapse(m.events());
      m.mouse().shown = true;
      break;
    case 0x02:
      m.mouse().shown = false;
      break;
    case 0x03: {  // position and buttons
      // Between two polls no tool is drawing: an end asked for by a signal
      // is taken here.
      end_if_signalled();
      m.backend().before_poll();
      m.drain_key_events();
      int x = 0, y = 0;
      bool left = false, right = false;
      m.mouse().poll(m.events(), x, y, left, right);
      m.offer_step_keys(InputBoundary::mouse_poll, left || right);
      r.ax = left ? 0xFFFF : 0;
      r.bx = right ? 0xFFFF : 0;
      r.cx = static_cast<uint16_t>(x);
      r.dx = static_cast<uint16_t>(y);
      break;
    }
    case 0x09:  // graphics cursor: hot spot and 64-byte pattern
      if (r.ptr) {
        m.mouse().set_shape(static_cast<int16_t>(r.bx), static_cast<int16_t>(r.cx),
                          static_cast<const uint8_t*>(r.ptr));
      }
      break;
    case 0x10:
      m.mouse().set_range_x(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      break;
    case 0x11:
      m.mouse().set_range_y(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      break;
    case 0x12:
      if (r.bx <= 2) m.mouse().colour = r.bx;
      break;
    default:
      break;
  }
}

}  // namespace pc98
