// Draws the interface pictures of the race scene into data/art/ (or the folder given): the race
// position badges, the header of a lost race's result panel, the loading pictures and the two
// banners of the pause panel's "more games" button. Everything is drawn from shapes and the
// game's own font, so the same font file gives the same pictures on every run.
//
//   art_generator [--out DIR] [--font FILE]
//
// Where a layout lays a text over a picture (the result panel's position digit and caption, the
// header's title, the banner's label, the loading logo), the picture leaves that place calm or,
// for the digit, draws the same digit in the same place, so the two agree.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art_generator/canvas.h"
#include "render/text.h"

namespace {

using namespace art;

constexpr float kPi = 3.14159265f;

// --- colours: the game's palette (src/render/palette.h) and the metals of the places ---
const Color kAccent{1.00f, 0.71f, 0.00f, 1.0f};     // the amber of captions and digits
const Color kInk = hex(0x171c2b);                   // dark text on light faces
const Color kWhite{1, 1, 1, 1};                     // texts on dark and coloured faces
const Color kKerbRed{0.80f, 0.16f, 0.14f, 1.0f};    // the kerbs' stripes, as on the tracks
const Color kKerbWhite{0.93f, 0.93f, 0.90f, 1.0f};  // and the stripes between them
const Color kAsphalt{0.29f, 0.31f, 0.34f, 1.0f};    // roads

// A metal: its light top, dark bottom, and the line at its rims.
struct Metal {
  Color light;  // where the light falls, at the top
  Color dark;   // at the foot
  Color rim;    // the thin line round its edges
};
const Metal kGold{hex(0xffe27a), hex(0xd98c0a), hex(0x9a5a00)};
const Metal kSilver{hex(0xf4f6fa), hex(0x9aa3b2), hex(0x5d6675)};
const Metal kBronze{hex(0xf2b27a), hex(0xa85e2c), hex(0x6e3a16)};
const Metal kSlate{hex(0xa9b8cf), hex(0x5a6a85), hex(0x37435a)};

Paint vertical(float top, float bottom, std::vector<Stop> stops) {
  return linear({0, top}, {0, bottom}, std::move(stops));
}

Paint vertical(float top, float bottom, Color a, Color b) { return vertical(top, bottom, {{0, a}, {1, b}}); }

// --- text through the game's font ---

class Fonts {
 public:
  explicit Fonts(std::string path) : path_(std::move(path)) {}
  ~Fonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The font at `pixels` pixels, drawn heavier when `bold`; nullptr when the file does not open.
  TTF_Font* at(int pixels, bool bold) {
    const auto key = std::pair{pixels, bold};
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path_.c_str(), pixels);
    if (font != nullptr) {
      // The same hinting as the game's texts, so a digit drawn here matches one drawn over it.
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    open_[key] = font;
    return font;
  }

 private:
  std::string path_;                                // the font file
  std::map<std::pair<int, bool>, TTF_Font*> open_;  // by pixel size and weight, owned
};

// A line of text as the font draws it.
struct Line {
  Mask mask;        // its cover, as high as the font's line, starting at the pen
  int advance = 0;  // how far the pen moves over it (what a layout centres)
  int outline = 0;  // pixels the mask reaches beyond the plain line on every side
  Box ink;          // the covered part of the mask
};

Line render_line(Fonts& fonts, std::string_view text, int pixels, bool bold = false, int outline = 0) {
  Line line;
  TTF_Font* font = fonts.at(pixels, bold);
  if (font == nullptr) return line;
  const std::string utf8(text);
  int width = 0, height = 0;
  TTF_SizeUTF8(font, utf8.c_str(), &width, &height);
  line.advance = width;
  line.outline = outline;
  TTF_SetFontOutline(font, outline);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_SetFontOutline(font, 0);
  SDL_Surface* surface = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (drawn) SDL_FreeSurface(drawn);
  if (surface == nullptr) return line;
  line.mask.width = surface->w;
  line.mask.height = surface->h;
  line.mask.alpha.resize(static_cast<size_t>(surface->w) * surface->h);
  line.ink = {1e9f, 1e9f, -1e9f, -1e9f};
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const float a = static_cast<float>(row[x] >> 24) / 255.0f;
      line.mask.alpha[static_cast<size_t>(y) * surface->w + x] = a;
      if (a > 0.0f) {
        line.ink = {std::min(line.ink.x0, static_cast<float>(x)), std::min(line.ink.y0, static_cast<float>(y)),
                    std::max(line.ink.x1, x + 1.0f), std::max(line.ink.y1, y + 1.0f)};
      }
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return line;
}

// How a label looks.
struct Style {
  int pixels = 24;             // font size
  bool bold = false;           // heavier strokes
  Color color = kWhite;        // its face
  std::optional<Paint> paint;  // a gradient face instead of `color`
  int outline = 0;             // a rim this many pixels wide...
  Color outline_color = kInk;  // ...in this colour
  float shadow = 0.0f;         // a soft shadow this far below (0: none)
  float shadow_alpha = 0.35f;  // and this dark
};

Style style(int pixels, Color color, bool bold = false, float shadow = 0.0f) {
  Style s;
  s.pixels = pixels;
  s.color = color;
  s.bold = bold;
  s.shadow = shadow;
  return s;
}

// Draws `text` with its ink centred on `centre`; returns the ink's box.
Box label(Canvas& canvas, Fonts& fonts, std::string_view text, Point centre, const Style& style) {
  const Line face = render_line(fonts, text, style.pixels, style.bold);
  if (face.mask.width == 0) return {};
  const float x = std::round(centre.x - (face.ink.x0 + face.ink.x1) * 0.5f);
  const float y = std::round(centre.y - (face.ink.y0 + face.ink.y1) * 0.5f);
  if (style.outline > 0) {
    const Line rim = render_line(fonts, text, style.pixels, style.bold, style.outline);
    const float o = static_cast<float>(rim.outline);
    if (style.shadow > 0.0f) {
      const int blur = std::max(1, static_cast<int>(style.shadow * 0.6f));
      canvas.fill_mask(blurred(rim.mask, blur), x - o - 3 * blur, y - o - 3 * blur + style.shadow,
                       solid({0, 0, 0, style.shadow_alpha}));
    }
    canvas.fill_mask(rim.mask, x - o, y - o, solid(style.outline_color));
  } else if (style.shadow > 0.0f) {
    const int blur = std::max(1, static_cast<int>(style.shadow * 0.6f));
    canvas.fill_mask(blurred(face.mask, blur), x - 3 * blur, y - 3 * blur + style.shadow,
                     solid({0, 0, 0, style.shadow_alpha}));
  }
  canvas.fill_mask(face.mask, x, y, style.paint ? *style.paint : solid(style.color));
  return {x + face.ink.x0, y + face.ink.y0, x + face.ink.x1, y + face.ink.y1};
}

// A soft dark pool under a shape, for depth.
void drop_shadow(Canvas& canvas, const Shape& shape, float dy, float softness, float alpha) {
  Shape moved{[d = shape.distance, dy](float x, float y) { return d(x, y - dy); },
              {shape.bounds.x0, shape.bounds.y0 + dy, shape.bounds.x1, shape.bounds.y1 + dy}};
  canvas.fill(moved, solid({0, 0, 0, alpha}), softness);
}

// The whole picture with rounded corners and nothing outside them.
void round_corners(Canvas& canvas, float radius) {
  canvas.clip(rounded_rect(0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()), radius));
}

