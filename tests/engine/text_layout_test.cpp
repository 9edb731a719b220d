// Text decoding and line breaking, measured with a made-up font: needs no font file or display.

#include "engine/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/words.h"

namespace {

using engine::break_lines;
using engine::decode_utf8;
using engine::TextLine;

// The test font at 20 pixels: Chinese characters and full-width punctuation a full 20 pixels
// wide, every other character half of that, no kerning.
float advance(char32_t /*previous*/, char32_t c) { return c >= 0x2E80 ? 20.0f : 10.0f; }

// Cuts each line out of the same text that was measured, since begin and end are positions in it,
// with end one past the last character. Spaces and line feeds dropped at a break lie between one
// line's end and the next line's begin.
std::vector<std::u32string> lines_of(const std::u32string& text, float width) {
  std::vector<std::u32string> out;
  for (const TextLine& line : break_lines(text, width, advance))
    out.push_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

// Turns code points back into UTF-8 so that failure messages can be read. The value picks one to
// four bytes; the first byte carries the length mark and the top bits, and the others carry six
// bits each. For example 加, U+52A0, becomes E5 8A A0.
std::string utf8_of(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Brackets keep the line borders visible in one string: an empty line shows as [], and the same
// characters broken elsewhere compare as different.
std::string shown(const std::vector<std::u32string>& lines) {
  std::string out;
  for (const auto& line : lines) out += "[" + utf8_of(line) + "]";
  return out;
}

TEST(TextDecoding, Utf8BecomesCodePointsAndDamageBecomesReplacementCharacters) {
  EXPECT_EQ(decode_utf8("加载: 90%"), U"加载: 90%");
  EXPECT_EQ(decode_utf8("é€😀"), U"é€😀");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(decode_utf8("a\xFF"
                        "b"),
            U"a\uFFFDb");
  // Damage gives one replacement character per byte, not one per broken sequence: these are the
  // first two of the three bytes of 加, so two marks come out.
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
  // Width 0 means no limit, and a line exactly as wide as the limit still fits: "Clicks点击" is 60 +
  // 40 = 100. Spaces at a break belong to neither line, a final line feed opens an empty last
  // line, and an empty text gives one empty line. A word wider than the limit is cut where it
  // stops fitting, here after four letters of 10.
  const Case cases[] = {
      {U"Lap 1/3", 0.0f, {U"Lap 1/3"}},
      {U"Lap 1/3", 1000.0f, {U"Lap 1/3"}},
      {U"best lap time", 90.0f, {U"best lap", U"time"}},
      {U"best   lap", 60.0f, {U"best", U"lap"}},
      {U"ab\ncd\n", 0.0f, {U"ab", U"cd", U""}},
      {U"", 100.0f, {U""}},
      {U"点击次数点击", 80.0f, {U"点击次数", U"点击"}},
      {U"Clicks点击次数", 100.0f, {U"Clicks点击", U"次数"}},
      {U"unbreakable", 40.0f, {U"unbr", U"eaka", U"ble"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.width), c.lines) << utf8_of(c.text);
}

// The rules of Chinese and English line breaking, each case a text, a width in the 20-pixel
// test font and the lines it must give.
TEST(TextLayout, LinesFollowTheRulesOfChineseAndEnglish) {
  struct Case {
    const char* rule;
    std::u32string text;
    float width;
    std::vector<std::u32string> lines;
  };
  // A forbidden break moves back and takes a character along. In the first case 22 characters fit
  // in 440, which would leave only 台！ for the last line, so 奖 moves down too. In the bracket case
  // 他说（ would fill 60 exactly, but （ may not end a line, and 快 later goes down with ）. At width 50
  // the text 奖台！ would need 60, so 台！ stays as it is.
  const Case cases[] = {
      {"a character and its punctuation are not left alone on the last line",
       U"升级引擎、涡轮和轮胎，下一场更有机会登上领奖台！",
       440.0f,
       {U"升级引擎、涡轮和轮胎，下一场更有机会登上领", U"奖台！"}},
      {"nor after a line feed",
       U"按住氮气按钮加速！\nHold NOS to boost",
       160.0f,
       {U"按住氮气按钮", U"加速！", U"Hold NOS to", U"boost"}},
      {"a last line that cannot take one more character keeps what it has", U"领奖台！", 50.0f, {U"领奖", U"台！"}},
      {"no line starts with a comma or a full stop",
       U"你好，世界。再见",
       40.0f,
       {U"你", U"好，", U"世", U"界。", U"再见"}},
      {"no line starts with ！ or ？", U"快点！好吗？走", 40.0f, {U"快", U"点！", U"好", U"吗？", U"走"}},
      {"a bracket opens the line it stays with", U"他说（很快）到了", 60.0f, {U"他说", U"（很", U"快）", U"到了"}},
      {"corner brackets and title marks", U"读《赛车》和「速度」", 80.0f, {U"读《赛", U"车》和", U"「速度」"}},
      {"curly quotes open and close between Chinese characters", U"他说：“你好”。", 80.0f, {U"他说：", U"“你好”。"}},
      {"the enumeration comma and the colon stay at the line's end",
       U"引擎、涡轮：好",
       40.0f,
       {U"引", U"擎、", U"涡", U"轮：", U"好"}},
      {"English words are not split",
       U"Upgrade the engine, turbo and tyres for a better chance of the podium next time!",
       300.0f,
       {U"Upgrade the engine, turbo and", U"tyres for a better chance of", U"the podium next time!"}},
      {"an English last word is no orphan", U"Hold NOS to boost", 160.0f, {U"Hold NOS to", U"boost"}},
      {"a number and its unit stay together", U"Loading: 90%", 100.0f, {U"Loading:", U"90%"}},
      {"mixed: the break falls at the space between the two halves", U"油门 GAS", 60.0f, {U"油门", U"GAS"}},
      {"mixed: fits whole", U"油门 GAS", 80.0f, {U"油门 GAS"}},
      {"mixed: a Latin word between Chinese characters stays whole", U"点击GO开始", 60.0f, {U"点击GO", U"开始"}},
      {"mixed: a Chinese comma after a Latin word", U"按NOS，加速", 80.0f, {U"按NOS，", U"加速"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(lines_of(c.text, c.width)), shown(c.lines)) << c.rule << ": " << utf8_of(c.text);
  }
}

TEST(TextLayout, LineWidthsLeaveOutTrailingSpaces) {
  // The first line ends in two spaces before the line feed and the second in one at the end of the
  // text; the widths count only "go", 2 x 10, and "点击", 2 x 20.
  const auto lines = break_lines(U"go  \n点击 ", 0.0f, advance);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].width, 20.0f);
  EXPECT_FLOAT_EQ(lines[1].width, 40.0f);
}

// Every text of the word table, in both languages, at a range of widths: no line starts with a
// closing mark or ends with an opening one.
TEST(TextLayout, TheGamesTextsNeverBreakBeforeClosingOrAfterOpeningPunctuation) {
  // Only the marks listed here are checked, so ASCII commas and brackets in the texts are not
  // covered.
  const std::u32string closing = U"，。！？；：、）」』】》”’…";
  const std::u32string opening = U"（「『【《“‘";
  for (const vortelo::Word& word : vortelo::kWords) {
    for (std::string_view form : {word.cn, word.eng}) {
      const std::u32string text = decode_utf8(form);
      // 28 widths, from three to thirty full-width characters.
      for (float width = 60.0f; width <= 600.0f; width += 20.0f) {
        const auto lines = break_lines(text, width, advance);
        for (size_t n = 0; n < lines.size(); ++n) {
          const TextLine& line = lines[n];
          // An empty line has no first or last character, and with begin at 0 the end - 1 below
          // would wrap around.
          if (line.end == line.begin) continue;
          const std::string where = std::string(form) + " at " + std::to_string(static_cast<int>(width));
          // The first line is left out because no break comes before it: a text may itself start
          // with a closing mark.
          if (n > 0) {
            EXPECT_EQ(closing.find(text[line.begin]), std::u32string::npos) << where;
          }
          // Likewise the last line may end with an opening mark if the text does.
          if (n + 1 < lines.size()) {
            EXPECT_EQ(opening.find(text[line.end - 1]), std::u32string::npos) << where;
          }
        }
      }
    }
  }
}

}  // namespace
