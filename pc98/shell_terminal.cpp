// The shell's terminal: libvterm's screen shown on the text screen.
#include "pc98/shell_terminal.h"


#include "pc98/console_decoder.h"
#include "pc98/ruled_pieces.h"
#include "pc98/sjis.h"
#include "pc98/vterm_calls.h"

namespace pc98 {
namespace {

std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

// Characters of the line-drawing set that Shift-JIS lacks, as the nearest
// it has: the scan lines as the horizontal line, the others as their
// full-width forms.
uint32_t nearest_in_sjis(uint32_t cp) {
  switch (cp) {
    case 0x23BA:  // ⎺ ⎻ ⎼ ⎽ scan lines 1, 3, 7, 9
    case 0x23BB:
    case 0x23BC:
    case 0x23BD: return 0x2500;  // ─
    case 0x2264:                 // ≤
    case 0x2A7D: return 0x2266;  // ⩽ as ≦
    case 0x2265:                 // ≥
    case 0x2A7E: return 0x2267;  // ⩾ as ≧
    case 0x00A3: return 0xFFE1;  // £ as ￡
    case 0x00B7: return 0x30FB;  // · as ・
    case 0x2592: return 0x25A0;  // ▒ as ■
    default: return cp;
  }
}

// libvterm's calls, once a terminal has opened the library.
const VtermCalls& vt() {
  std::string opened_already;
  return *vterm_calls(opened_already);
}

// The text colour of a terminal colour: the eight ANSI colours (and their
// bright forms) as the console maps them, any other by its nearest corner of
// the colour cube.
uint8_t colour_attr(const VTermScreen* screen, VTermColor c) {
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) return colour_bits(c.indexed.idx & 7);
  vt().vterm_screen_convert_color_to_rgb(screen, &c);
  const int ansi = (c.rgb.red >= 128 ? 1 : 0) | (c.rgb.green >= 128 ? 2 : 0) | (c.rgb.blue >= 128 ? 4 : 0);
  return colour_bits(ansi);
}

// The attribute byte of a terminal cell, as the console decoder makes it of
// the same SGR sequence: a background colour shows as reverse video in that
// colour; bold, italic and the like are not kept.
uint8_t cell_attr(const VTermScreen* screen, const VTermScreenCell& c) {
  uint8_t attr = kAttrNormal;
  if (!VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) attr = colour_attr(screen, c.fg);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) attr = static_cast<uint8_t>(colour_attr(screen, c.bg) | kAttrReverse);
  if (c.attrs.reverse) attr |= kAttrReverse;
  if (c.attrs.blink) attr |= kAttrBlink;
  if (c.attrs.underline) attr |= kAttrUnderline;
  return attr;
}

VTermKey vterm_key(KeyCode k) {
  switch (k) {
    case kKeyUp: return VTERM_KEY_UP;
    case kKeyDown: return VTERM_KEY_DOWN;
    case kKeyLeft: return VTERM_KEY_LEFT;
    case kKeyRight: return VTERM_KEY_RIGHT;
    case kKeyIns: return VTERM_KEY_INS;
    case kKeyDel: return VTERM_KEY_DEL;
    case kKeyRollUp: return VTERM_KEY_PAGEDOWN;  // ROLL UP moves the text up: the next page
    case kKeyRollDown: return VTERM_KEY_PAGEUP;
    default: return VTERM_KEY_NONE;
  }
}

// Keeps whether the cursor shows (the bool `user` points to).
int set_term_prop(VTermProp prop, VTermValue* val, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = val->boolean != 0;
  return 1;
}

}  // namespace

Cell shell_cell(uint32_t cp, int width, uint8_t attr) {
  const CellKind wide_or_single = width == 2 ? CellKind::wide_left : CellKind::single;
  if (cp == 0) {
    // Nothing written: the picture shows, unless the cell is reversed or
    // coloured (a bar of the screen's colour, as a status line).
    return (attr & kAttrReverse) ? Cell{CellKind::single, ' ', attr} : Cell{CellKind::empty, 0, attr};
  }
  if (cp < 0x20 || cp == 0x7F) return Cell{CellKind::single, ' ', attr};
  if (cp < 0x80) return Cell{CellKind::single, static_cast<uint16_t>(cp), attr};
  cp = nearest_in_sjis(cp);
  if (cp >= 0x2500 && cp < 0x2500 + kRuledPieceCount) {
    // The box-drawing characters are the NEC pieces, in the same order.
    return Cell{wide_or_single, ruled_piece_code(static_cast<int>(cp - 0x2500), width == 2), attr};
  }
  const std::string sjis = utf8_to_sjis(utf8_of(cp));
  if (sjis.size() == 1 && sjis[0] != '?') {
    // A half-width katakana; one column even where the terminal gave two.
    return Cell{CellKind::single, static_cast<uint8_t>(sjis[0]), attr};
  }
  if (sjis.size() == 2) {
    // A two-byte character in one column (Greek, Cyrillic, most symbols)
    // is drawn squeezed into it.
    const uint16_t code = static_cast<uint16_t>((static_cast<uint8_t>(sjis[0]) << 8) | static_cast<uint8_t>(sjis[1]));
    return Cell{wide_or_single, code, attr};
  }
  return Cell{wide_or_single, kReplacementCode, attr};
}