// A small deterministic source of numbers for scattered things (stars, tufts).
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed) {}
  float next() {  // 0..1
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t state_;  // the linear congruential state
};

// ===================================================================================== badges

// The layout's places the badge is shown in: the HUD's square badge, and the result panel's
// 210 x 200 box, whose text digit (120 high, centred in the box's top 160) lies over it.
constexpr int kBadgeSize = 256;
constexpr float kResultBoxWidth = 210.0f, kResultBoxHeight = 200.0f;
constexpr float kResultDigitSize = 120.0f, kResultDigitBand = 160.0f;

void badge(Canvas& canvas, Fonts& fonts, int place, const Metal& metal, const char* ordinal) {
  const float s = static_cast<float>(kBadgeSize);
  // Pixels per layout unit when the badge fills the result panel's box.
  const float sx = s / kResultBoxWidth, sy = s / kResultBoxHeight;
  const float band = kResultDigitBand * sy;  // the digit's band, from the top
  const Point c{s * 0.5f, band * 0.5f};      // the medal sits round the digit
  const float r = band * 0.5f - 3.0f;

  // The medal: a metal ring round a slate face, lit from above.
  drop_shadow(canvas, circle(c.x, c.y, r), 4.0f, 7.0f, 0.35f);
  canvas.fill(
      circle(c.x, c.y, r),
      vertical(c.y - r, c.y + r, {{0, metal.light}, {0.55f, mix(metal.light, metal.dark, 0.6f)}, {1, metal.dark}}));
  canvas.fill(subtract(circle(c.x, c.y, r), circle(c.x, c.y, r - 2.5f)), solid(with_alpha(metal.rim, 0.55f)));
  const float face = r - 15.0f;
  canvas.fill(circle(c.x, c.y, face + 2.5f), solid(with_alpha(metal.rim, 0.9f)));
  canvas.fill(circle(c.x, c.y, face), vertical(c.y - face, c.y + face, hex(0x3a4763), hex(0x18202f)));
  // A soft sheen on the face's upper half.
  canvas.fill(intersect(circle(c.x, c.y, face - 6.0f), ellipse(c.x, c.y - face * 0.55f, face * 0.9f, face * 0.55f)),
              vertical(c.y - face, c.y, {1, 1, 1, 0.16f}, {1, 1, 1, 0.0f}));
  // Sparkles on the ring of the podium places.
  if (place <= 3) {
    for (const float angle : {-2.35f, -0.75f}) {
      const Point p{c.x + std::cos(angle) * (r - 7.5f), c.y + std::sin(angle) * (r - 7.5f)};
      canvas.fill(circle(p.x, p.y, 3.0f), solid({1, 1, 1, 0.85f}), 1.5f);
    }
  }

  // The digit where the result panel's own digit lands: the same font at the same size,
  // centred the same way (by the pen's advance, the line's height centred in the band), and
  // narrowed to the box's proportions. Amber, rimmed dark, as the panel's digit is.
  const std::string digit = std::to_string(place);
  const int pixels = static_cast<int>(std::lround(kResultDigitSize * sy));
  const int rim = 6;
  const Line face_line = render_line(fonts, digit, pixels);
  const Line rim_line = render_line(fonts, digit, pixels, false, rim);
  const float narrow = sx / sy;
  auto narrowed = [&](const Mask& m) {
    return resized(m, std::max(1, static_cast<int>(std::lround(m.width * narrow))), m.height);
  };
  const float left = std::round((s - face_line.advance * narrow) * 0.5f);
  const float top = std::round((band - static_cast<float>(face_line.mask.height)) * 0.5f);
  const Mask rim_mask = narrowed(rim_line.mask);
  canvas.fill_mask(blurred(rim_mask, 3), left - rim * narrow - 9, top - rim - 9 + 5, solid({0, 0, 0, 0.4f}));
  canvas.fill_mask(rim_mask, left - rim * narrow, top - rim, solid(hex(0x0f1420)));
  canvas.fill_mask(narrowed(face_line.mask), left, top, solid(kAccent));

  // The ribbon with the ordinal across the medal's foot, between the digit and the panel's
  // caption below it.
  const float y0 = band - 41.0f, y1 = band - 2.0f;
  const float mid = (y0 + y1) * 0.5f;
  const Color tail = shaded(metal.dark, 0.72f);
  for (const float side : {-1.0f, 1.0f}) {
    const float inner = c.x + side * 70.0f, outer = c.x + side * 112.0f;
    const Shape end = polygon(
        {{inner, y0 + 7}, {outer, y0 + 7}, {outer - side * 12.0f, mid + 3.5f}, {outer, y1 + 5}, {inner, y1 + 5}});
    canvas.fill(end, solid(tail));
  }
  const Shape front = rounded_rect(c.x - 84.0f, y0, 168.0f, y1 - y0, 6.0f);
  drop_shadow(canvas, front, 3.0f, 4.0f, 0.3f);
  canvas.fill(front, vertical(y0, y1, {{0, metal.light}, {1, mix(metal.light, metal.dark, 0.75f)}}));
  canvas.fill(subtract(front, inflate(rounded_rect(c.x - 82.0f, y0 + 2.0f, 164.0f, y1 - y0 - 4.0f, 5.0f), -0.5f)),
              solid(with_alpha(metal.rim, 0.5f)));
  label(canvas, fonts, ordinal, {c.x, mid}, style(30, kInk, true));
}

// ============================================================================ the lost header

// The result card's header, 820 x 92, with the title "比赛结果 RESULTS" (38 high) in its
// middle; the lost race's words go either side of it.
constexpr float kHeaderScale = 1.5f;

