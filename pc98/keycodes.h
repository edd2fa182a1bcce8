// PC-9801 keyboard key codes, the numbers behind the key-state sense
// (int 18h AH=04h: group g, bit n is key code 8*g + n).
#pragma once

#include <cstdint>
#include <string>

namespace pc98 {

// A key code is a number: the bit of the key-state sense, an index into a
// set of held keys, a byte in an input event. So the codes are plain
// uint8_t constants rather than an enum, and take part in arithmetic and
// comparisons as they are; KeyCode only says which bytes are meant as keys.
using KeyCode = uint8_t;

// The main keyboard, row by row.
inline constexpr KeyCode kKeyEsc = 0x00, kKey1 = 0x01, kKey2 = 0x02, kKey3 = 0x03, kKey4 = 0x04,
                         kKey5 = 0x05, kKey6 = 0x06, kKey7 = 0x07, kKey8 = 0x08, kKey9 = 0x09,
                         kKey0 = 0x0A, kKeyMinus = 0x0B, kKeyCaret = 0x0C, kKeyYen = 0x0D,
                         kKeyBs = 0x0E, kKeyTab = 0x0F;
inline constexpr KeyCode kKeyQ = 0x10, kKeyW = 0x11, kKeyE = 0x12, kKeyR = 0x13, kKeyT = 0x14,
                         kKeyY = 0x15, kKeyU = 0x16, kKeyI = 0x17, kKeyO = 0x18, kKeyP = 0x19,
                         kKeyAt = 0x1A, kKeyLBracket = 0x1B, kKeyReturn = 0x1C;
inline constexpr KeyCode kKeyA = 0x1D, kKeyS = 0x1E, kKeyD = 0x1F, kKeyF = 0x20, kKeyG = 0x21,
                         kKeyH = 0x22, kKeyJ = 0x23, kKeyK = 0x24, kKeyL = 0x25,
                         kKeySemicolon = 0x26, kKeyColon = 0x27, kKeyRBracket = 0x28;
inline constexpr KeyCode kKeyZ = 0x29, kKeyX = 0x2A, kKeyC = 0x2B, kKeyV = 0x2C, kKeyB = 0x2D,
                         kKeyN = 0x2E, kKeyM = 0x2F, kKeyComma = 0x30, kKeyPeriod = 0x31,
                         kKeySlash = 0x32, kKeyUnderscore = 0x33;
inline constexpr KeyCode kKeySpace = 0x34, kKeyXfer = 0x35, kKeyRollUp = 0x36, kKeyRollDown = 0x37,
                         kKeyIns = 0x38, kKeyDel = 0x39, kKeyUp = 0x3A, kKeyLeft = 0x3B,
                         kKeyRight = 0x3C, kKeyDown = 0x3D;
// The shift keys.
inline constexpr KeyCode kKeyShift = 0x70, kKeyCaps = 0x71, kKeyKana = 0x72, kKeyGrph = 0x73,
                         kKeyCtrl = 0x74;
// No key.
inline constexpr KeyCode kKeyNone = 0xFF;

// The key that produces an ASCII character on the main keyboard (letters in
// either case, digits, punctuation), kKeyNone when there is none.
KeyCode key_for_char(uint8_t ch);

// Key by script name: "ESC", "ENTER"/"RETURN", "BS", "TAB", "SPACE", "SHIFT",
// "CTRL", "UP", "DOWN", "LEFT", "RIGHT", a single letter or digit (either case).
// kKeyNone when unknown.
KeyCode key_by_name(const std::string& name);

}  // namespace pc98
