#pragma once
// Where a text may break into lines, and how it is broken to a width: the one line breaker of
// every interface text, Chinese, English and both mixed. It only measures through a callback,
// so it runs without a font or a window (the renderer gives it the font's advances).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The text as code points. Bytes that are not UTF-8 become U+FFFD, so a damaged text still
// shows what it can.
std::u32string decode_utf8(std::string_view utf8);

// Where a line may end, one entry per code point: whether a line may end after it.
enum class BreakAfter : unsigned char {
  Never,    // the next character belongs to the same line (inside a word, before a closing mark)
  Allowed,  // a line may end here (a space, between two Chinese characters)
  Forced,   // a line feed: the line ends here
};

// The break opportunities of `text` by the Unicode line breaking rules (libunibreak), with
// quotation marks between Chinese characters taken as opening or closing: a line never starts
// with closing punctuation (，。！？）」” ...) nor ends with opening punctuation (（「“ ...), and
// a word is never split. The last entry is Forced.
std::vector<BreakAfter> break_opportunities(const std::u32string& text);

// One line of a laid-out text: the code points [begin, end) and its width in pixels.
struct TextLine {
  size_t begin = 0;    // first code point
  size_t end = 0;      // one past the last, trailing spaces and the line feed left out
  float width = 0.0f;  // pixels across
};

// Breaks `text` into lines no wider than `max_width` pixels (no limit when it is 0 or less):
// at line feeds, else at the last break opportunity that fits, else (a single word wider than
// the line) wherever it must. A paragraph does not end on a line of one character with its
// punctuation ("台！"): the line before it gives up its last piece when the last line can take
// it. `advance(previous, c)` gives the pixels the pen moves for c after `previous` (0 at the
// start of a line), kerning included.
std::vector<TextLine> break_lines(const std::u32string& text, float max_width,
                                  const std::function<float(char32_t previous, char32_t c)>& advance);

}  // namespace engine
