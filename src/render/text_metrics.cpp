/*
 * Measures text by turning UTF-8 into code points, letting the engine's line breaker wrap them
 * with a callback that asks SDL2_ttf for advances and kerning, and then deriving heights from the
 * font's line metrics. Fonts are opened lazily, one per pixel size, and share a single error
 * string. Once that string is set, measure() returns an empty layout for any size not already
 * open.
 */
#include "render/text_metrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "render/leak_scope.h"

namespace render {

TextMetrics::TextMetrics(std::string font_path) : font_path_(std::move(font_path)) {
  LeakScope quiet;
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    error_ = std::string("the text library did not start (") + TTF_GetError() + ")";
}

// Pointers handed out by font() die here, so their users must be finished with them first.
TextMetrics::~TextMetrics() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* TextMetrics::font(int pixel_size) {
  if (auto it = fonts_.find(pixel_size); it != fonts_.end()) return it->second;
  // A failure sticks: after one, no new size is tried, though sizes already open are still served
  // above.
  if (!error_.empty()) return nullptr;
  TTF_Font* opened = nullptr;
  {
    LeakScope quiet;
    opened = TTF_OpenFont(font_path_.c_str(), pixel_size);
  }
  if (opened == nullptr) {
    error_ = "the font '" + font_path_ + "' did not open (" + TTF_GetError() + ")";
    return nullptr;
  }
  // The light hinting the interface draws with (it changes the advances).
  TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
  fonts_[pixel_size] = opened;
  return opened;
}

TextMetrics::Layout TextMetrics::measure(std::string_view utf8, int pixel_size, float max_width) {
  // font() does not clamp, so a request for 0 is measured here at size 1.
  pixel_size = std::clamp(pixel_size, 1, 400);
  TTF_Font* font = this->font(pixel_size);
  if (font == nullptr) return {};
  const std::u32string text = engine::decode_utf8(utf8);
  auto advance = [&](char32_t previous, char32_t c) -> float {
    if (c == U'\uFFFD' || TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) return 0.0f;
    int step = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &step) != 0) return 0.0f;
    const int kerning =
        previous != 0 ? TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(previous), static_cast<Uint32>(c)) : 0;
    return static_cast<float>(step + kerning);
  };
  Layout layout;
  layout.lines = engine::break_lines(text, max_width, advance);
  for (const engine::TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
  if (!layout.lines.empty()) {
    // Line skip separates line tops, and the last line adds its full height: three lines with skip
    // 20 and height 22 give 2 * 20 + 22 = 62. The emptiness check keeps the unsigned size() - 1
    // from wrapping.
    layout.height = static_cast<float>(TTF_FontLineSkip(font)) * static_cast<float>(layout.lines.size() - 1) +
                    static_cast<float>(TTF_FontHeight(font));
  }
  int top = 0, bottom = 0;  // the glyphs' extents above and below the baseline
  bool inked = false;
  for (const char32_t c : text) {
    int min_y = 0, max_y = 0;
    if (c == U'\uFFFD' || c == U' ' || c == U'\n' || TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) continue;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, &min_y, &max_y, nullptr) != 0) continue;
    // The first inked glyph sets both extents; starting from 0 would count the baseline, making a
    // glyph spanning 3 to 9 measure 9 high, not 6.
    top = inked ? std::max(top, max_y) : max_y;
    bottom = inked ? std::min(bottom, min_y) : min_y;
    inked = true;
  }
  if (inked && !layout.lines.empty()) {
    layout.ink_height = static_cast<float>(TTF_FontLineSkip(font)) * static_cast<float>(layout.lines.size() - 1) +
                        static_cast<float>(top - bottom);
  }
  const std::vector<engine::BreakAfter> breaks = engine::break_opportunities(text);
  for (size_t n = 1; n < layout.lines.size(); ++n) {
    // A line starting at 5 was broken after character 4; if no break was allowed there, the width
    // forced it.
    const size_t begin = layout.lines[n].begin;
    if (begin > 0 && begin - 1 < breaks.size() && breaks[begin - 1] == engine::BreakAfter::Never)
      layout.word_split = true;
  }
  return layout;
}

}  // namespace render
