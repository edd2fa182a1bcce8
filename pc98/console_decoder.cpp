// The console's byte decoder: characters onto the text screen, control bytes
// and escape sequences carried out.
#include "pc98/console_decoder.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc98/sjis.h"

namespace pc98 {
namespace {

// Read each time: unknown sequences are rare.
bool debug_enabled() {
  const char* v = std::getenv("PC98_DEBUG");
  return v && *v && std::string(v) != "0";
}

void report_unknown(const std::string& seq) {
  if (!debug_enabled()) return;
  std::string shown;
  for (unsigned char c : seq) {
    if (c >= 0x20 && c < 0x7F) {
      shown.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      shown += buf;
    }
  }
  std::fprintf(stderr, "pc98: console sequence ignored: ESC%s\n", shown.c_str());
}

// Numeric parameters of a control sequence body such as "5;7;31"; an empty
// field is -1 (the default).
std::vector<int> parameters(const std::string& body) {
  std::vector<int> out;
  int value = -1;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (value < 0) value = 0;
      if (value < 10000) value = value * 10 + (c - '0');
    } else if (c == ';') {
      out.push_back(value);
      value = -1;
    }
  }
  out.push_back(value);
  return out;
}

int param(const std::vector<int>& p, size_t i, int dflt) {
  return i < p.size() && p[i] >= 0 ? p[i] : dflt;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

uint8_t colour_bits(int ansi) {
  return static_cast<uint8_t>(((ansi & 1) << 1) | ((ansi & 2) << 1) | ((ansi & 4) >> 2));
}

int ruled_piece_width(uint16_t sjis) {
  if (ruled_piece_index(sjis) < 0) return 0;
  return sjis < 0x86A2 ? 1 : 2;  // the half-width row comes first
}

void ConsoleDecoder::reset() {
  attr_ = kAttrNormal;
  lead_ = -1;
  parser_.reset();
  wrap_pending_ = false;
}

void ConsoleDecoder::write(const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) put_byte(static_cast<uint8_t>(data[i]));
}

void ConsoleDecoder::put_byte(uint8_t b) {
  EscapeEvent e;
  if (!parser_.put(b, e)) return;
  if (lead_ >= 0) {
    const uint16_t code = static_cast<uint16_t>((lead_ << 8) | e.byte);
    lead_ = -1;
    if (e.kind == EscapeEvent::Kind::print && sjis_is_trail(e.byte)) {
      int w = ruled_piece_width(code);
      if (w == 1) {
        put_char(CellKind::single, code, 1);
      } else if (w == 2) {
        put_char(CellKind::wide_left, code, 2);
      } else {
        bool known = sjis_char_to_utf8(code) != "\xEF\xBF\xBD";
        put_char(CellKind::wide_left, known ? code : kReplacementCode, 2);
      }
      return;
    }
    // A lead byte without its trail byte: one column of replacement, and
    // the byte that broke the pair is taken on its own.
    put_char(CellKind::single, kReplacementCode, 1);
  }

  switch (e.kind) {
    case EscapeEvent::Kind::start:
    case EscapeEvent::Kind::osc:  // a shell's window title: nothing of it is kept
      return;
    case EscapeEvent::Kind::abandoned:
      report_unknown(*e.seq);
      return;
    case EscapeEvent::Kind::csi:
    case EscapeEvent::Kind::esc:
      if (e.cut) {
        report_unknown(*e.seq);
      } else {
        dispatch_sequence(*e.seq);
      }
      return;
    case EscapeEvent::Kind::control:
      put_control(b);
      return;
    case EscapeEvent::Kind::print:
      break;
  }
  if (sjis_is_lead(b)) {
    lead_ = b;
    return;
  }
  if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
    put_char(CellKind::single, b, 1);
  } else {
    put_char(CellKind::single, kReplacementCode, 1);  // 0x80, 0xA0, 0xFD..0xFF
  }
}

void ConsoleDecoder::put_control(uint8_t b) {
  switch (b) {
    case '\r':
      screen_.cursor_col = 1;
      wrap_pending_ = false;
      break;
    case '\n':
      line_feed();
      break;
    case '\b':
      if (wrap_pending_) {
        wrap_pending_ = false;  // the cursor stays on the last column
      } else if (screen_.cursor_col > 1) {
        --screen_.cursor_col;
      }
      break;
    case '\t': {
      int next = ((screen_.cursor_col - 1) / 8 + 1) * 8 + 1;
      screen_.cursor_col = next > kTextCols ? kTextCols : next;
      wrap_pending_ = false;
      break;
    }
    default:
      break;  // BEL and the other controls show nothing
  }
}

void ConsoleDecoder::line_feed() {
  wrap_pending_ = false;
  if (screen_.cursor_row < kTextRows) {
    ++screen_.cursor_row;
  } else {
    screen_.scroll_up();
  }
}

void ConsoleDecoder::put_char(CellKind kind, uint16_t code, int width) {
  TextScreen& s = screen_;
  if (wrap_pending_) {
    wrap_pending_ = false;
    s.cursor_col = 1;
    line_feed();
  }
  if (width == 2 && s.cursor_col == kTextCols) {
    // No room for both halves in the last column: the character goes to the
    // start of the next row.
    s.cursor_col = 1;
    line_feed();
  }
  int col = s.cursor_col, row = s.cursor_row;
  auto& r = s.cells[row - 1];
  // Overwriting one half of a two-column character blanks its other half.
  if (r[col - 1].kind == CellKind::wide_right && col > 1) {
    r[col - 2].kind = CellKind::single;
    r[col - 2].code = ' ';
  }
  int last = col + width - 1;
  if (r[last - 1].kind == CellKind::wide_left && last < kTextCols) {
    r[last].kind = CellKind::single;
    r[last].code = ' ';
  }
  if (width == 1) {
    r[col - 1] = Cell{kind, code, attr_};
  } else {
    r[col - 1] = Cell{CellKind::wide_left, code, attr_};
    r[col] = Cell{CellKind::wide_right, code, attr_};
  }
  if (last >= kTextCols) {
    s.cursor_col = kTextCols;
    wrap_pending_ = true;
  } else {
    s.cursor_col = last + 1;
  }
}

