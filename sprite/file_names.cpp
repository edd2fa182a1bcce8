// The 8.3 file-name rules of the writer and the macro name taken from a name.
#include <cstring>

#include "sprite/writer.h"

int file_name_ok(const char* name) {
  static const char kRefused[] = ",[;:*+/\\=\"|";
  int last_dot = 0;
  int n = 0;
  for (; name[n] != '\0'; ++n) {
    const char ch = name[n];
    if (ch == '.') last_dot = n;
    if (std::strchr(kRefused, ch) != nullptr) return 0;
  }
  if (last_dot == 0) {
    // No dot, or the only dots stand first: then the name must not begin
    // with one.
    if (name[0] == '.' || n > 8) return 0;
    return 1;
  }
  if (last_dot > 8) return 0;
  if (n - last_dot - 1 > 3) return 0;
  return 1;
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
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 'a' + 'A');
  }
}