void result_lost(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float u = kHeaderScale;
  canvas.fill_all(vertical(0, h, {{0, hex(0x6d5a78)}, {0.5f, hex(0x56475f)}, {1, hex(0x3f3449)}}));
  // Faint diagonal bands, as on a ribbon.
  for (float x = -h; x < w + h; x += 34.0f * u) {
    canvas.fill(polygon({{x, 0}, {x + 14 * u, 0}, {x + 14 * u - h, h}, {x - h, h}}), solid({1, 1, 1, 0.035f}));
  }
  // A light edge along the top and a darker one at the foot.
  canvas.fill(rounded_rect(0, 0, w, 3 * u, 0), solid({1, 1, 1, 0.18f}));
  canvas.fill(rounded_rect(0, h - 3 * u, w, 3 * u, 0), solid({0, 0, 0, 0.18f}));
  // The middle, where the title is, a shade calmer.
  canvas.fill(rounded_rect(w * 0.5f - 190 * u, 14 * u, 380 * u, h - 28 * u, 20 * u), solid({0, 0, 0, 0.14f}), 10 * u);

  const Color words{1.0f, 0.86f, 0.82f, 1.0f};
  const float left = 134.0f * u, right = w - 134.0f * u;
  label(canvas, fonts, "再接再厉", {left, h * 0.5f}, style(static_cast<int>(27 * u), words, false, 3 * u));
  label(canvas, fonts, "TRY AGAIN", {right, h * 0.5f}, style(static_cast<int>(23 * u), words, true, 3 * u));
  // Small chevrons pointing back to the title from the far ends.
  for (const float side : {-1.0f, 1.0f}) {
    for (int k = 0; k < 2; ++k) {
      const float x = w * 0.5f + side * (w * 0.5f - (18 + 14 * k) * u);
      const float tip = x - side * 8 * u;
      canvas.fill(polygon({{x, h * 0.5f - 12 * u},
                           {x + side * 5 * u, h * 0.5f - 12 * u},
                           {tip + side * 5 * u, h * 0.5f},
                           {x + side * 5 * u, h * 0.5f + 12 * u},
                           {x, h * 0.5f + 12 * u},
                           {tip, h * 0.5f}}),
                  solid(with_alpha(words, 0.35f - 0.15f * k)));
    }
  }
  round_corners(canvas, 10 * u);
}

// ======================================================================= cars, roads and skies

// A car seen from the side, facing right: its rear at x, its wheels on the ground at `ground`.
void car_side(Canvas& canvas, float x, float ground, float length, Color body, bool lights_on = false,
              float silhouette = 0.0f) {
  const float L = length;
  const float wheel = 0.115f * L;
  const float bottom = ground - 0.09f * L, top = ground - 0.33f * L;
  const Color paint = mix(body, hex(0x151020), silhouette);
  canvas.fill(ellipse(x + 0.5f * L, ground, 0.52f * L, 0.035f * L), solid({0, 0, 0, 0.35f}), 3.0f);
  Shape cabin = inflate(polygon({{x + 0.25f * L, top + 0.01f * L},
                                 {x + 0.38f * L, top - 0.15f * L},
                                 {x + 0.64f * L, top - 0.15f * L},
                                 {x + 0.80f * L, top + 0.01f * L}}),
                        0.025f * L);
  Shape shell = unite(rounded_rect(x, top, L, bottom - top, 0.08f * L), cabin);
  const Point rear_wheel{x + 0.2f * L, ground - wheel}, front_wheel{x + 0.79f * L, ground - wheel};
  shell = subtract(std::move(shell), unite(circle(rear_wheel.x, rear_wheel.y, wheel * 1.22f),
                                           circle(front_wheel.x, front_wheel.y, wheel * 1.22f)));
  canvas.fill(shell,
              vertical(top - 0.16f * L, bottom, {{0, shaded(paint, 1.15f)}, {0.6f, paint}, {1, shaded(paint, 0.7f)}}));
  // The glass, a lighter band and a door line.
  const Color glass = mix(hex(0xbfe4ff), hex(0x1a1f33), std::max(silhouette, 0.25f));
  canvas.fill(polygon({{x + 0.30f * L, top},
                       {x + 0.40f * L, top - 0.12f * L},
                       {x + 0.50f * L, top - 0.12f * L},
                       {x + 0.50f * L, top}}),
              vertical(top - 0.12f * L, top, shaded(glass, 1.1f), shaded(glass, 0.8f)));
  canvas.fill(polygon({{x + 0.53f * L, top},
                       {x + 0.53f * L, top - 0.12f * L},
                       {x + 0.63f * L, top - 0.12f * L},
                       {x + 0.75f * L, top}}),
              vertical(top - 0.12f * L, top, shaded(glass, 1.1f), shaded(glass, 0.8f)));
  canvas.fill(rounded_rect(x + 0.04f * L, top + 0.05f * L, 0.92f * L, 0.03f * L, 0.015f * L),
              solid({1, 1, 1, 0.22f * (1 - silhouette)}));
  canvas.fill(capsule({x + 0.515f * L, top + 0.02f * L}, {x + 0.515f * L, bottom - 0.03f * L}, 0.008f * L),
              solid({0, 0, 0, 0.25f}));
  // A spoiler, lights.
  canvas.fill(rounded_rect(x - 0.01f * L, top - 0.06f * L, 0.12f * L, 0.03f * L, 0.01f * L),
              solid(shaded(paint, 0.8f)));
  canvas.fill(capsule({x + 0.06f * L, top - 0.04f * L}, {x + 0.07f * L, top}, 0.015f * L), solid(shaded(paint, 0.8f)));
  canvas.fill(rounded_rect(x - 0.005f * L, top + 0.03f * L, 0.04f * L, 0.06f * L, 0.015f * L), solid(hex(0xff3b30)));
  canvas.fill(rounded_rect(x + 0.955f * L, top + 0.035f * L, 0.05f * L, 0.05f * L, 0.015f * L), solid(hex(0xfff3c4)));
  if (lights_on) {
    canvas.fill(circle(x, top + 0.06f * L, 0.09f * L),
                radial({x, top + 0.06f * L}, 0.09f * L, {{0, {1, 0.25f, 0.2f, 0.6f}}, {1, {1, 0.2f, 0.2f, 0}}}));
    // The headlights' beam along the road ahead.
    const float hx = x + 0.99f * L, hy = top + 0.06f * L;
    canvas.fill(polygon({{hx, hy - 0.02f * L},
                         {hx + 1.1f * L, hy - 0.10f * L},
                         {hx + 1.1f * L, ground + 0.02f * L},
                         {hx, hy + 0.03f * L}}),
                linear({hx, hy}, {hx + 1.1f * L, hy}, {{0, {1, 0.95f, 0.75f, 0.55f}}, {1, {1, 0.95f, 0.75f, 0}}}),
                6.0f);
  }
  for (const Point& p : {rear_wheel, front_wheel}) {
    canvas.fill(circle(p.x, p.y, wheel), solid(hex(0x1b1d22)));
    canvas.fill(circle(p.x, p.y, wheel * 0.55f), solid(mix(hex(0xc9ced6), hex(0x2a2d35), silhouette)));
    canvas.fill(circle(p.x, p.y, wheel * 0.2f), solid(hex(0x4a4f59)));
  }
}

