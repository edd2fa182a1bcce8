// The sprite data reader's two passes over any bytes, checked against a
// plain reading of the same rules done on the whole text at once:
// - the file is cut into lines at LF; a CR just before the LF goes with it;
// - a line of more than 644 characters is read as pieces of 644 (a line
//   end right after a full piece adds no empty piece; a last line without a
//   line end is cut as it stands);
// - a piece whose first character after blanks is a backslash is skipped;
// - every other piece is a row: its dots are the B and . before its first |;
// - measuring gives the widest row and the number of rows, stopping (1) as
//   soon as either is past 639 x 399;
// - drawing from (x, y) sets colour 15 for each B, moving one dot for B and
//   for ., and ends at the screen's right edge and bottom.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/machine.h"
#include "pc98/screen_file/vram.h"
#include "sprite/reader_measure_screen.h"

namespace {

std::vector<std::string> reference_pieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    const bool ended = nl != std::string::npos;
    pos = ended ? nl + 1 : text.size();
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      pieces.push_back("");
      continue;
    }
    for (size_t at = 0; at < line.size(); at += kPieceChars) pieces.push_back(line.substr(at, kPieceChars));
  }
  return pieces;
}

bool skipped(const std::string& piece) {
  const size_t first = piece.find_first_not_of(' ');
  return first != std::string::npos && piece[first] == '\\';
}

int dots_of(const std::string& piece) {
  int dots = 0;
  for (char c : piece.substr(0, piece.find('|'))) dots += c == 'B' || c == '.';
  return dots;
}

void fail(const char* what) {
  std::fprintf(stderr, "sprite reader differs from the reference: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc98::BootOptions options;
  options.screen_path = "-";
  options.use_script_text = true;
  options.throw_when_used_up = true;
  options.hook_stdio = false;
  pc98::Machine::boot(options);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first four bytes place the picture; the rest is the file.
  if (size < 4) return 0;
  const int x = (data[0] | data[1] << 8) % 700;
  const int y = (data[2] | data[3] << 8) % 450;
  const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

  // The reference.
  int want_w = 0, want_h = 0;
  Measure want_result = Measure::fits;
  std::vector<uint8_t> want_plane(pc98::kPlaneBytes, 0);
  {
    int row = y;
    bool drawing = row < 400;
    for (const std::string& piece : reference_pieces(text)) {
      if (skipped(piece)) continue;
      if (want_result == Measure::fits) {
        want_w = std::max(want_w, dots_of(piece));
        ++want_h;
        if (want_w > kSpriteMaxWidth || want_h > kSpriteMaxHeight) want_result = Measure::too_large;
      }
      if (drawing) {
        int col = x;
        for (size_t i = 0; i < piece.size() && piece[i] != '|' && col < 640; ++i) {
          if (piece[i] == 'B') {
            want_plane[static_cast<size_t>(row) * 80 + static_cast<size_t>(col / 8)] |= static_cast<uint8_t>(0x80 >> (col % 8));
            ++col;
          } else if (piece[i] == '.') {
            ++col;
          }
        }
        drawing = ++row < 400;
      }
    }
  }

  // The reader.
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (f == nullptr) f = std::fopen("/dev/null", "r");  // an empty file
  int w = -1, h = -1;
  const Measure result = measure_sprite(f, &w, &h);
  if (result != want_result) fail("the measuring result");
  if (w != want_w || h != want_h) fail("the measured size");
  std::rewind(f);
  uint8_t* planes = pc98::Machine::get().screen().planes();
  std::memset(planes, 0, pc98::kPlanesBytes);
  draw_sprite(f, static_cast<int16_t>(x), static_cast<int16_t>(y));
  std::fclose(f);
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    if (std::memcmp(planes + static_cast<size_t>(k) * pc98::kPlaneBytes, want_plane.data(), pc98::kPlaneBytes) != 0) {
      fail("the drawn dots");
    }
  }
  return 0;
}
