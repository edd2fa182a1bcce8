// The keys of the menus: the key-state sense, the ESC test, the yes and no
// keys and the entry numbers of the digit and letter keys.
#include <cctype>

#include "ui/menu.h"
#include "pc98/conio.h"
#include "screen/bios.h"

uint8_t key_state(uint8_t group) { return bios_key_sense(group); }

// ESC alone: bit 0 of group 0, with none of the keys 1 to 7 of that group.
bool esc_held() { return key_state(0) == 1; }

bool confirm_yes(int key) {
  switch (key) {
    case 'y': case 'Y': case 'a': case 'A':
    case 0xDD:  // half-width katakana n
    case 0xC1:  // half-width katakana chi
      return true;
    default:
      return false;
  }
}

bool confirm_no(int key) {
  switch (key) {
    case 'n': case 'N': case 'z': case 'Z':
    case 0xD0:  // half-width katakana mi, on the N key
    case 0xC2:  // half-width katakana tsu, on the Z key
      return true;
    default:
      return false;
  }
}

void discard_type_ahead() {
  while (kbhit()) getch();
}

int menu_entry_number(int key) {
  if (key >= '1' && key <= '9') return key - '0';
  // The three-by-three block on the left of the keyboard stands for 1 to 9.
  static constexpr char kLetters[] = "wersdfxcv";
  if (key < 0 || key > 0x7F) return 0;
  const int lower = std::tolower(key);
  for (int i = 0; kLetters[i] != '\0'; ++i) {
    if (kLetters[i] == lower) return i + 1;
  }
  return 0;
}
