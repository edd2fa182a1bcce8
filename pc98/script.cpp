// Reading the headless machine's input script.
#include "pc98/script.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pc98/keycodes.h"
#include "pc98/sjis.h"

namespace pc98 {
namespace {

// Thrown by the helpers below with the reason alone. parse_script catches it and puts the line
// number in front, so no helper needs to know which line it is working on.
struct LineError {
  std::string what;
};

// Runs of blanks give no empty words, so drop_comment can look at the first character of each word
// without a length check.
std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Drops a trailing comment: the first word that starts with '#' and all after it.
void drop_comment(std::vector<std::string>& words, size_t from) {
  for (size_t i = from; i < words.size(); ++i) {
    // Only a '#' at the start of a word counts: "a#b" stays whole.
    if (words[i][0] == '#') {
      words.resize(i);
      return;
    }
  }
}

// Splits UTF-8 text into its characters; throws on malformed text.
std::vector<std::string> utf8_chars(const std::string& s) {
  std::vector<std::string> chars;
  size_t i = 0;
  while (i < s.size()) {
    int n = utf8_length(static_cast<uint8_t>(s[i]));
    // A zero length would keep the loop from advancing, and a character cut off by the end of the
    // text would make the loop below read past it.
    if (n == 0 || i + n > s.size()) throw LineError{"the text is not valid UTF-8"};
    for (int k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) throw LineError{"the text is not valid UTF-8"};
    }
    chars.push_back(s.substr(i, n));
    i += n;
  }
  return chars;
}

// Shift-JIS bytes of one UTF-8 character.
std::string sjis_of_char(const std::string& ch) {
  std::string out = utf8_to_sjis(ch);
  // A lone "?" from the converter counts as a failure unless the character itself is '?', so an
  // unconvertible character stops the script instead of being typed as a question mark.
  if (out.empty() || (out == "?" && ch != "?")) throw LineError{"no Shift-JIS code for '" + ch + "'"};
  return out;
}

// Converts one character at a time so that the error can name the one that has no code.
std::string sjis_of_text(const std::string& text) {
  std::string out;
  for (const std::string& ch : utf8_chars(text)) out += sjis_of_char(ch);
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0xNN": the byte, or -1 when the word is not of that form.
int hex_byte(const std::string& w) {
  // Exactly four characters, so "0x1B" gives 1 * 16 + 11 = 27, while "0" or "0x1" is left for the
  // caller to read in another way.
  if (w.size() != 4 || w[0] != '0' || (w[1] != 'x' && w[1] != 'X')) return -1;
  int h = hex_digit(w[2]), l = hex_digit(w[3]);
  if (h < 0 || l < 0) return -1;
  return h * 16 + l;
}

// The bytes that getch returns for the key word K.
std::string key_bytes(const std::string& w) {
  // The hex form and the names go first, because both are longer than one character and would be
  // refused below.
  int b = hex_byte(w);
  if (b >= 0) return std::string(1, static_cast<char>(b));
  static const struct { const char* name; char byte; } names[] = {
      {"ESC", 0x1B}, {"ENTER", 0x0D}, {"RETURN", 0x0D}, {"BS", 0x08}, {"TAB", 0x09}, {"SPACE", 0x20},
  };
  for (const auto& n : names) {
    if (strcasecmp(w.c_str(), n.name) == 0) return std::string(1, n.byte);
  }
  std::vector<std::string> chars = utf8_chars(w);
  if (chars.size() != 1) throw LineError{"a key is one character, a name (ESC ENTER BS TAB SPACE) or 0xNN: '" + w + "'"};
  return sjis_of_char(chars[0]);
}

// Key code of a held-key word.
uint8_t held_code(const std::string& w) {
  int b = hex_byte(w);
  // The held set has 128 bits, and bitset::set throws std::out_of_range beyond them, which
  // parse_script does not catch. Hence the same bound on the named codes below.
  if (b >= 0 && b < 128) return static_cast<uint8_t>(b);
  KeyCode k = key_by_name(w);
  if (k == kKeyNone || k >= 128) throw LineError{"unknown key name '" + w + "'"};
  return k;
}

// With no words from `from` on, the set is empty: a bare "hold" releases every key.
std::bitset<128> held_set(const std::vector<std::string>& words, size_t from) {
  std::bitset<128> held;
  for (size_t i = from; i < words.size(); ++i) held.set(held_code(words[i]));
  return held;
}

long integer(const std::string& w, const char* what, long lo, long hi) {
  // strtol sets errno on overflow but never clears it, so an older error would otherwise be taken
  // for one of this number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(w.c_str(), &end, 10);
  // The test of *end refuses trailing characters, as in "12a". An empty word needs its own test,
  // since strtol stops at its terminator too and returns 0.
  if (w.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    throw LineError{std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ": '" + w + "'"};
  }
  return v;
}

// The text of keys/type: everything after the keyword and one blank.
std::string rest_text(const std::string& line, size_t keyword_end) {
  // Skips exactly one blank, so further blanks belong to the text: "keys" followed by two blanks
  // and "a" sends a space and then "a".
  if (keyword_end < line.size()) return line.substr(keyword_end + 1);
  return "";
}

// Adds at most one item, and none when it throws. `hold` carries the held keys from line to line:
// a hold line replaces it, and key and keys lines copy it.
void parse_line(const std::string& line, int number, std::bitset<128>& hold, std::vector<ScriptItem>& items) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return;
  size_t keyword_end = line.find_first_of(" \t", start);
  if (keyword_end == std::string::npos) keyword_end = line.size();
  std::string keyword = line.substr(start, keyword_end - start);
  // words[0] is the keyword itself, so the arguments start at index 1.
  std::vector<std::string> words = split_words(line);

  ScriptItem item;
  item.line = number;
  if (keyword == "mouse") {
    drop_comment(words, 1);
    if (words.size() < 3) throw LineError{"mouse needs X and Y"};
    item.kind = ScriptItem::Kind::mouse;
    item.x = static_cast<int>(integer(words[1], "X", -32768, 32767));
    item.y = static_cast<int>(integer(words[2], "Y", -32768, 32767));
    for (size_t i = 3; i < words.size(); ++i) {
      const std::string& w = words[i];
      if (w == "left") {
        item.left = true;
      } else if (w == "right") {
        item.right = true;
      } else if (w.size() > 1 && w[0] == 'x') {
        // "x5" gives 5 polls. A bare "x" fails the length test above and is refused as an unknown
        // word.
        item.polls = static_cast<int>(integer(w.substr(1), "the poll count xN", 1, 1000000));
      } else {
        throw LineError{"mouse takes left, right and xN, not '" + w + "'"};
      }
    }
    items.push_back(item);
  } else if (keyword == "key") {
    // The key word itself may be '#'; comments start after it.
    drop_comment(words, 2);
    if (words.size() < 2) throw LineError{"key needs a key"};
    item.text = key_bytes(words[1]);
    item.kind = ScriptItem::Kind::key;
    item.held = hold;
    if (words.size() > 2) {
      if (words[2] != "held") throw LineError{"key K may only be followed by held K1 K2 ..., not '" + words[2] + "'"};
      // Replaces the set of the last hold line for this key only, without adding to it; "held"
      // with no names after it means no keys held.
      item.held = held_set(words, 3);
    }
    items.push_back(std::move(item));
  } else if (keyword == "keys") {
    std::string text = rest_text(line, keyword_end);
    if (text.empty()) throw LineError{"keys needs a text"};
    item.kind = ScriptItem::Kind::key;
    item.held = hold;
    item.text = sjis_of_text(text);
    items.push_back(std::move(item));
  } else if (keyword == "type") {
    item.kind = ScriptItem::Kind::type;
    item.text = sjis_of_text(rest_text(line, keyword_end));
    items.push_back(item);
  } else if (keyword == "hold") {
    drop_comment(words, 1);
    item.kind = ScriptItem::Kind::hold;
    item.held = held_set(words, 1);
    hold = item.held;
    items.push_back(item);
  } else if (keyword == "hotkey") {
    // Starts at 2, so a '#' in place of the argument is reported as a wrong argument rather than
    // dropped.
    drop_comment(words, 2);
    if (words.size() != 2 || (words[1] != "undo" && words[1] != "redo")) {
      throw LineError{"hotkey takes undo or redo"};
    }
    item.kind = ScriptItem::Kind::step;
    item.step = words[1] == "undo" ? StepKey::undo : StepKey::redo;
    items.push_back(item);
  } else {
    throw LineError{"unknown item '" + keyword + "' (mouse, key, keys, type, hold or hotkey)"};
  }
}

}  // namespace

