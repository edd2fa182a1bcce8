// The catalogue of texts: the bytes of every entry read, through the
// machine's own Shift-JIS decoder, exactly as the entry's reading says.
#include <gtest/gtest.h>

#include <string>

#include "pc98/sjis.h"
#include "texts/texts.h"

namespace {

// What is wrong with an entry; empty when its bytes decode to its reading.
std::string mismatch(const texts::Entry& e) {
  const std::string decoded = pc98::sjis_to_utf8(std::string(e.sjis));
  if (decoded == e.utf8) return "";
  return std::string(e.name) + ": the bytes read \"" + decoded + "\", the reading is \"" + std::string(e.utf8) + "\"";
}

TEST(TextCatalogue, EveryEntryDecodesToItsReading) {
  for (const texts::Entry& e : texts::kCatalogue) EXPECT_EQ(mismatch(e), "");
}

// The table holds the very bytes the program prints under the name, the
// ruled-line pieces of the menu frame and half-width katakana included.
TEST(TextCatalogue, EntriesAreTheNamedTexts) {
  struct Expected {
    std::string_view name;
    const char* bytes;
  };
  const Expected expected[] = {{"kYesNo", texts::kYesNo},
                               {"kFrameTopLeft", texts::kFrameTopLeft},
                               {"kHelpClearGraphics", texts::kHelpClearGraphics},
                               {"kScatterCount", texts::kScatterCount}};
  for (const Expected& x : expected) {
    const texts::Entry* found = nullptr;
    for (const texts::Entry& e : texts::kCatalogue) {
      if (e.name == x.name) found = &e;
    }
    ASSERT_NE(found, nullptr) << x.name;
    EXPECT_EQ(found->sjis.data(), x.bytes) << x.name;
    EXPECT_EQ(found->sjis, std::string_view(x.bytes)) << x.name;
  }
}

// The check itself finds a byte that is off, a reading left behind when its
// text changed, and a text whose last character lost its second byte.
TEST(TextCatalogue, AWrongByteOrAStaleReadingIsFound) {
  const texts::Entry broken[] = {
      {"wrong byte", "（ｙ／ｎ）", "\x81\x69\x82\x98\x81\x5e\x82\x8e\x81\x6a"},  // ｘ for ｙ
      {"stale reading", "この領域を拡大しますか？", texts::kMagnifierQuestion},
      {"cut short", "メニュー", "\x83\x81\x83\x6a\x83\x85\x81"},
      {"wrong ruled piece", "┐", "\x86\xb1"},
  };
  for (const texts::Entry& e : broken) EXPECT_NE(mismatch(e), "") << e.name;
}

}  // namespace