// A car seen from behind: its middle at cx, its wheels on the ground at `ground`.
void car_rear(Canvas& canvas, float cx, float ground, float width, Color body, bool night = false) {
  const float W = width;
  canvas.fill(ellipse(cx, ground, 0.62f * W, 0.07f * W), solid({0, 0, 0, 0.4f}), 4.0f);
  for (const float side : {-1.0f, 1.0f}) {
    canvas.fill(rounded_rect(cx + side * 0.40f * W - 0.09f * W, ground - 0.24f * W, 0.18f * W, 0.24f * W, 0.04f * W),
                solid(hex(0x1b1d22)));
  }
  const float body_top = ground - 0.50f * W, body_bottom = ground - 0.10f * W;
  const Shape cabin = inflate(polygon({{cx - 0.38f * W, body_top + 0.02f * W},
                                       {cx - 0.27f * W, body_top - 0.22f * W},
                                       {cx + 0.27f * W, body_top - 0.22f * W},
                                       {cx + 0.38f * W, body_top + 0.02f * W}}),
                              0.03f * W);
  const Shape shell = unite(rounded_rect(cx - 0.5f * W, body_top, W, body_bottom - body_top, 0.09f * W), cabin);
  canvas.fill(shell, vertical(body_top - 0.25f * W, body_bottom,
                              {{0, shaded(body, 1.18f)}, {0.55f, body}, {1, shaded(body, 0.72f)}}));
  // Rear window.
  const Color glass = night ? hex(0x1d2740) : hex(0x9fd2f5);
  canvas.fill(inflate(polygon({{cx - 0.31f * W, body_top - 0.01f * W},
                               {cx - 0.23f * W, body_top - 0.18f * W},
                               {cx + 0.23f * W, body_top - 0.18f * W},
                               {cx + 0.31f * W, body_top - 0.01f * W}}),
                      0.015f * W),
              vertical(body_top - 0.19f * W, body_top, shaded(glass, 1.15f), shaded(glass, 0.75f)));
  // Spoiler across the boot.
  canvas.fill(rounded_rect(cx - 0.47f * W, body_top + 0.01f * W, 0.94f * W, 0.05f * W, 0.02f * W),
              solid(shaded(body, 0.65f)));
  // Tail lights, plate, bumper.
  for (const float side : {-1.0f, 1.0f}) {
    const float lx = cx + side * 0.34f * W;
    const Shape lamp = rounded_rect(lx - 0.11f * W, body_top + 0.10f * W, 0.22f * W, 0.08f * W, 0.03f * W);
    if (night)
      canvas.fill(
          circle(lx, body_top + 0.14f * W, 0.2f * W),
          radial({lx, body_top + 0.14f * W}, 0.2f * W, {{0, {1, 0.25f, 0.2f, 0.4f}}, {1, {1, 0.2f, 0.15f, 0}}}));
    canvas.fill(lamp, vertical(body_top + 0.10f * W, body_top + 0.18f * W, hex(0xff6a5c), hex(0xc8161d)));
  }
  canvas.fill(rounded_rect(cx - 0.11f * W, body_top + 0.22f * W, 0.22f * W, 0.07f * W, 0.015f * W),
              solid(hex(0xf2f2ea)));
  canvas.fill(rounded_rect(cx - 0.5f * W, body_bottom - 0.07f * W, W, 0.07f * W, 0.035f * W),
              solid(shaded(body, 0.55f)));
  for (const float side : {-1.0f, 1.0f}) {
    canvas.fill(circle(cx + side * 0.3f * W, body_bottom - 0.02f * W, 0.025f * W), solid(hex(0x3a3d44)));
  }
}

// A road running straight away to `vanish` on the horizon, `half_width` wide each side at the
// picture's foot, with kerbs and (optionally) a dashed middle line.
void perspective_road(Canvas& canvas, Point vanish, float half_width, Color asphalt, bool kerbs, Color dash) {
  const float foot = static_cast<float>(canvas.height());
  const float depth = foot - vanish.y;
  auto at = [&](float z) { return vanish.y + depth / z; };  // screen row of distance z (1 is the foot)
  auto half = [&](float y) { return half_width * (y - vanish.y) / depth; };
  canvas.fill(polygon({{vanish.x - 1, vanish.y},
                       {vanish.x + 1, vanish.y},
                       {vanish.x + half_width * 1.1f, foot + depth * 0.1f},
                       {vanish.x - half_width * 1.1f, foot + depth * 0.1f}}),
              vertical(vanish.y, foot, shaded(asphalt, 1.25f), asphalt));
  for (int k = 0;; ++k) {
    const float z0 = 0.9f + 0.45f * k, z1 = z0 + 0.45f;
    const float y0 = at(z0), y1 = at(z1);
    if (y0 - y1 < 0.6f) break;
    if (kerbs) {
      const Color c = k % 2 == 0 ? kKerbRed : kKerbWhite;
      for (const float side : {-1.0f, 1.0f}) {
        const float a0 = half(y0), a1 = half(y1);
        canvas.fill(polygon({{vanish.x + side * a0, y0},
                             {vanish.x + side * a0 * 1.1f, y0},
                             {vanish.x + side * a1 * 1.1f, y1},
                             {vanish.x + side * a1, y1}}),
                    solid(c));
      }
    }
    if (dash.a > 0.0f && k % 2 == 0) {
      const float a0 = half(y0) * 0.035f, a1 = half(y1) * 0.035f;
      canvas.fill(polygon({{vanish.x - a0, y0}, {vanish.x + a0, y0}, {vanish.x + a1, y1}, {vanish.x - a1, y1}}),
                  solid(dash));
    }
  }
}

// Rolling hills along the horizon: a band from `base` up by waves of `height`.
void hills(Canvas& canvas, float base, float height, float phase, float waves, Paint paint) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  std::vector<Point> points{{-2, h + 2}};
  for (float x = -2; x <= w + 2; x += 6) {
    const float t = x / w;
    const float wave = 0.55f * std::sin(t * waves * kPi + phase) +
                       0.30f * std::sin(t * waves * 2.3f * kPi + phase * 1.7f) +
                       0.15f * std::sin(t * waves * 5.1f * kPi + phase * 0.3f);
    points.push_back({x, base - height * (0.5f + 0.5f * wave)});
  }
  points.push_back({w + 2, points.back().y});
  points.push_back({w + 2, h + 2});
  canvas.fill(polygon(std::move(points)), std::move(paint));
}

void cloud(Canvas& canvas, float x, float y, float size, float alpha = 0.92f) {
  Shape puff = unite(unite(circle(x, y, size * 0.5f), circle(x + size * 0.55f, y - size * 0.18f, size * 0.62f)),
                     unite(circle(x + size * 1.15f, y, size * 0.45f),
                           rounded_rect(x - size * 0.2f, y - size * 0.05f, size * 1.5f, size * 0.5f, size * 0.25f)));
  canvas.fill(intersect(puff, rounded_rect(x - size, y - size * 2, size * 3.5f, size * 2.2f, 0)),
              solid({1, 1, 1, alpha}));
}

void tree(Canvas& canvas, float x, float ground, float size, Color leaves) {
  canvas.fill(rounded_rect(x - size * 0.08f, ground - size * 0.5f, size * 0.16f, size * 0.5f, size * 0.04f),
              solid(hex(0x6b4a2b)));
  canvas.fill(circle(x, ground - size * 0.85f, size * 0.45f),
              vertical(ground - size * 1.3f, ground - size * 0.4f, shaded(leaves, 1.15f), shaded(leaves, 0.8f)));
}

