#pragma once
// How an interface text is laid out with the game's font, without a window: the same advances,
// kerning, line breaking and line heights the text renderer uses, for checks that every text
// fits its box.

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

 private:
  TTF_Font* font_at(int pixel_size);

  std::string font_path_;           // the font file
  std::string error_;               // why the font did not open, if it did not
  std::map<int, TTF_Font*> fonts_;  // the font at each pixel size asked for
};

}  // namespace render
