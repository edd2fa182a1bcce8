// Characters and names to PC-9801 key codes.
#include "pc98/keycodes.h"

#include <cctype>
#include <strings.h>

namespace pc98 {

// Characters that share a key give the same code, so the result does not tell whether Shift is
// needed: both '1' and '!' give kKey1.
KeyCode key_for_char(uint8_t ch) {
  // Letter codes follow the keyboard rows, not the alphabet (kKeyA is 0x1D, kKeyB 0x2D), so a
  // letter must index this table, which has to stay in alphabetical order.
  static const KeyCode letters[26] = {
      kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF, kKeyG, kKeyH, kKeyI, kKeyJ, kKeyK, kKeyL, kKeyM,
      kKeyN, kKeyO, kKeyP, kKeyQ, kKeyR, kKeyS, kKeyT, kKeyU, kKeyV, kKeyW, kKeyX, kKeyY, kKeyZ,
  };
  if (ch >= 'a' && ch <= 'z') return letters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return letters[ch - 'A'];
  // Codes kKey1 to kKey9 are consecutive, so '7' gives 0x01 + 6 = 0x07; '0' comes after '9' on the
  // keyboard and needs its own case.
  if (ch >= '1' && ch <= '9') return static_cast<KeyCode>(kKey1 + (ch - '1'));
  switch (ch) {
    case '0': return kKey0;
    // The shifted characters of the digit row, on the JIS layout.
    case '!': return kKey1;
    case '"': return kKey2;
    case '#': return kKey3;
    case '$': return kKey4;
    case '%': return kKey5;
    case '&': return kKey6;
    case '\'': return kKey7;
    case '(': return kKey8;
    case ')': return kKey9;
    case '-': case '=': return kKeyMinus;
    case '^': case '`': return kKeyCaret;
    case '\\': case '|': return kKeyYen;
    case '@': case '~': return kKeyAt;
    case '[': case '{': return kKeyLBracket;
    case ';': case '+': return kKeySemicolon;
    case ':': case '*': return kKeyColon;
    case ']': case '}': return kKeyRBracket;
    case ',': case '<': return kKeyComma;
    case '.': case '>': return kKeyPeriod;
    case '/': case '?': return kKeySlash;
    case '_': return kKeyUnderscore;
    case ' ': return kKeySpace;
    case '\r': case '\n': return kKeyReturn;
    case '\b': return kKeyBs;
    case '\t': return kKeyTab;
    case 0x1B: return kKeyEsc;
    // Zero cannot mean "no key" here, because it is the code of kKeyEsc.
    default: return kKeyNone;
  }
}

KeyCode key_by_name(const std::string& name) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // Punctuation is refused even where key_for_char knows it: ";" gives kKeyNone. The unsigned
    // char above keeps bytes from 0x80 up valid for isalnum.
    if (std::isalnum(c)) return key_for_char(c);
    return kKeyNone;
  }
  static const struct { const char* name; KeyCode code; } names[] = {
      {"ESC", kKeyEsc},     {"ENTER", kKeyReturn}, {"RETURN", kKeyReturn}, {"BS", kKeyBs},
      {"TAB", kKeyTab},     {"SPACE", kKeySpace},  {"SHIFT", kKeyShift},   {"CTRL", kKeyCtrl},
      {"UP", kKeyUp},       {"DOWN", kKeyDown},    {"LEFT", kKeyLeft},     {"RIGHT", kKeyRight},
      {"CAPS", kKeyCaps},   {"KANA", kKeyKana},    {"GRPH", kKeyGrph},     {"INS", kKeyIns},
      {"DEL", kKeyDel},     {"XFER", kKeyXfer},    {"ROLLUP", kKeyRollUp}, {"ROLLDOWN", kKeyRollDown},
  };
  for (const auto& n : names) {
    // The whole name must match, in either case: "esc" is found, "es" is not, and an empty name
    // falls through to kKeyNone.
    if (strcasecmp(name.c_str(), n.name) == 0) return n.code;
  }
  return kKeyNone;
}

}  // namespace pc98
