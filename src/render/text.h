#pragma once
// Interface text on SDL2_ttf: the font with the game's Chinese glyphs, a cache of rasterised
// glyphs in one GL texture, and the layout of a text into wrapped, aligned lines.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/text_metrics.h"

typedef struct _TTF_Font TTF_Font;

namespace render {

// The font file for the interface texts: `setting` (--font) if given, else $VORTELO_FONT, else
// the WenQuanYi Micro Hei font as fontconfig finds it. Empty, with one line in `error`, when
// none is there.
std::string find_font_file(const std::optional<std::string>& setting, std::string& error);

// How a text's lines sit across its width.
enum class HorizontalAlign { Left, Center, Right };

// A glyph to draw: a rectangle in pixels from the top-left of the text block (y down) and
// where its picture is in the glyph texture (0..1).
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // rectangle, pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates
};

struct TextBlock {
  std::vector<GlyphQuad> quads;  // in drawing order
  float width = 0.0f;            // of the widest line, or the width asked for
  float height = 0.0f;           // from the first line's top to the last line's bottom
};

class TextRenderer {
 public:
  // Opens the font file; needs the window's GL context current. On failure error() says why
  // and every layout is empty.
  explicit TextRenderer(const std::string& font_path);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  const std::string& error() const { return error_; }
  const std::string& font_path() const { return font_path_; }

  // Lays out `utf8` with lines `pixel_size` pixels high, wrapped at `max_width` pixels (no
  // wrapping when 0 or less). Glyphs the font does not have are left out rather than drawn as
  // boxes.
  TextBlock layout(std::string_view utf8, int pixel_size, float max_width, HorizontalAlign align);
  // Rasterises the glyphs of `text` at `pixel_size` into the texture ahead of their first
  // layout, at most `most` new ones; returns how many were new, or -1 once the texture is full
  // (which it is not started again for).
  int prepare(std::u32string_view text, int pixel_size, int most);
  // The characters of `utf8` that the font has no glyph for (spaces and line feeds aside).
  std::u32string missing_glyphs(std::string_view utf8);
  // The GL texture (one red channel: coverage) the quads sample.
  uint32_t texture() const { return texture_; }
  // Glyphs rasterised so far (a measure of the cache working).
  size_t glyphs_cached() const { return glyphs_.size(); }
  // Goes up each time the texture fills and starts again empty: quads laid out before then no
  // longer show their glyphs.
  uint64_t atlas_generation() const { return atlas_generation_; }

  static constexpr int kAtlasSize = 2048;  // glyph texture side, pixels

 private:
  struct Glyph {
    bool provided = false;      // the font has it
    int advance = 0;            // pixels the pen moves
    int x = 0, y = 0;           // place in the texture
    int width = 0, height = 0;  // picture size (0 for blanks)
    int left = 0, top = 0;      // picture offset from the pen and the line's top
  };
  TTF_Font* font_at(int pixel_size);
  // The glyph, rasterised into the texture on first use; nullopt when the texture is full.
  std::optional<Glyph> glyph(int pixel_size, char32_t c);
  void clear_atlas();

  std::string font_path_;                             // the font file
  std::string error_;                                 // why text cannot be drawn
  TextMetrics fonts_;                                 // the font at each size, as the checks measure it
  std::map<std::pair<int, char32_t>, Glyph> glyphs_;  // by pixel size and character
  uint32_t texture_ = 0;                              // GL glyph texture
  int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;  // the packing shelf being filled
  uint64_t atlas_generation_ = 0;                     // times the texture started again
};

}  // namespace render
