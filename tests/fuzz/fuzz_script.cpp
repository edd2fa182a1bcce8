// The headless script parser over any text: it never crashes, refuses with
// "script line N: " for a line that exists, and what it accepts is in the
// order of the script, each item of a line that was read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc98/script.h"

namespace {

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "script parser: %s (%s)\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  long lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;

  std::vector<pc98::ScriptItem> items;
  std::string error;
  if (!pc98::parse_script(text, items, error)) {
    if (error.rfind("script line ", 0) != 0) fail("a refusal without its line", error);
    const long line = std::strtol(error.c_str() + 12, nullptr, 10);
    if (line < 1 || line > lines) fail("a refusal at a line that is not there", error);
    if (!items.empty()) fail("a refused script handed back items", error);
    return 0;
  }
  int last = 0;
  for (const pc98::ScriptItem& item : items) {
    if (item.line < last || item.line < 1 || item.line > lines) fail("items out of order", std::to_string(item.line));
    last = item.line;
    switch (item.kind) {
      case pc98::ScriptItem::Kind::mouse:
        if (item.polls < 1 || item.polls > 1000000 || item.x < -32768 || item.x > 32767 || item.y < -32768 ||
            item.y > 32767) {
          fail("a mouse item out of its ranges", std::to_string(item.line));
        }
        break;
      case pc98::ScriptItem::Kind::key:
        if (item.text.empty()) fail("a key item without keys", std::to_string(item.line));
        break;
      default:
        break;
    }
  }
  return 0;
}