// A short tip in a dark pill across the top of a loading picture.
void tip(Canvas& canvas, Fonts& fonts, std::string_view text) {
  const float w = static_cast<float>(canvas.width());
  const Line line = render_line(fonts, text, 22);
  const float width = line.ink.x1 - line.ink.x0 + 44.0f;
  canvas.fill(rounded_rect((w - width) * 0.5f, 22, width, 40, 20), solid({0.05f, 0.07f, 0.12f, 0.55f}));
  label(canvas, fonts, text, {w * 0.5f, 42}, style(22, kWhite));
}

// ===================================================================== the loading pictures
// 960 x 440, as the loading panel's picture; its logo "Vortelo" (96 high, amber) is laid in
// the middle, so the middle stays open sky.

void loading_meadow(Canvas& canvas, Fonts&) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float horizon = 318.0f;
  canvas.fill_all(vertical(0, horizon, {{0, hex(0x2a6ad8)}, {0.72f, hex(0x5b9de6)}, {1, hex(0xbfe0f6)}}));
  canvas.fill(circle(820, 70, 120), radial({820, 70}, 120, {{0, {1, 1, 0.9f, 0.5f}}, {1, {1, 1, 0.9f, 0}}}));
  canvas.fill(circle(820, 70, 34), solid(hex(0xfff6d6)));
  cloud(canvas, 70, 92, 70);
  cloud(canvas, 230, 56, 44, 0.85f);
  cloud(canvas, 650, 120, 52, 0.8f);
  hills(canvas, horizon + 4, 48, 0.8f, 3.0f, vertical(horizon - 48, horizon, hex(0x8cc79a), hex(0x79b486)));
  hills(canvas, horizon + 26, 40, 2.4f, 2.2f, vertical(horizon - 20, h, hex(0x6fb35a), hex(0x4f8f3f)));
  canvas.fill(rounded_rect(-2, horizon + 24, w + 4, h, 0), vertical(horizon + 24, h, hex(0x6aad55), hex(0x4a8a3c)));
  for (const float x : {60.0f, 128.0f, 840.0f, 905.0f})
    tree(canvas, x, horizon + 34 + (x > 480 ? 4 : 0), x < 100 || x > 880 ? 74 : 54, hex(0x3f8f3a));
  perspective_road(canvas, {480, horizon + 2}, 520, kAsphalt, true, {0.95f, 0.95f, 0.9f, 0.9f});
  car_rear(canvas, 480, 418, 190, hex(0xdb2a22));
  round_corners(canvas, 10);
}

void loading_desert(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float horizon = 300.0f;
  canvas.fill_all(
      vertical(0, horizon, {{0, hex(0x3a78c6)}, {0.78f, hex(0x6fa3d6)}, {0.92f, hex(0xb9c6c8)}, {1, hex(0xf0d6a6)}}));
  canvas.fill(circle(800, 100, 150), radial({800, 100}, 150, {{0, {1, 0.95f, 0.8f, 0.55f}}, {1, {1, 0.95f, 0.8f, 0}}}));
  canvas.fill(circle(800, 100, 44), solid(hex(0xfff1cf)));
  // Mesas on the horizon.
  const Color far = hex(0xd79a6a), near = hex(0xc07a4c);
  canvas.fill(polygon({{-10, horizon + 2},
                       {-10, 232},
                       {40, 226},
                       {70, 208},
                       {150, 208},
                       {172, 232},
                       {240, 246},
                       {262, horizon + 2}}),
              solid(far));
  canvas.fill(polygon({{640, horizon + 2},
                       {690, 250},
                       {720, 222},
                       {820, 222},
                       {850, 244},
                       {900, 250},
                       {925, 236},
                       {970, 236},
                       {970, horizon + 2}}),
              solid(far));
  canvas.fill(polygon({{150, horizon + 2}, {190, 262}, {290, 262}, {330, horizon + 2}}), solid(near));
  canvas.fill(rounded_rect(-2, horizon, w + 4, h, 0), vertical(horizon, h, hex(0xecc58e), hex(0xd5a266)));
  // A few dunes' shadows and tufts.
  for (const float x : {90.0f, 380.0f, 700.0f})
    canvas.fill(ellipse(x, horizon + 26, 110, 8), solid({0.6f, 0.4f, 0.2f, 0.18f}), 4);
  // Cacti.
  auto cactus = [&](float x, float ground, float size) {
    const Color green = hex(0x4f9a4a);
    canvas.fill(capsule({x, ground}, {x, ground - size}, size * 0.22f), solid(green));
    canvas.fill(
        capsule({x - size * 0.32f, ground - size * 0.55f}, {x - size * 0.32f, ground - size * 0.82f}, size * 0.16f),
        solid(green));
    canvas.fill(capsule({x - size * 0.32f, ground - size * 0.55f}, {x, ground - size * 0.55f}, size * 0.16f),
                solid(green));
    canvas.fill(
        capsule({x + size * 0.3f, ground - size * 0.42f}, {x + size * 0.3f, ground - size * 0.7f}, size * 0.16f),
        solid(green));
    canvas.fill(capsule({x + size * 0.3f, ground - size * 0.42f}, {x, ground - size * 0.42f}, size * 0.16f),
                solid(green));
  };
  cactus(70, 338, 70);
  cactus(880, 334, 56);
  cactus(318, 318, 30);
  // The road across the foot, kerbed on both sides.
  const float r0 = 350.0f, r1 = 418.0f;
  canvas.fill(rounded_rect(-2, r0, w + 4, r1 - r0, 0), vertical(r0, r1, shaded(kAsphalt, 1.15f), kAsphalt));
  for (int k = 0; k * 40.0f < w; ++k) {
    const Color c = k % 2 == 0 ? kKerbRed : kKerbWhite;
    canvas.fill(rounded_rect(k * 40.0f, r0 - 8, 40, 8, 0), solid(c));
    canvas.fill(rounded_rect(k * 40.0f, r1, 40, 8, 0), solid(c));
    if (k % 2 == 0)
      canvas.fill(rounded_rect(k * 40.0f + 6, (r0 + r1) * 0.5f - 2.5f, 28, 5, 2.5f),
                  solid({0.95f, 0.95f, 0.9f, 0.85f}));
  }
  // Speed lines behind the car.
  for (int k = 0; k < 4; ++k) {
    const float y = 334.0f + 18.0f * k;
    const float x1 = 470.0f - 22.0f * (k % 2);
    canvas.fill(capsule({x1 - 150 + 30 * k, y}, {x1, y}, 4),
                linear({x1 - 150, y}, {x1, y}, {{0, {1, 1, 1, 0}}, {1, {1, 1, 1, 0.7f}}}));
  }
  car_side(canvas, 490, 404, 250, hex(0x2a7fea));
  tip(canvas, fonts, "直道上用氮气最划算 · Save your nitro for the straights");
  round_corners(canvas, 10);
}

