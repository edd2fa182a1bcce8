// The 8.3 file-name rules of the writer and the macro name taken from a name.
// Both walk Shift-JIS text: the second byte of a two-byte character may have
// the value of '\', '|', '[' or a letter, and is never taken for one.
#include <cstring>

#include "pc98/sjis_codes.h"
#include "sprite/format/file_names.h"

namespace {

// The length in bytes of the character at p: 2 for a lead byte followed by
// another byte, else 1.
int char_bytes(const char* p) {
  return pc98::sjis_is_lead(static_cast<uint8_t>(p[0])) && p[1] != '\0' ? 2 : 1;
}

}  // namespace

bool file_name_ok(const char* name) {
  static const char kRefused[] = ",[;:*+/\\=\"|";
  int last_dot = 0;
  int n = 0;
  while (name[n] != '\0') {
    const int step = char_bytes(name + n);
    if (step == 1) {
      const char ch = name[n];
      if (ch == '.') last_dot = n;
      if (std::strchr(kRefused, ch) != nullptr) return false;
    }
    n += step;
  }
  if (last_dot == 0) {
    // No dot, or only one that stands first: then the name must not begin
    // with it.
    if (name[0] == '.' || n > 8) return false;
    return true;
  }
  if (last_dot > 8) return false;
  if (n - last_dot - 1 > 3) return false;
  return true;
}

void strip_extension(char* macro, const char* name) {
  std::strcpy(macro, name);
  for (char* p = macro; *p != '\0'; ++p) {
    if (*p == '.') {
      *p = '\0';
      break;
    }
  }
}

void upcase_ascii(char* text) {
  for (char* p = text; *p != '\0'; p += char_bytes(p)) {
    if (char_bytes(p) == 1 && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
}
