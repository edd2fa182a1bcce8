// The bytes of a sprite data file, and putting them on disk in one piece.
#include "sprite/format/sprite_data.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "sprite/format/file_names.h"

namespace {

constexpr int kRowBytes = 80, kWidth = 640, kHeight = 400;

// The eight marks of each plane byte, leftmost dot first (forward) or last
// (backward), as the bytes of a word in memory order.
struct MarkTable {
  uint64_t forward[256], backward[256];
  MarkTable(char clear, char set) {
    for (int b = 0; b < 256; ++b) {
      char f[8], r[8];
      for (int i = 0; i < 8; ++i) {
        f[i] = (b >> (7 - i)) & 1 ? set : clear;
        r[i] = (b >> i) & 1 ? set : clear;
      }
      std::memcpy(&forward[b], f, 8);
      std::memcpy(&backward[b], r, 8);
    }
  }
};

// The eight dots x..x+7 of a row of the plane as one byte, dot x the
// highest bit; dots past the right edge are clear.
inline unsigned eight_dots(const uint8_t* row, int x) {
  const int i = x >> 3;
  const unsigned two = (static_cast<unsigned>(row[i]) << 8) | (i + 1 < kRowBytes ? row[i + 1] : 0u);
  return (two >> (8 - (x & 7))) & 0xFFu;
}

inline int dot_at(const uint8_t* plane, int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return (plane[y * kRowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
}

}  // namespace

// Rows that run along the screen's rows are written eight marks at a time
// from a table indexed by the plane byte; rows that run down its columns
// dot by dot.
std::string sprite_data_by(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           SpriteTransform transform, const uint8_t* plane, const char* size) {
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  const bool turned = transform == SpriteTransform::rotated_cw || transform == SpriteTransform::rotated_ccw;
  const int rows = turned ? width : height;
  const int cols = turned ? height : width;

  // Every transform walks the region from one corner: the dot written at
  // row r, column c is (x0 + c*cx + r*rx, y0 + c*cy + r*ry).
  int x0 = x1, y0 = y1, cx = 1, cy = 0, rx = 0, ry = 1;
  switch (transform) {
    case SpriteTransform::as_is:
    case SpriteTransform::inverted:
      break;
    case SpriteTransform::mirrored:
      x0 = x2; cx = -1;
      break;
    case SpriteTransform::flipped:
      y0 = y2; ry = -1;
      break;
    case SpriteTransform::rotated_cw:  // (x1 + r, y2 - c)
      x0 = x1; y0 = y2; cx = 0; cy = -1; rx = 1; ry = 0;
      break;
    case SpriteTransform::rotated_ccw:  // (x2 - r, y1 + c)
      x0 = x2; y0 = y1; cx = 0; cy = 1; rx = -1; ry = 0;
      break;
  }
  // Indexed by the dot's bit: no branch on the picture's contents.
  const bool inverse = transform == SpriteTransform::inverted;
  const char marks[2] = {inverse ? 'B' : '.', inverse ? '.' : 'B'};
  // Rows along the screen's rows, the region wholly on the screen: by the table.
  const bool by_bytes = cy == 0 && x1 >= 0 && x2 < kWidth && y1 >= 0 && y2 < kHeight;
  const MarkTable* table = nullptr;
  static const MarkTable kPlain('.', 'B'), kInverted('B', '.');
  if (by_bytes) table = inverse ? &kInverted : &kPlain;

  char counts[32];
  const int counts_len = std::snprintf(counts, sizeof counts, "}(%d,%d)[", rows, cols);
  const std::string header = std::string(counts, static_cast<size_t>(counts_len)) + size + "]\r\n";
  const size_t header_tail = header.size();
  const size_t macro_len = std::strlen(macro);
  const size_t line_len = static_cast<size_t>(cols) + 4;  // ":" marks "|" CR LF
  // Room for a whole word of marks past the last one of a row.
  std::string text(9 + macro_len + header_tail + rows * line_len + 12 + 8, '\0');

  char* p = text.data();
  std::memcpy(p, "\\sprite{\\", 9);
  p += 9;
  std::memcpy(p, macro, macro_len);
  p += macro_len;
  std::memcpy(p, header.data(), header_tail);
  p += header_tail;
  for (int r = 0; r < rows; ++r) {
    int x = x0 + r * rx;
    int y = y0 + r * ry;
    *p++ = ':';
    if (table != nullptr) {
      const uint8_t* row = plane + y * kRowBytes;
      // Eight marks at a time; the last word's marks past the row are
      // written over by what follows.
      if (cx > 0) {
        for (int c = 0; c < cols; c += 8) std::memcpy(p + c, &table->forward[eight_dots(row, x + c)], 8);
        p += cols;
      } else {
        int c = 0;
        for (; c + 8 <= cols; c += 8, p += 8) std::memcpy(p, &table->backward[eight_dots(row, x - c - 7)], 8);
        for (; c < cols; ++c) *p++ = marks[dot_at(plane, x - c, y)];
      }
    } else {
      for (int c = 0; c < cols; ++c) {
        *p++ = marks[dot_at(plane, x, y)];
        x += cx;
        y += cy;
      }
    }
    std::memcpy(p, "|\r\n", 3);
    p += 3;
  }
  std::memcpy(p, "\\endsprite\r\n", 12);
  text.resize(static_cast<size_t>(p + 12 - text.data()));
  return text;
}


std::string sprite_macro_name(const char* file_name) {
  const char* base = std::strrchr(file_name, '/');
  base = base ? base + 1 : file_name;
  std::vector<char> macro(std::strlen(base) + 1);
  strip_extension(macro.data(), base);
  upcase_ascii(macro.data());
  return macro.data();
}

bool sprite_transform_by_name(const char* name, SpriteTransform* transform) {
  static const struct { const char* name; SpriteTransform value; } kNames[] = {
      {"as_is", SpriteTransform::as_is},
      {"inverted", SpriteTransform::inverted},
      {"mirrored", SpriteTransform::mirrored},
      {"flipped", SpriteTransform::flipped},
      {"rotated_cw", SpriteTransform::rotated_cw},
      {"rotated_ccw", SpriteTransform::rotated_ccw},
  };
  for (const auto& entry : kNames) {
    if (std::strcmp(name, entry.name) == 0) {
      *transform = entry.value;
      return true;
    }
  }
  return false;
}

namespace {

// One length of a size: a number above 0 and a unit, the whole of `text`.
bool is_sprite_length(std::string_view text) {
  static constexpr std::string_view kUnits[] = {"pt", "bp", "mm", "cm", "in", "em", "ex", "zw",
                                                "zh", "sp", "pc", "dd", "cc", "nd", "nc", "px"};
  if (text.size() < 3) return false;
  const std::string_view unit = text.substr(text.size() - 2), number = text.substr(0, text.size() - 2);
  bool known = false;
  for (std::string_view u : kUnits) known = known || unit == u;
  bool point = false, above_zero = false;
  for (char c : number) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      above_zero = above_zero || c != '0';
    } else {
      return false;
    }
  }
  return known && above_zero;
}

}  // namespace

bool is_sprite_size(const char* text) {
  const std::string_view size = text;
  const size_t comma = size.find(',');
  return comma != std::string_view::npos && is_sprite_length(size.substr(0, comma)) &&
         is_sprite_length(size.substr(comma + 1));
}