ShellTerminal::ShellTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  if (vterm_calls(error_) == nullptr) return;
  vt_ = vt().vterm_new(rows, cols);
  vt().vterm_set_utf8(vt_, 1);
  vt().vterm_output_set_callback(vt_, &ShellTerminal::output, this);
  screen_ = vt().vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = set_term_prop;
    return c;
  }();
  vt().vterm_screen_set_callbacks(screen_, &callbacks, &cursor_visible_);
  vt().vterm_screen_enable_altscreen(screen_, 1);
  vt().vterm_screen_reset(screen_, 1);
}

ShellTerminal::~ShellTerminal() {
  if (vt_ != nullptr) vt().vterm_free(vt_);
}

void ShellTerminal::output(const char* s, size_t len, void* self) {
  static_cast<ShellTerminal*>(self)->input_.append(s, len);
}

void ShellTerminal::feed(const char* data, size_t n) {
  if (vt_ != nullptr) vt().vterm_input_write(vt_, data, n);
}

void ShellTerminal::show(TextScreen& text) const {
  if (vt_ == nullptr) return;
  const int rows = rows_ < kTextRows ? rows_ : kTextRows;
  const int cols = cols_ < kTextCols ? cols_ : kTextCols;
  VTermScreenCell c;
  for (int row = 0; row < rows; ++row) {
    auto& r = text.cells[row];
    for (int col = 0; col < cols; ++col) {
      vt().vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
      const bool wide = c.width == 2 && col + 1 < cols;
      const uint32_t cp = c.chars[0] == static_cast<uint32_t>(-1) ? 0 : c.chars[0];
      const Cell cell = shell_cell(cp, wide ? 2 : 1, cell_attr(screen_, c));
      r[col] = cell;
      if (wide && cell.kind == CellKind::wide_left) {
        r[++col] = Cell{CellKind::wide_right, cell.code, cell.attr};
      } else if (wide) {
        r[++col] = Cell{cell.kind == CellKind::empty ? CellKind::empty : CellKind::single, ' ', cell.attr};
      }
    }
  }
  VTermPos pos;
  vt().vterm_state_get_cursorpos(vt().vterm_obtain_state(vt_), &pos);
  text.cursor_row = pos.row + 1 < 1 ? 1 : pos.row + 1 > kTextRows ? kTextRows : pos.row + 1;
  text.cursor_col = pos.col + 1 < 1 ? 1 : pos.col + 1 > kTextCols ? kTextCols : pos.col + 1;
  text.cursor_visible = cursor_visible_;
}

void ShellTerminal::key_byte(uint8_t b) {
  if (lead_ >= 0) {
    const uint16_t code = static_cast<uint16_t>((lead_ << 8) | b);
    lead_ = -1;
    input_ += sjis_char_to_utf8(code);
    return;
  }
  if (sjis_is_lead(b)) {
    lead_ = b;
    return;
  }
  if (b < 0x80) {
    input_.push_back(static_cast<char>(b));
    return;
  }
  input_ += sjis_char_to_utf8(b);  // half-width katakana
}

bool ShellTerminal::key_down(KeyCode k, bool ctrl) {
  if (ctrl) {
    for (uint8_t letter = 'a'; letter <= 'z'; ++letter) {
      if (key_for_char(letter) != k) continue;
      input_.push_back(static_cast<char>(letter & 0x1F));
      return true;
    }
  }
  const VTermKey key = vterm_key(k);
  if (key == VTERM_KEY_NONE || vt_ == nullptr) return false;
  vt().vterm_keyboard_key(vt_, key, ctrl ? VTERM_MOD_CTRL : VTERM_MOD_NONE);
  return true;
}

std::string ShellTerminal::take_input() {
  std::string out;
  out.swap(input_);
  return out;
}

}  // namespace pc98
