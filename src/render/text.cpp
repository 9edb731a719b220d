/*
 * Finds the interface font and turns text into textured quads, drawing each glyph with SDL_ttf the
 * first time it is needed and keeping it in one single-channel GL texture. layout decodes the
 * text, lets engine::break_lines split it by measured widths, and places a quad for each visible
 * glyph. Glyphs are packed left to right on shelves; when the texture is full, the whole cache is
 * emptied and the layout tried once more. The GL context must be current wherever glyphs are made
 * or the texture is created, cleared or deleted.
 */
#include "render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/text_layout.h"
#include "render/gl.h"
#include "render/leak_scope.h"

namespace render {

// Tries the setting, then the environment variable, then fontconfig. A file named explicitly but
// absent is an error, without falling back to the next source. On failure the result is empty and
// `error` is filled; on success `error` is left as it was.
std::string find_font_file(const std::optional<std::string>& setting, std::string& error) {
  auto usable = [](const std::string& path) {
    // The error_code form reports an unreadable path as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  if (setting) {
    if (usable(*setting)) return *setting;
    error = "the font file '" + *setting + "' is not there";
    return {};
  }
  // A variable set to nothing counts as not set.
  if (const char* env = std::getenv("VORTELO_FONT"); env != nullptr && *env != '\0') {
    if (usable(env)) return env;
    error = std::string("the font file '") + env + "' named by VORTELO_FONT is not there";
    return {};
  }
  std::string found;
  {
    LeakScope quiet;  // fontconfig keeps its configuration and caches for the process
    FcConfig* config = FcInitLoadConfigAndFonts();
    // Fontconfig answers with its closest match, so the file found may belong to another family;
    // the language steers that choice towards fonts with Chinese characters.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"));
    if (config != nullptr && pattern != nullptr) {
      // Both substitutions have to be applied to the pattern before FcFontMatch.
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
          // Copied at once, because `file` points into `match`, which is destroyed just below.
          found = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
      }
    }
    if (pattern != nullptr) FcPatternDestroy(pattern);
    if (config != nullptr) FcConfigDestroy(config);
  }
  if (!found.empty() && usable(found)) return found;
  error = "no font for the interface texts: install fonts-wqy-microhei or give --font FILE";
  return {};
}

TextRenderer::TextRenderer(const std::string& font_path) : font_path_(font_path), fonts_(font_path) {
  // Opening one size up front shows whether the font works at all; without it no texture is made
  // and layout returns empty blocks.
  if (font_at(32) == nullptr) return;  // error_ says why
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clear_atlas();
}

TextRenderer::~TextRenderer() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

// The first failure sticks: once error_ is set, every later call gives nullptr, whatever the size.
TTF_Font* TextRenderer::font_at(int pixel_size) {
  if (!error_.empty()) return nullptr;
  TTF_Font* font = fonts_.font(pixel_size);
  if (font == nullptr) error_ = fonts_.error();
  return font;
}

