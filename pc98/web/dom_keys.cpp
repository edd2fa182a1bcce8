/*
 * Answers two separate questions about one browser key event: which machine key sits at that
 * place, and which control byte the key's meaning stands for. A press can yield both, as Enter
 * does.
 */
#include "pc98/web/dom_keys.h"

#include <cstring>
#include <string_view>

namespace pc98 {
namespace {

struct Named {
  const char* name;
  KeyCode code;
};

// Digit0 is listed because the arithmetic in key_for_dom_code covers 1 to 9 only. Left and right
// modifiers share one code, so the machine can't tell them apart.
constexpr Named kKeys[] = {
    {"Escape", kKeyEsc},          {"Digit0", kKey0},           {"Minus", kKeyMinus},
    {"Equal", kKeyCaret},         {"IntlYen", kKeyYen},        {"Backspace", kKeyBs},
    {"Tab", kKeyTab},             {"BracketLeft", kKeyAt},     {"BracketRight", kKeyLBracket},
    {"Enter", kKeyReturn},        {"NumpadEnter", kKeyReturn}, {"Semicolon", kKeySemicolon},
    {"Quote", kKeyColon},         {"Backslash", kKeyRBracket}, {"IntlHash", kKeyRBracket},
    {"Comma", kKeyComma},         {"Period", kKeyPeriod},      {"Slash", kKeySlash},
    {"IntlRo", kKeyUnderscore},   {"Space", kKeySpace},        {"Convert", kKeyXfer},
    {"PageDown", kKeyRollUp},     {"PageUp", kKeyRollDown},    {"Insert", kKeyIns},
    {"Delete", kKeyDel},          {"ArrowUp", kKeyUp},         {"ArrowLeft", kKeyLeft},
    {"ArrowRight", kKeyRight},    {"ArrowDown", kKeyDown},     {"ShiftLeft", kKeyShift},
    {"ShiftRight", kKeyShift},    {"CapsLock", kKeyCaps},      {"KanaMode", kKeyKana},
    {"AltLeft", kKeyGrph},        {"AltRight", kKeyGrph},      {"ControlLeft", kKeyCtrl},
    {"ControlRight", kKeyCtrl},
};

}  // namespace

KeyCode key_for_dom_code(const char* code) {
  const std::string_view c = code;
  // Relies on kKey1 to kKey9 being consecutive: "Digit7" gives kKey1 + 6. The length test comes
  // first so that c[5] exists.
  if (c.size() == 6 && c.starts_with("Digit") && c[5] >= '1' && c[5] <= '9')
    return static_cast<KeyCode>(kKey1 + (c[5] - '1'));
  if (c.size() == 4 && c.starts_with("Key") && c[3] >= 'A' && c[3] <= 'Z') return key_for_char(static_cast<uint8_t>(c[3]));
  for (const Named& k : kKeys)
    if (c == k.name) return k.code;
  return kKeyNone;
}

// Goes by meaning, not place, so the keypad's Enter gives 0x0D too.
int control_byte_for_dom_key(const char* key) {
  if (std::strcmp(key, "Enter") == 0) return 0x0D;
  if (std::strcmp(key, "Escape") == 0) return 0x1B;
  if (std::strcmp(key, "Backspace") == 0) return 0x08;
  if (std::strcmp(key, "Tab") == 0) return 0x09;
  return -1;
}

}  // namespace pc98