void loading_dusk(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float horizon = 318.0f;
  canvas.fill_all(
      vertical(0, horizon, {{0, hex(0x2b2660)}, {0.55f, hex(0x6a3a78)}, {0.82f, hex(0xc75f6a)}, {1, hex(0xf59a5c)}}));
  canvas.fill(circle(720, horizon, 190),
              radial({720, horizon}, 190, {{0, {1, 0.75f, 0.4f, 0.55f}}, {1, {1, 0.6f, 0.3f, 0}}}));
  canvas.fill(intersect(circle(720, horizon - 6, 62), rounded_rect(600, 0, 240, horizon - 6, 0)),
              vertical(horizon - 70, horizon, hex(0xffe0a0), hex(0xffa65a)));
  // Thin clouds across the sun.
  for (int k = 0; k < 3; ++k) {
    canvas.fill(rounded_rect(610 + 30.0f * k, horizon - 52 + 16.0f * k, 150 - 30.0f * k, 5, 2.5f),
                solid({0.55f, 0.25f, 0.45f, 0.6f}));
  }
  // Stars just coming out.
  Scatter scatter(7);
  for (int k = 0; k < 28; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * 120.0f;
    if (x > 300 && x < 660 && y > 150) continue;
    canvas.fill(circle(x, y, 0.8f + scatter.next() * 1.0f), solid({1, 1, 1, 0.35f + 0.4f * scatter.next()}));
  }
  // Hills and pines in silhouette.
  hills(canvas, horizon + 6, 46, 1.4f, 2.6f, solid(hex(0x4a2f5c)));
  auto pine = [&](float x, float ground, float size, Color c) {
    canvas.fill(
        polygon(
            {{x, ground - size}, {x + size * 0.32f, ground - size * 0.1f}, {x - size * 0.32f, ground - size * 0.1f}}),
        solid(c));
    canvas.fill(rounded_rect(x - size * 0.04f, ground - size * 0.12f, size * 0.08f, size * 0.12f, 0), solid(c));
  };
  const Color dark = hex(0x24172f);
  hills(canvas, horizon + 40, 34, 3.1f, 1.6f, solid(hex(0x33213f)));
  for (const float x : {40.0f, 78.0f, 110.0f, 860.0f, 900.0f, 935.0f})
    pine(x, horizon + 34, x == 78.0f || x == 900.0f ? 92 : 70, dark);
  // The road across the foot, lit from the west.
  const float r0 = 360.0f;
  canvas.fill(rounded_rect(-2, r0, w + 4, h - r0 + 2, 0), vertical(r0, h, hex(0x3b3046), hex(0x241c2c)));
  for (int k = 0; k * 40.0f < w; ++k) {
    canvas.fill(rounded_rect(k * 40.0f, r0 - 7, 40, 7, 0), solid(k % 2 == 0 ? shaded(kKerbRed, 0.75f) : hex(0xd8b8b0)));
    if (k % 2 == 0) canvas.fill(rounded_rect(k * 40.0f + 6, 398, 28, 4, 2), solid({1, 0.8f, 0.6f, 0.45f}));
  }
  canvas.fill(rounded_rect(-2, r0, w + 4, 3, 0), solid({1, 0.7f, 0.45f, 0.35f}));
  car_side(canvas, 300, 420, 240, hex(0xf2b01e), true, 0.35f);
  tip(canvas, fonts, "按顺序通过每个检查点 · Pass every checkpoint in order");
  round_corners(canvas, 10);
}

void loading_night(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float horizon = 296.0f;
  canvas.fill_all(vertical(0, horizon, {{0, hex(0x060b20)}, {0.7f, hex(0x15234a)}, {1, hex(0x26386a)}}));
  Scatter scatter(21);
  for (int k = 0; k < 90; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * (horizon - 40);
    const float size = 0.7f + 1.3f * scatter.next() * scatter.next();
    canvas.fill(circle(x, y, size), solid({1, 1, 0.95f, 0.35f + 0.55f * scatter.next()}));
  }
  // A crescent moon with a halo.
  canvas.fill(circle(170, 92, 110), radial({170, 92}, 110, {{0, {0.8f, 0.85f, 1, 0.25f}}, {1, {0.8f, 0.85f, 1, 0}}}));
  canvas.fill(subtract(circle(170, 92, 38), circle(188, 80, 32)), solid(hex(0xf3f1dc)));
  // Far hills, the city's glow.
  canvas.fill(rounded_rect(560, horizon - 30, 420, 40, 0),
              vertical(horizon - 30, horizon + 10, {0.5f, 0.5f, 0.8f, 0}, {0.55f, 0.5f, 0.8f, 0.25f}), 12);
  hills(canvas, horizon + 6, 40, 0.3f, 2.4f, solid(hex(0x101a33)));
  canvas.fill(rounded_rect(-2, horizon + 4, w + 4, h, 0), vertical(horizon, h, hex(0x14203a), hex(0x0c1426)));
  // The road, its lamps, and the headlights' pool ahead.
  const Point vanish{480, horizon + 3};
  perspective_road(canvas, vanish, 500, hex(0x2a2f3a), true, {1.0f, 0.86f, 0.4f, 0.9f});
  const float depth = h - vanish.y;
  for (int k = 0; k < 6; ++k) {
    const float z = 1.2f + 1.3f * k;
    const float y = vanish.y + depth / z;
    const float half = 500.0f * (y - vanish.y) / depth * 1.28f;
    const float pole = 150.0f / z;
    for (const float side : {-1.0f, 1.0f}) {
      const float x = vanish.x + side * half;
      canvas.fill(capsule({x, y}, {x, y - pole}, std::max(1.2f, 7.0f / z)), solid(hex(0x3a4256)));
      canvas.fill(capsule({x, y - pole}, {x - side * pole * 0.18f, y - pole}, std::max(1.2f, 6.0f / z)),
                  solid(hex(0x3a4256)));
      const Point lamp{x - side * pole * 0.18f, y - pole + 3.0f / z};
      canvas.fill(circle(lamp.x, lamp.y, 60.0f / z),
                  radial(lamp, 60.0f / z, {{0, {1, 0.85f, 0.5f, 0.6f}}, {1, {1, 0.8f, 0.4f, 0}}}));
      canvas.fill(circle(lamp.x, lamp.y, std::max(1.5f, 9.0f / z)), solid(hex(0xfff0c0)));
    }
  }
  canvas.fill(polygon({{410, 380}, {550, 380}, {500, vanish.y + 30}, {460, vanish.y + 30}}),
              vertical(vanish.y + 30, 380, {1, 0.95f, 0.75f, 0}, {1, 0.95f, 0.75f, 0.28f}), 14);
  car_rear(canvas, 480, 420, 180, hex(0x19b5a5), true);
  tip(canvas, fonts, "卡住了？点复位 ↻ 回到赛道 · Stuck? Tap ↻ to get back on the road");
  round_corners(canvas, 10);
}

// ======================================================================= the more-games banners
// 680 x 110, as the pause panel's "more games" button, whose label "更多游戏 MORE GAMES ▶"
// (26 high) sits in the middle: the game's picture on the left, its name on the right.
constexpr float kBannerScale = 1.5f;

