// PC-9801 keyboard key codes, the numbers behind the key-state sense
// (int 18h AH=04h: group g, bit n is key code 8*g + n).
#pragma once

#include <cstdint>
#include <string>

namespace pc98 {

enum KeyCode : uint8_t {
  kKeyEsc = 0x00, kKey1 = 0x01, kKey2, kKey3, kKey4, kKey5, kKey6, kKey7, kKey8, kKey9,
  kKey0 = 0x0A, kKeyMinus = 0x0B, kKeyCaret = 0x0C, kKeyYen = 0x0D, kKeyBs = 0x0E, kKeyTab = 0x0F,
  kKeyQ = 0x10, kKeyW, kKeyE, kKeyR, kKeyT, kKeyY, kKeyU, kKeyI, kKeyO, kKeyP,
  kKeyAt = 0x1A, kKeyLBracket = 0x1B, kKeyReturn = 0x1C,
  kKeyA = 0x1D, kKeyS, kKeyD, kKeyF, kKeyG, kKeyH, kKeyJ, kKeyK, kKeyL,
  kKeySemicolon = 0x26, kKeyColon = 0x27, kKeyRBracket = 0x28,
  kKeyZ = 0x29, kKeyX, kKeyC, kKeyV, kKeyB, kKeyN, kKeyM,
  kKeyComma = 0x30, kKeyPeriod = 0x31, kKeySlash = 0x32, kKeyUnderscore = 0x33,
  kKeySpace = 0x34, kKeyXfer = 0x35, kKeyRollUp = 0x36, kKeyRollDown = 0x37,
  kKeyIns = 0x38, kKeyDel = 0x39, kKeyUp = 0x3A, kKeyLeft = 0x3B, kKeyRight = 0x3C, kKeyDown = 0x3D,
  kKeyShift = 0x70, kKeyCaps = 0x71, kKeyKana = 0x72, kKeyGrph = 0x73, kKeyCtrl = 0x74,
  kKeyNone = 0xFF,
};

// The key that produces an ASCII character on the main keyboard (letters in
// either case, digits, punctuation), kKeyNone when there is none.
KeyCode key_for_char(uint8_t ch);

// Key by script name: "ESC", "ENTER"/"RETURN", "BS", "TAB", "SPACE", "SHIFT",
// "CTRL", "UP", "DOWN", "LEFT", "RIGHT", a single letter or digit (either case).
// kKeyNone when unknown.
KeyCode key_by_name(const std::string& name);

}  // namespace pc98
