// The console stream for a real terminal: UTF-8 text of the same column
// widths as on the text screen, and xterm sequences.
#include "pc98/terminal_out.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "pc98/console_decoder.h"
#include "pc98/sjis.h"

namespace pc98 {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// First code point of a UTF-8 string.
uint32_t first_code_point(const std::string& s) {
  if (s.empty()) return 0;
  auto b = [&](size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) & 0x3Fu : 0u; };
  uint8_t c = static_cast<uint8_t>(s[0]);
  if (c < 0x80) return c;
  if (c < 0xE0) return ((c & 0x1Fu) << 6) | b(1);
  if (c < 0xF0) return ((c & 0x0Fu) << 12) | (b(1) << 6) | b(2);
  return ((c & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
}

// A two-byte character takes two columns on the text screen. Terminals show
// the kana, the kanji and the full-width forms in two columns as well, but
// Greek, Cyrillic and most symbols in one: those get a space after them.
bool terminal_shows_wide(uint32_t cp) {
  return cp >= 0x2E80 && cp != 0xFFFD && !(cp >= 0xFF61 && cp <= 0xFFDC);
}

// Two-column ruled-line pieces: the box character and what fills the second
// column, a line where the frame goes on to the right.
std::string ruled_piece(uint16_t code) {
  std::string box = sjis_char_to_utf8(code);
  switch (code) {
    case 0x86A3:
    case 0x86B1:
    case 0x86B9: return box + "\xE2\x94\x80";  // ─
    default: return box + " ";
  }
}

std::string two_byte_char(uint16_t code) {
  if (ruled_piece_width(code) == 2) return ruled_piece(code);
  if (ruled_piece_width(code) == 1) return sjis_char_to_utf8(code);
  std::string utf8 = sjis_char_to_utf8(code);
  if (!terminal_shows_wide(first_code_point(utf8))) utf8 += ' ';
  return utf8;
}

// The console's private sequences in xterm's terms; others pass unchanged.
std::string sequence(const std::string& seq) {
  if (seq == "[>5h") return "\x1B[?25l";
  if (seq == "[>5l") return "\x1B[?25h";
  if (seq == "[>1h" || seq == "[>1l") return "";
  if (seq == "[2J") return "\x1B[2J\x1B[H";
  return "\x1B" + seq;
}

}  // namespace

std::string TerminalTranslator::translate(const char* data, size_t n) {
  std::string out;
  out.reserve(n + n / 2);
  for (size_t i = 0; i < n; ++i) {
    EscapeEvent e;
    if (!parser_.put(static_cast<uint8_t>(data[i]), e)) continue;
    if (lead_ >= 0) {
      const uint16_t code = static_cast<uint16_t>((lead_ << 8) | e.byte);
      lead_ = -1;
      if (e.kind == EscapeEvent::Kind::print && sjis_is_trail(e.byte)) {
        out += two_byte_char(code);
        after_cr_ = false;
        continue;
      }
      out += kReplacement;
    }
    switch (e.kind) {
      case EscapeEvent::Kind::start:
        after_cr_ = false;
        continue;
      case EscapeEvent::Kind::abandoned:
        continue;
      case EscapeEvent::Kind::osc:
        // Passed on whole (a window title), or dropped when it is too long.
        if (!e.cut) out += "\x1B" + *e.seq;
        continue;
      case EscapeEvent::Kind::csi:
      case EscapeEvent::Kind::esc:
        if (!e.cut) out += sequence(*e.seq);  // far too long: dropped
        continue;
      case EscapeEvent::Kind::control:
      case EscapeEvent::Kind::print:
        break;
    }
    const uint8_t b = e.byte;
    bool cr = false;
    if (b == '\n') {
      // A bare line feed goes down one row and keeps the column; the
      // terminal would turn "\n" into a new line, so it becomes an index.
      out += after_cr_ ? "\n" : "\x1B" "D";
    } else if (b == '\r') {
      out.push_back('\r');
      cr = true;
    } else if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else if (sjis_is_lead(b)) {
      lead_ = b;
    } else if (b >= 0xA1 && b <= 0xDF) {
      out += sjis_char_to_utf8(b);
    } else {
      out += kReplacement;
    }
    after_cr_ = cr;
  }
  return out;
}

void write_to_terminal(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace pc98
