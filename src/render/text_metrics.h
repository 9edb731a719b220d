#pragma once
// The game's font at each pixel size, and how an interface text is laid out with it, without a
// window: the text renderer draws with these fonts, and the checks that every text fits its box
// measure with the same advances, kerning, line breaking and line heights.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace render {

class TextMetrics {
 public:
  // Opens the font file; on failure error() says why and every text measures empty.
  explicit TextMetrics(std::string font_path);
  ~TextMetrics();
  TextMetrics(const TextMetrics&) = delete;
  TextMetrics& operator=(const TextMetrics&) = delete;

  const std::string& error() const { return error_; }

  struct Layout {
    std::vector<engine::TextLine> lines;  // as the renderer breaks them
    float width = 0.0f;                   // of the widest line, pixels
    float height = 0.0f;                  // from the first line's top to the last one's bottom
    // From the top of the highest glyph of the first line to the bottom of the lowest of the last:
    // what the eye sees of the text's height (a line's height has room above and below its glyphs).
    float ink_height = 0.0f;
    bool word_split = false;  // a line ends inside a word (the word is wider than the box)
  };
  // `utf8` at lines `pixel_size` high, broken to `max_width` pixels (no limit when 0 or less).
  Layout measure(std::string_view utf8, int pixel_size, float max_width);
  // The font at `pixel_size`, opened on first use and kept (the text renderer draws with it);
  // nullptr, with error() saying why, when it does not open.
  TTF_Font* font(int pixel_size);

 private:
  std::string font_path_;           // the font file
  std::string error_;               // why the font did not open, if it did not
  std::map<int, TTF_Font*> fonts_;  // the font at each pixel size asked for
};

}  // namespace render