void banner_frame(Canvas& canvas, Paint background) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float u = kBannerScale;
  canvas.fill_all(std::move(background));
  // Bright streaks, and the middle calmer for the label.
  for (int k = 0; k < 5; ++k) {
    const float x = 240 * u + 70.0f * u * k;
    canvas.fill(polygon({{x, 0}, {x + 22 * u, 0}, {x - 18 * u, h}, {x - 40 * u, h}}), solid({1, 1, 1, 0.05f}));
  }
  canvas.fill(rounded_rect(w * 0.5f - 172 * u, 30 * u, 344 * u, 50 * u, 25 * u), solid({0.04f, 0.05f, 0.1f, 0.35f}),
              4 * u);
  canvas.fill(rounded_rect(0, 0, w, 3 * u, 0), solid({1, 1, 1, 0.25f}));
  canvas.fill(rounded_rect(0, h - 3 * u, w, 3 * u, 0), solid({0, 0, 0, 0.2f}));
}

// The game's name and a line under it, centred in the banner's right part.
void banner_name(Canvas& canvas, Fonts& fonts, std::string_view name, std::string_view line) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float u = kBannerScale;
  const float x = w - 98 * u;
  label(canvas, fonts, name, {x, h * 0.5f - 12 * u}, style(static_cast<int>(30 * u), kWhite, true, 3 * u));
  label(canvas, fonts, line, {x, h * 0.5f + 22 * u}, style(static_cast<int>(14 * u), {1, 1, 1, 0.85f}, true));
}

// A square tile for the game's picture, in the banner's left part.
Box banner_tile(Canvas& canvas, Paint face) {
  const float h = static_cast<float>(canvas.height());
  const float u = kBannerScale;
  const float side = 84 * u;
  const Box box{40 * u, (h - side) * 0.5f, 40 * u + side, (h + side) * 0.5f};
  const Shape tile = rounded_rect(box.x0, box.y0, side, side, 16 * u);
  drop_shadow(canvas, tile, 3 * u, 5 * u, 0.35f);
  canvas.fill(tile, std::move(face));
  canvas.fill(
      subtract(tile, inflate(rounded_rect(box.x0 + 3 * u, box.y0 + 3 * u, side - 6 * u, side - 6 * u, 13 * u), 0)),
      solid({1, 1, 1, 0.5f}));
  return box;
}

void banner_drift(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float u = kBannerScale;
  banner_frame(canvas, linear({0, 0}, {w, h}, {{0, hex(0x6a1fa0)}, {0.5f, hex(0xc2306f)}, {1, hex(0xf06a2a)}}));
  const Box t = banner_tile(canvas, vertical(0, h, hex(0x737b8e), hex(0x474d5c)));
  const float side = t.x1 - t.x0;
  const Point c{(t.x0 + t.x1) * 0.5f, (t.y0 + t.y1) * 0.5f};
  // A car from above sliding through a bend: the tyres draw black arcs, smoke rolls behind.
  Canvas tile(canvas.width(), canvas.height());
  const float angle = -0.75f;
  const Point centre{c.x + side * 0.1f, c.y - side * 0.06f};
  auto at = [&](float dx, float dy) {
    return Point{centre.x + dx * std::cos(angle) - dy * std::sin(angle),
                 centre.y + dx * std::sin(angle) + dy * std::cos(angle)};
  };
  const float length = side * 0.56f, width = side * 0.30f;
  for (const float lane : {-0.5f, 0.5f}) {
    Point previous = at(-0.3f * length, lane * width);
    for (int k = 1; k <= 12; ++k) {
      const float t = static_cast<float>(k) / 12.0f;
      const Point p = at(-0.3f * length - t * side * 0.55f, lane * width + t * t * side * 0.45f);
      tile.fill(capsule(previous, p, 2.2f * u), solid({0.04f, 0.04f, 0.07f, 0.55f * (1.0f - 0.6f * t)}));
      previous = p;
    }
  }
  for (int k = 3; k >= 0; --k) {
    for (const float lane : {-0.55f, 0.55f}) {
      const Point p = at(-0.45f * length - k * side * 0.1f, lane * width + k * side * 0.07f);
      tile.fill(circle(p.x, p.y, side * (0.07f + 0.03f * k)), solid({0.93f, 0.93f, 0.97f, 0.75f - 0.15f * k}), 2 * u);
    }
  }
  for (const float ax : {-0.3f, 0.3f}) {
    for (const float ay : {-0.5f, 0.5f}) {
      const Point p = at(ax * length, ay * width);
      tile.fill(turned_rect(p.x, p.y, length * 0.2f, width * 0.28f, angle, 2 * u), solid(hex(0x15171c)));
    }
  }
  const Point body = at(0, 0);
  tile.fill(turned_rect(body.x, body.y, length, width, angle, side * 0.07f),
            linear(at(0, -0.5f * width), at(0, 0.5f * width), {{0, hex(0xffd23a)}, {1, hex(0xf0a000)}}));
  const Point stripe = at(0, 0);
  tile.fill(turned_rect(stripe.x, stripe.y, length * 0.96f, width * 0.16f, angle, 1 * u), solid({1, 1, 1, 0.85f}));
  const Point glass = at(0.14f * length, 0), roof = at(-0.06f * length, 0), back = at(-0.26f * length, 0);
  tile.fill(turned_rect(glass.x, glass.y, length * 0.14f, width * 0.78f, angle, 2 * u), solid(hex(0x22304a)));
  tile.fill(turned_rect(roof.x, roof.y, length * 0.24f, width * 0.7f, angle, 2 * u), solid(hex(0xe89a00)));
  tile.fill(turned_rect(back.x, back.y, length * 0.08f, width * 0.7f, angle, 1.5f * u), solid(hex(0x22304a)));
  for (const float ay : {-0.32f, 0.32f}) {
    const Point lamp = at(0.48f * length, ay * width);
    tile.fill(circle(lamp.x, lamp.y, 2.6f * u), solid(hex(0xfff6d0)));
  }
  tile.clip(inflate(rounded_rect(t.x0 + 3 * u, t.y0 + 3 * u, side - 6 * u, side - 6 * u, 13 * u), 0));
  canvas.fill_layer(tile);
  banner_name(canvas, fonts, "极速漂移", "漂移竞速 · DRIFT RACING");
  round_corners(canvas, 12 * u);
}

