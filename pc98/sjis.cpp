// Shift-JIS conversions. The ordinary characters go through glibc's iconv
// with the CP932 table (in a C library that has no such table, such as the
// web page's, its plain Shift_JIS one); the NEC ruled-line pieces, which no such table
// knows, come from our own small table.
#include "pc98/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "pc98/ruled_pieces.h"

namespace pc98 {
namespace {

constexpr const char* kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// One iconv handle per direction and thread, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from, const char* plain_to, const char* plain_from)
      : cd_(iconv_open(to, from)) {
    if (!ok()) cd_ = iconv_open(plain_to, plain_from);
  }
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts exactly the given bytes; false when any of them has no
  // conversion or the input is cut short.
  bool convert(const char* in, size_t n, std::string& out) {
    if (!ok()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial state
    char buf[16];
    char* src = const_cast<char*>(in);
    size_t left = n;
    char* dst = buf;
    size_t room = sizeof buf;
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return false;
    out.assign(buf, static_cast<size_t>(dst - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

// One converter each per thread, never destroyed: the text screen is still
// written out in UTF-8 by the handlers that run at exit, after thread-local
// and static objects may already be gone.
Converter& from_sjis() {
  thread_local Converter* c = new Converter("UTF-8", "CP932", "UTF-8", "SHIFT_JIS");
  return *c;
}

Converter& to_sjis() {
  thread_local Converter* c = new Converter("CP932", "UTF-8", "SHIFT_JIS", "UTF-8");
  return *c;
}

// UTF-8 of a half-width katakana byte 0xA1..0xDF: U+FF61..U+FF9F.
std::string half_width_kana(uint8_t b) {
  unsigned cp = 0xFF61u + (b - 0xA1u);
  std::string s;
  s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
  s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
  s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  return s;
}

// UTF-8 of one character, or false when the code is no character.
bool char_to_utf8(uint16_t code, std::string& out) {
  if (code < 0x80) {
    out.assign(1, static_cast<char>(code));
    return true;
  }
  if (code < 0x100) {
    if (code >= 0xA1 && code <= 0xDF) {
      out = half_width_kana(static_cast<uint8_t>(code));
      return true;
    }
    return false;
  }
  uint8_t lead = static_cast<uint8_t>(code >> 8), trail = static_cast<uint8_t>(code);
  if (!sjis_is_lead(lead) || !sjis_is_trail(trail)) return false;
  if (const char* piece = ruled_piece_utf8(code)) {
    out = piece;
    return true;
  }
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  return from_sjis().convert(bytes, 2, out);
}

}  // namespace

const char* ruled_piece_utf8(uint16_t code) {
  // The pieces the program's own frames are drawn with read as the light
  // lines of those frames.
  switch (code) {
    case 0x8644: return "\xE2\x94\x80";  // ─ one column
    case 0x86A3: return "\xE2\x94\x80";  // ─ two columns
    case 0x86A5: return "\xE2\x94\x82";  // │
    case 0x86B1: return "\xE2\x94\x8C";  // ┌
    case 0x86B5: return "\xE2\x94\x90";  // ┐
    case 0x86B9: return "\xE2\x94\x94";  // └
    case 0x86BD: return "\xE2\x94\x98";  // ┘
    default: break;
  }
  // The others as the box-drawing character of their place in the row:
  // piece i is U+2500 + i.
  struct Pieces {
    char utf8[kRuledPieceCount][4];
  };
  static const Pieces pieces = [] {
    Pieces t{};
    for (int i = 0; i < kRuledPieceCount; ++i) {
      const unsigned cp = 0x2500u + static_cast<unsigned>(i);
      t.utf8[i][0] = static_cast<char>(0xE0 | (cp >> 12));
      t.utf8[i][1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      t.utf8[i][2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return t;
  }();
  const int index = ruled_piece_index(code);
  return index < 0 ? nullptr : pieces.utf8[index];
}

int ruled_piece_index(uint16_t code) {
  const uint16_t jis = sjis_to_jis_code(code);
  if ((code >> 8) != 0x86 || !sjis_is_trail(static_cast<uint8_t>(code))) return -1;
  if (jis >= kRuledHalfFirstJis && jis < kRuledHalfFirstJis + kRuledPieceCount) return jis - kRuledHalfFirstJis;
  if (jis >= kRuledFullFirstJis && jis < kRuledFullFirstJis + kRuledPieceCount) return jis - kRuledFullFirstJis;
  return -1;
}

uint16_t ruled_piece_code(int index, bool full_width) {
  if (index < 0 || index >= kRuledPieceCount) return 0;
  const unsigned jis = (full_width ? kRuledFullFirstJis : kRuledHalfFirstJis) + static_cast<unsigned>(index);
  const unsigned row = jis >> 8, cell = jis & 0xFF;
  const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
  const unsigned trail = (row & 1) ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
  return static_cast<uint16_t>((lead << 8) | trail);
}

int utf8_length(uint8_t b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

std::string sjis_char_to_utf8(uint16_t code) {
  std::string out;
  if (!char_to_utf8(code, out)) return kReplacementUtf8;
  return out;
}

std::string sjis_to_utf8(const std::string& sjis) {
  std::string out, ch;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    uint16_t code = b;
    if (sjis_is_lead(b) && i + 1 < sjis.size() && sjis_is_trail(static_cast<uint8_t>(sjis[i + 1]))) {
      code = static_cast<uint16_t>((b << 8) | static_cast<uint8_t>(sjis[i + 1]));
      ++i;
    }
    out += char_to_utf8(code, ch) ? ch : kReplacementUtf8;
  }
  return out;
}

std::string utf8_to_sjis(const std::string& utf8) {
  std::string out, ch;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint8_t b = static_cast<uint8_t>(utf8[i]);
    int n = utf8_length(b);
    if (n == 1) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    bool whole = n > 0 && i + n <= utf8.size();
    for (int k = 1; whole && k < n; ++k) {
      whole = (static_cast<uint8_t>(utf8[i + k]) & 0xC0) == 0x80;
    }
    if (!whole) {  // a stray byte: one "?" for it, and go on with the next
      out.push_back('?');
      ++i;
      continue;
    }
    out += to_sjis().convert(utf8.data() + i, static_cast<size_t>(n), ch) ? ch : "?";
    i += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace pc98
