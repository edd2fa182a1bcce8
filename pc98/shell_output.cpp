// The shell's output stream as console bytes.
#include "pc98/shell_output.h"

#include <algorithm>
#include <cstdint>

#include "pc98/sjis.h"

namespace pc98 {
namespace {

// The plain ESC sequences the console has its own form of; the others
// (character sets, keypad modes, reverse index, tab stops...) are dropped.
const char* esc_sequence(const std::string& seq) {
  if (seq == "7") return "\033[s";
  if (seq == "8") return "\033[u";
  if (seq == "E") return "\r\n";
  if (seq == "D") return "\n";
  if (seq == "c") return "\033[m\033[2J";
  return "";
}

}  // namespace

std::string ShellOutput::feed(const char* data, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    EscapeEvent e;
    if (!parser_.put(static_cast<uint8_t>(data[i]), e)) continue;
    switch (e.kind) {
      case EscapeEvent::Kind::Print:
        text_.push_back(static_cast<char>(e.byte));
        break;
      case EscapeEvent::Kind::Control:
        // Bell, shift out/in, padding: nothing to show.
        if (e.byte == 0x00 || e.byte == 0x07 || e.byte == 0x0E || e.byte == 0x0F || e.byte == 0x7F) break;
        text_.push_back(static_cast<char>(e.byte));
        break;
      case EscapeEvent::Kind::Start:
        flush_text(out, true);
        break;
      case EscapeEvent::Kind::Csi:
        flush_text(out, true);  // controls carried out inside the sequence
        if (!e.cut) out += "\033" + *e.seq;
        break;
      case EscapeEvent::Kind::Esc:
        flush_text(out, true);
        if (!e.cut) out += esc_sequence(*e.seq);
        break;
      case EscapeEvent::Kind::Osc:
      case EscapeEvent::Kind::Abandoned:
        break;
    }
  }
  flush_text(out, false);
  return out;
}

// Converts the complete UTF-8 characters gathered so far; an unfinished one
// waits for the next read unless `all`.
void ShellOutput::flush_text(std::string& out, bool all) {
  if (text_.empty()) return;
  size_t keep = 0;
  if (!all) {
    // Find where the last character starts and whether it is complete.
    size_t start = text_.size();
    for (size_t back = 1; back <= 4 && back <= text_.size(); ++back) {
      const uint8_t c = static_cast<uint8_t>(text_[text_.size() - back]);
      if ((c & 0xC0) != 0x80) {
        start = text_.size() - back;
        break;
      }
    }
    if (start < text_.size()) {
      const size_t len = static_cast<size_t>(std::max(utf8_length(static_cast<uint8_t>(text_[start])), 1));
      if (text_.size() - start < len) keep = text_.size() - start;
    }
  }
  out += utf8_to_sjis(text_.substr(0, text_.size() - keep));
  text_.erase(0, text_.size() - keep);
}

}  // namespace pc98