void banner_trucks(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float u = kBannerScale;
  banner_frame(canvas, linear({0, 0}, {w, h}, {{0, hex(0x16794a)}, {0.55f, hex(0x1f8f86)}, {1, hex(0x2a6fc0)}}));
  const Box t = banner_tile(canvas, vertical(0, h, hex(0x7cc3f0), hex(0xd8efff)));
  const float side = t.x1 - t.x0;
  Canvas tile(canvas.width(), canvas.height());
  // A hill with a truck climbing it.
  const float ground = t.y0 + side * 0.78f;
  tile.fill(polygon({{t.x0 - 4, t.y1 + 4},
                     {t.x0 - 4, ground + side * 0.08f},
                     {t.x0 + side * 0.5f, ground - side * 0.08f},
                     {t.x1 + 4, ground - side * 0.2f},
                     {t.x1 + 4, t.y1 + 4}}),
            vertical(ground - side * 0.2f, t.y1, hex(0x8a6a3e), hex(0x6a4e2a)));
  tile.fill(polygon({{t.x0 - 4, ground + side * 0.03f},
                     {t.x0 + side * 0.5f, ground - side * 0.13f},
                     {t.x1 + 4, ground - side * 0.25f},
                     {t.x1 + 4, ground - side * 0.17f},
                     {t.x0 + side * 0.5f, ground - side * 0.05f},
                     {t.x0 - 4, ground + side * 0.11f}}),
            solid(hex(0x5fb04a)));
  const float tilt = -0.2f;
  const Point base{t.x0 + side * 0.5f, ground - side * 0.12f};
  auto at = [&](float dx, float dy) {
    return Point{base.x + dx * std::cos(tilt) - dy * std::sin(tilt),
                 base.y + dx * std::sin(tilt) + dy * std::cos(tilt)};
  };
  const float k = side / 100.0f;
  const Point b0 = at(-34 * k, -22 * k);
  tile.fill(turned_rect(b0.x, b0.y, 40 * k, 22 * k, tilt, 3 * k), solid(hex(0xe0412e)));
  const Point cab = at(10 * k, -26 * k);
  tile.fill(turned_rect(cab.x, cab.y, 30 * k, 30 * k, tilt, 5 * k), solid(hex(0xe0412e)));
  const Point glass = at(14 * k, -32 * k);
  tile.fill(turned_rect(glass.x, glass.y, 16 * k, 12 * k, tilt, 2 * k), solid(hex(0xcdeeff)));
  const Point bed = at(-14 * k, -10 * k);
  tile.fill(turned_rect(bed.x, bed.y, 66 * k, 8 * k, tilt, 2 * k), solid(hex(0x3a3d44)));
  for (const float dx : {-32.0f, 14.0f}) {
    const Point wheel = at(dx * k, -2 * k);
    tile.fill(circle(wheel.x, wheel.y, 12 * k), solid(hex(0x1b1d22)));
    tile.fill(circle(wheel.x, wheel.y, 5 * k), solid(hex(0xc9ced6)));
  }
  tile.clip(inflate(rounded_rect(t.x0 + 3 * u, t.y0 + 3 * u, side - 6 * u, side - 6 * u, 13 * u), 0));
  canvas.fill_layer(tile);
  banner_name(canvas, fonts, "越野卡车", "爬坡越野 · OFF-ROAD");
  round_corners(canvas, 12 * u);
}

// ================================================================================ the pictures

struct Picture {
  std::vector<std::string> names;  // the picture's file names (a layout may know it by two)
  int width, height;               // pixels
  std::function<void(Canvas&, Fonts&)> draw;
};

std::vector<Picture> pictures() {
  std::vector<Picture> all;
  const std::pair<const Metal*, const char*> places[] = {
      {&kGold, "1ST"}, {&kSilver, "2ND"}, {&kBronze, "3RD"}, {&kSlate, "4TH"}};
  for (int p = 1; p <= 4; ++p) {
    const auto [metal, ordinal] = places[p - 1];
    all.push_back({{"position_" + std::to_string(p)}, kBadgeSize, kBadgeSize, [p, metal, ordinal](Canvas& c, Fonts& f) {
                     badge(c, f, p, *metal, ordinal);
                   }});
  }
  all.push_back(
      {{"result_lost"}, static_cast<int>(820 * kHeaderScale), static_cast<int>(92 * kHeaderScale), result_lost});
  // The loading panel's first picture is also the one its layout starts with.
  all.push_back({{"loading_1", "loading1"}, 960, 440, loading_meadow});
  all.push_back({{"loading_2"}, 960, 440, loading_desert});
  all.push_back({{"loading_3"}, 960, 440, loading_dusk});
  all.push_back({{"loading_4"}, 960, 440, loading_night});
  all.push_back(
      {{"banner_game_1"}, static_cast<int>(680 * kBannerScale), static_cast<int>(110 * kBannerScale), banner_drift});
  all.push_back(
      {{"banner_game_2"}, static_cast<int>(680 * kBannerScale), static_cast<int>(110 * kBannerScale), banner_trucks});
  return all;
}

bool save_png(const Canvas& canvas, const std::filesystem::path& path, std::string& error) {
  std::vector<uint8_t> bytes = canvas.rgba8();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.width(), canvas.height(), 32,
                                                            canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    error = std::string("the picture could not be prepared (") + SDL_GetError() + ")";
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
  if (!ok) error = "cannot write " + path.string() + " (" + IMG_GetError() + ")";
  SDL_FreeSurface(surface);
  return ok;
}

int usage(FILE* to, int status) {
  std::fputs(
      "usage: art_generator [--out DIR] [--font FILE]\n"
      "  --out DIR    where the pictures go (default: the game's data/art folder)\n"
      "  --font FILE  the font for their words (default: as the game finds it)\n",
      to);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = std::filesystem::path(VORTELO_ASSET_DIR) / "art";
  std::optional<std::string> font_setting;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return usage(stdout, 0);
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
      continue;
    }
    if (arg == "--font" && i + 1 < argc) {
      font_setting = argv[++i];
      continue;
    }
    std::fprintf(stderr, "art_generator: unexpected '%s'\n", arg.c_str());
    return usage(stderr, 2);
  }
  std::string error;
  const std::string font_file = render::find_font_file(font_setting, error);
  if (font_file.empty()) {
    std::fprintf(stderr, "art_generator: %s\n", error.c_str());
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "art_generator: the font library did not start (%s)\n", TTF_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "art_generator: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  int status = 0;
  {
    Fonts fonts(font_file);
    if (fonts.at(24, false) == nullptr) {
      std::fprintf(stderr, "art_generator: the font %s did not open (%s)\n", font_file.c_str(), TTF_GetError());
      status = 1;
    }
    uintmax_t total = 0;
    size_t files = 0;
    for (const Picture& picture : pictures()) {
      if (status != 0) break;
      Canvas canvas(picture.width, picture.height);
      picture.draw(canvas, fonts);
      for (const std::string& name : picture.names) {
        const std::filesystem::path path = out / (name + ".png");
        if (!save_png(canvas, path, error)) {
          std::fprintf(stderr, "art_generator: %s\n", error.c_str());
          status = 1;
          break;
        }
        const uintmax_t size = std::filesystem::file_size(path);
        total += size;
        ++files;
        std::printf("%-14s %4dx%-4d %7ju bytes\n", name.c_str(), picture.width, picture.height, size);
      }
    }
    if (status == 0)
      std::printf("%zu pictures, %ju bytes in %s (font %s)\n", files, total, out.c_str(), font_file.c_str());
  }
  IMG_Quit();
  TTF_Quit();
  return status;
}