// Quads laid out before this point at places that will be reused, so they must be laid out again;
// atlas_generation_ goes up to mark the change.
void TextRenderer::clear_atlas() {
  glyphs_.clear();
  ++atlas_generation_;
  shelf_x_ = shelf_y_ = shelf_height_ = 0;
  if (texture_ == 0) return;
  // Zeros everywhere keep the gaps between glyphs blank when linear filtering reads into them.
  const std::vector<unsigned char> zeros(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
}

// Gives nullopt just when the texture has no room, and caches nothing then, so the glyph can be
// tried again after clear_atlas. A character the font lacks comes back with `provided` false and
// is remembered, sparing a second lookup.
std::optional<TextRenderer::Glyph> TextRenderer::glyph(int pixel_size, char32_t c) {
  const auto key = std::pair{pixel_size, c};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  TTF_Font* font = font_at(pixel_size);
  if (font == nullptr || texture_ == 0) return g;
  const auto code = static_cast<Uint32>(c);
  g.provided = c != U'\uFFFD' && TTF_GlyphIsProvided32(font, code) != 0;
  if (!g.provided) {
    glyphs_[key] = g;
    return g;
  }
  int minx = 0, maxx = 0, miny = 0, maxy = 0;
  TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &g.advance);
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
  // A fixed format puts the alpha, used as coverage, in the top eight bits of each pixel.
  SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (rendered != nullptr) SDL_FreeSurface(rendered);
  if (surface == nullptr) {
    glyphs_[key] = g;  // drawn as a blank of its width
    return g;
  }
  // Only the covered part goes into the texture.
  std::vector<unsigned char> coverage(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
  // Starts as an inside-out box: a glyph without ink, such as a space, leaves right at -1 and
  // takes no room in the texture.
  int left = surface->w, right = -1, top = surface->h, bottom = -1;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    // Rows are stepped by the pitch in bytes, which may be more than the width times four.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const auto a = static_cast<unsigned char>(row[x] >> 24);
      coverage[static_cast<size_t>(y * surface->w + x)] = a;
      if (a != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  SDL_UnlockSurface(surface);
  // Kept past the freeing of the surface, as the rows of `coverage` are still this wide.
  const int surface_width = surface->w;
  SDL_FreeSurface(surface);
  if (right >= left) {
    g.width = right - left + 1;
    g.height = bottom - top + 1;
    g.left = left;
    g.top = top;
    // A pixel of space round each glyph keeps neighbours from bleeding in when scaled.
    if (shelf_x_ + g.width + 1 > kAtlasSize) {
      // Starts a shelf below the tallest glyph of the last one: after a shelf at 0 with height 20,
      // the next is at 21.
      shelf_x_ = 0;
      shelf_y_ += shelf_height_ + 1;
      shelf_height_ = 0;
    }
    if (shelf_y_ + g.height + 1 > kAtlasSize) return std::nullopt;
    g.x = shelf_x_;
    g.y = shelf_y_;
    shelf_x_ += g.width + 1;
    shelf_height_ = std::max(shelf_height_, g.height);
    std::vector<unsigned char> picture(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
      std::copy_n(coverage.begin() + (top + y) * surface_width + left, g.width, picture.begin() + y * g.width);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed bytes; under GL's default alignment of 4, a glyph 5 wide would be read as 8
    // bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, picture.data());
  }
  glyphs_[key] = g;
  return g;
}

// Quads are in pixels from the block's top-left corner with y down. The result is empty when there
// is no font, or when the text overflows even a freshly cleared texture.
TextBlock TextRenderer::layout(std::string_view utf8, int pixel_size, float max_width, HorizontalAlign align) {
  pixel_size = std::clamp(pixel_size, 1, 400);
  const std::u32string text = engine::decode_utf8(utf8);
  for (int attempt = 0; attempt < 2; ++attempt) {
    TTF_Font* font = font_at(pixel_size);
    if (font == nullptr || texture_ == 0) return {};
    bool full = false;
    // Measures for break_lines and again for placing, so both agree on widths. A missing character
    // takes no width, and a full texture is noted in `full` for the loops to stop.
    auto advance = [&](char32_t previous, char32_t c) -> float {
      const std::optional<Glyph> g = glyph(pixel_size, c);
      if (!g) {
        full = true;
        return 0.0f;
      }
      if (!g->provided) return 0.0f;
      const int kerning =
          previous != 0 ? TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(previous), static_cast<Uint32>(c))
                        : 0;
      return static_cast<float>(g->advance + kerning);
    };
    const std::vector<engine::TextLine> lines = engine::break_lines(text, max_width, advance);
    TextBlock block;
    const float line_skip = static_cast<float>(TTF_FontLineSkip(font));
    for (const engine::TextLine& line : lines) block.width = std::max(block.width, line.width);
    // Lines align within the given limit, not the longest line: with a limit of 200, a line of 120
    // starts at 40 centred and at 80 on the right.
    if (max_width > 0.0f) block.width = max_width;
    // Three lines with a skip of 40 and a font height of 38 make 118.
    block.height = lines.empty() ? 0.0f : line_skip * static_cast<float>(lines.size() - 1) + TTF_FontHeight(font);
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    for (size_t n = 0; n < lines.size() && !full; ++n) {
      const engine::TextLine& line = lines[n];
      float pen = 0.0f;
      // Rounded to keep glyphs on whole pixels, where they stay sharp.
      if (align == HorizontalAlign::Center) pen = std::round((block.width - line.width) * 0.5f);
      if (align == HorizontalAlign::Right) pen = block.width - line.width;
      const float top = line_skip * static_cast<float>(n);
      char32_t previous = 0;
      for (size_t k = line.begin; k < line.end && !full; ++k) {
        const char32_t c = text[k];
        const float step = advance(previous, c);
        const std::optional<Glyph> g = glyph(pixel_size, c);
        if (g && g->provided && g->width > 0) {
          // The kerning moves this glyph; its own advance comes after it.
          const float x = pen + step - static_cast<float>(g->advance) + static_cast<float>(g->left);
          const float y = top + static_cast<float>(g->top);
          block.quads.push_back({x, y, x + static_cast<float>(g->width), y + static_cast<float>(g->height),
                                 static_cast<float>(g->x) * texel, static_cast<float>(g->y) * texel,
                                 static_cast<float>(g->x + g->width) * texel,
                                 static_cast<float>(g->y + g->height) * texel});
        }
        pen += step;
        previous = c;
      }
    }
    // A block cut short is dropped, since clearing the texture would spoil its quads anyway.
    if (!full) return block;
    clear_atlas();  // too many sizes and characters at once: start the cache again
  }
  return {};
}

// Makes at most `most` new glyphs a call, so the work can be spread out; 0 means nothing was left
// to make. When the texture is full it returns -1 and, unlike layout, does not clear it.
int TextRenderer::prepare(std::u32string_view text, int pixel_size, int most) {
  pixel_size = std::clamp(pixel_size, 1, 400);
  int made = 0;
  for (const char32_t c : text) {
    if (made >= most) break;
    if (c == U' ' || c == U'\n' || glyphs_.contains({pixel_size, c})) continue;
    if (!glyph(pixel_size, c)) return -1;
    ++made;
  }
  return made;
}

// Asks the font directly, leaving the texture alone. Repeated characters are listed each time, and
// without a font everything but spaces and line breaks is missing.
std::u32string TextRenderer::missing_glyphs(std::string_view utf8) {
  std::u32string missing;
  TTF_Font* font = font_at(32);
  for (char32_t c : engine::decode_utf8(utf8)) {
    if (c == U' ' || c == U'\n') continue;
    if (font == nullptr || c == U'\uFFFD' || TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0)
      missing.push_back(c);
  }
  return missing;
}

}  // namespace render