void ConsoleDecoder::dispatch_sequence(const std::string& q) {
  TextScreen& s = screen_;
  // Sequences that move the cursor or erase end a pending wrap; attributes,
  // switches and the ones ignored leave it, so that the character after
  // them still goes to the next row.
  const bool pending = wrap_pending_;
  wrap_pending_ = false;
  auto keep_wrap = [&] { wrap_pending_ = pending; };
  // ESC 7 and ESC [ s keep the cursor's place (and a pending wrap); ESC 8
  // and ESC [ u go back to it.
  auto save_cursor = [&] {
    saved_col_ = s.cursor_col;
    saved_row_ = s.cursor_row;
    keep_wrap();
  };
  auto restore_cursor = [&] {
    s.cursor_col = saved_col_;
    s.cursor_row = saved_row_;
  };

  if (q[0] != '[') {
    switch (q[0]) {
      case '*':  // clear the screen, cursor home
        s.clear();
        return;
      case '7':
        save_cursor();
        return;
      case '8':
        restore_cursor();
        return;
      case 'D':
        line_feed();
        return;
      case 'E':
        s.cursor_col = 1;
        line_feed();
        return;
      case 'M':
        if (s.cursor_row > 1) --s.cursor_row;
        return;
      default:
        report_unknown(q);
        keep_wrap();
        return;
    }
  }

  char final = q.back();
  std::string body = q.substr(1, q.size() - 2);
  char priv = !body.empty() && (body[0] == '>' || body[0] == '?' || body[0] == '=' || body[0] == '<') ? body[0] : 0;
  std::vector<int> p = parameters(priv ? body.substr(1) : body);

  if (priv) {
    keep_wrap();
    if (final != 'h' && final != 'l') {
      report_unknown(q);
      return;
    }
    bool set = final == 'h';
    int mode = param(p, 0, -1);
    if (priv == '>' && mode == 1) {
      s.fkey_line_visible = !set;
    } else if (priv == '>' && mode == 5) {
      s.cursor_visible = !set;
    } else if (priv == '?' && mode == 25) {
      s.cursor_visible = set;
    } else {
      report_unknown(q);
      return;
    }
    return;
  }

  switch (final) {
    case 'H':
    case 'f':
      s.cursor_row = clamp(param(p, 0, 1), 1, kTextRows);
      s.cursor_col = clamp(param(p, 1, 1), 1, kTextCols);
      return;
    case 'A':
      s.cursor_row = clamp(s.cursor_row - param(p, 0, 1), 1, kTextRows);
      return;
    case 'B':
      s.cursor_row = clamp(s.cursor_row + param(p, 0, 1), 1, kTextRows);
      return;
    case 'C':
      s.cursor_col = clamp(s.cursor_col + param(p, 0, 1), 1, kTextCols);
      return;
    case 'D':
      s.cursor_col = clamp(s.cursor_col - param(p, 0, 1), 1, kTextCols);
      return;
    case 'G':
      s.cursor_col = clamp(param(p, 0, 1), 1, kTextCols);
      return;
    case 'd':
      s.cursor_row = clamp(param(p, 0, 1), 1, kTextRows);
      return;
    case 's':
      save_cursor();
      return;
    case 'u':
      restore_cursor();
      return;
    case 'J':
      switch (param(p, 0, 0)) {
        case 0:
          s.clear_row(s.cursor_row, s.cursor_col, kTextCols);
          for (int r = s.cursor_row + 1; r <= kTextRows; ++r) s.clear_row(r);
          return;
        case 1:
          for (int r = 1; r < s.cursor_row; ++r) s.clear_row(r);
          s.clear_row(s.cursor_row, 1, s.cursor_col);
          return;
        case 2:
          s.clear();  // and the cursor goes home, as this console does
          return;
        default:
          report_unknown(q);
          keep_wrap();
          return;
      }
    case 'K':
      switch (param(p, 0, 0)) {
        case 0: s.clear_row(s.cursor_row, s.cursor_col, kTextCols); return;
        case 1: s.clear_row(s.cursor_row, 1, s.cursor_col); return;
        case 2: s.clear_row(s.cursor_row); return;
        default: report_unknown(q); keep_wrap(); return;
      }
    case 'm':
      keep_wrap();
      // Every attribute sequence sets the whole attribute: what it does not
      // name (blink, reverse, colour) goes back to normal.
      attr_ = kAttrNormal;
      for (int v : p) {
        if (v <= 0) {
          attr_ = kAttrNormal;
        } else if (v == 4) {
          attr_ |= kAttrUnderline;
        } else if (v == 5) {
          attr_ |= kAttrBlink;
        } else if (v == 7) {
          attr_ |= kAttrReverse;
        } else if (v >= 30 && v <= 37) {
          attr_ = static_cast<uint8_t>((attr_ & ~kAttrColourMask) | colour_bits(v - 30));
        } else if (v >= 40 && v <= 47) {
          // A background colour is shown as reverse video in that colour.
          attr_ = static_cast<uint8_t>((attr_ & ~kAttrColourMask) | colour_bits(v - 40) | kAttrReverse);
        }
        // Other attributes (bold, and the like) are not kept.
      }
      return;
    default:
      report_unknown(q);
      keep_wrap();
      return;
  }
}

}  // namespace pc98