bool parse_script(const std::string& text, std::vector<ScriptItem>& items, std::string& error) {
  // Positions still count from the start of the text, so a byte order mark counts towards the
  // whole script's bound but not towards the first line's.
  const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // The bounds first, before any item is made: a script past them costs no
  // more than its reading.
  int number = 0;
  // A final newline starts no further line: "a\nb\n" counts 2, the same as "a\nb".
  for (size_t pos = start; pos < text.size(); ++number) {
    const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const size_t end = nl != nullptr ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
    const char* bound = nullptr;
    if (end - pos > kScriptLineMaxBytes) bound = "the line is longer than 1 MB";
    else if (end > kScriptMaxBytes) bound = "the script goes on past 64 MB";
    if (bound != nullptr) {
      error = "script line " + std::to_string(number + 1) + ": " + bound;
      return false;
    }
    pos = end + 1;
  }
  static_assert(kScriptLineMaxBytes == 1u << 20 && kScriptMaxBytes == 64u << 20, "the messages name the bounds");

  std::vector<ScriptItem> parsed;
  parsed.reserve(static_cast<size_t>(number));  // at most one item a line, made once
  std::bitset<128> hold;
  number = 0;
  size_t pos = start;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++number;
    try {
      std::string line = text.substr(pos, end - pos);
      // Takes off the '\r' of a CRLF line end, which would otherwise become part of the text of
      // keys and type.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      parse_line(line, number, hold, parsed);
    } catch (const LineError& e) {
      error = "script line " + std::to_string(number) + ": " + e.what;
      return false;
    }
    pos = end + 1;
  }
  // Assigned only once every line has parsed, so a failure leaves the caller's items as they were.
  items = std::move(parsed);
  return true;
}

