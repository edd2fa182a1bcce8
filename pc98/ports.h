// The display's I/O ports as the video registers of the screen file keep
// them: 0x6A mode, 0xA8 palette number, 0xAA green, 0xAC red, 0xAE blue.
#pragma once

#include <cstdint>

#include "pc98/screen_file/vram.h"

namespace pc98 {

// A write to a display port. Ports the display does not have are ignored.
void apply_port_write(VideoRegisters& regs, uint16_t port, uint8_t value);
// A read of a display port; 0xFF from ports the display does not have.
uint8_t read_port(const VideoRegisters& regs, uint16_t port);

}  // namespace pc98
