// Text decoding and line breaking, with made-up glyph widths: needs no font or display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/text.h"

namespace {

using render::break_lines;
using render::decode_utf8;
using render::TextLine;

// Every character 10 pixels wide, CJK ones 20, no kerning.
float advance(char32_t /*previous*/, char32_t c) { return c >= 0x2E80 ? 20.0f : 10.0f; }

// Cuts out each line's characters from `begin` up to but not including `end`, so spaces dropped at
// a break and line feeds show up as missing from the result.
std::vector<std::u32string> lines_of(const std::u32string& text, float width) {
  std::vector<std::u32string> out;
  for (const TextLine& line : break_lines(text, width, advance))
    out.push_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

TEST(TextDecoding, Utf8BecomesCodePointsAndDamageBecomesReplacementCharacters) {
  EXPECT_EQ(decode_utf8("加载: 90%"), U"加载: 90%");
  EXPECT_EQ(decode_utf8("é€😀"), U"é€😀");
  // The literal is split because a hex escape takes every hex digit after it, and the b would be
  // read as part of it.
  EXPECT_EQ(decode_utf8("a\xFF"
                        "b"),
            U"a\uFFFDb");
  // Each byte that cannot be decoded gives its own replacement character: two here, three for the
  // surrogate below.
  EXPECT_EQ(decode_utf8("\xE5\x8A"), U"\uFFFD\uFFFD") << "a character cut short";
  EXPECT_EQ(decode_utf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "an overlong slash";
  EXPECT_EQ(decode_utf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD") << "a lone surrogate";
}

TEST(TextLayout, LinesBreakAtSpacesBetweenChineseCharactersAndAtLineFeeds) {
  struct Case {
    std::u32string text;
    float width;
    std::vector<std::u32string> lines;
  };
  // A width of zero sets no limit. "best lap" is 80 wide and fits in 90, while "Clicks点击" is 60 +
  // 40 = 100 and fits its limit exactly. A word too long for a line is cut, and a final line feed
  // leaves an empty last line.
  const Case cases[] = {
      {U"Lap 1/3", 0.0f, {U"Lap 1/3"}},
      {U"Lap 1/3", 1000.0f, {U"Lap 1/3"}},
      {U"best lap time", 90.0f, {U"best lap", U"time"}},
      {U"best   lap", 60.0f, {U"best", U"lap"}},
      {U"ab\ncd\n", 0.0f, {U"ab", U"cd", U""}},
      {U"点击次数点击", 80.0f, {U"点击次数", U"点击"}},
      {U"Clicks点击次数", 100.0f, {U"Clicks点击", U"次数"}},
      {U"unbreakable", 40.0f, {U"unbr", U"eaka", U"ble"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lines_of(c.text, c.width), c.lines) << std::string(c.text.begin(), c.text.end());
}

TEST(TextLayout, LineWidthsLeaveOutTrailingSpaces) {
  const auto lines = break_lines(U"go  \n点击 ", 0.0f, advance);
  ASSERT_EQ(lines.size(), 2u);
  // Two letters of 10; the spaces after them would have made it 40.
  EXPECT_FLOAT_EQ(lines[0].width, 20.0f);
  EXPECT_FLOAT_EQ(lines[1].width, 40.0f);
}

}  // namespace