bool read_script_file(const char* path, std::string& text, std::string& error) {
  text.clear();
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::string("PC98_SCRIPT: cannot read ") + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Opening a directory for reading succeeds, so it is caught here with a clearer message than a
  // failed read would give. If fstat itself fails, reading is still tried.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = std::string("PC98_SCRIPT: ") + path + " is a directory, not a script";
    return false;
  }
  // In pieces, up to one byte past the bound.
  const size_t limit = kScriptMaxBytes + 1;
  bool ok = true;
  while (text.size() < limit) {
    const size_t had = text.size();
    // Grows by 64 KiB at a time, the last piece cut to fit the limit. The new bytes are only room
    // for read, so each path below trims the text to what really arrived.
    text.resize(std::min(limit, had + (size_t{1} << 16)));
    const ssize_t n = ::read(fd, text.data() + had, text.size() - had);
    if (n < 0 && errno == EINTR) {
      // Undoes the growth before trying again after a signal.
      text.resize(had);
      continue;
    }
    // Zero is the end of the file and leaves ok true; after a negative result the text keeps what
    // was read before the error.
    if (n <= 0) {
      text.resize(had);
      if (n < 0) {
        error = std::string("PC98_SCRIPT: cannot read ") + path + ": " + std::strerror(errno);
        ok = false;
      }
      break;
    }
    text.resize(had + static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace pc98
