// Draws the interface pictures into data/art/ (or the folder given): for the race, the position
// badges, the header of a lost race's result panel, the loading pictures and the two banners of
// the pause panel's "more games" button; for the menu, the icons of gems, cash, stars, crowns and
// locks, the level map's buttons (open, closed, the selector), the four stage banners, the map's
// four sections and the menu's four loading pictures; for the garage, the four parts, the owned
// mark, the paint swatch and its selector and the tracks of the stat bars; for the shop, its
// eleven products; the fortune wheel (its face of fifteen sectors, the rim's two lights, the
// sector highlight, the hub, the needle, the spin button) and the prize pictures of the wheel and
// the daily calendar, with the calendar's tile and tick; and the seamless tiles of the race's
// ground and road (tools/art_generator/surfaces.h). Everything is drawn from shapes and the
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
#include "art_generator/save_png.h"
#include "art_generator/surfaces.h"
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
// middle and room either side for the lost race's words.
constexpr float kHeaderScale = 1.5f;

void result_lost(Canvas& canvas, Fonts& /*fonts*/) {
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

  // The words either side ("再接再厉", "TRY AGAIN") are texts of the race's layout over it, in
  // their colour.
  const Color words{1.0f, 0.86f, 0.82f, 1.0f};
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

void loading_desert(Canvas& canvas, Fonts& /*fonts*/) {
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
  round_corners(canvas, 10);
}

void loading_dusk(Canvas& canvas, Fonts& /*fonts*/) {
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
  round_corners(canvas, 10);
}

void loading_night(Canvas& canvas, Fonts& /*fonts*/) {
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
  round_corners(canvas, 10);
}

// ======================================================================= the more-games banners
// 680 x 110, as the pause panel's "more games" banner, whose label sits in the middle: the
// game's picture on the left, the right part kept clear for the game's name and kind, which are
// texts over the picture in the player's language.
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

void banner_drift(Canvas& canvas, Fonts& /*fonts*/) {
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
  round_corners(canvas, 12 * u);
}

void banner_trucks(Canvas& canvas, Fonts& /*fonts*/) {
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
  round_corners(canvas, 12 * u);
}

// ================================================================================ the menu
// The menu's pictures, in the race interface's look: metal rims lit from above, the amber
// accent, dark slate faces, soft shadows under everything.

// --- icons, 128 x 128 on a clear ground: the top bar's balances, the level buttons' grades ---

constexpr int kIconSize = 128;

// A five-pointed star about c, its points `r` out and its inner corners `inner` out.
Shape star_shape(Point c, float r, float inner) {
  std::vector<Point> points;
  for (int k = 0; k < 10; ++k) {
    const float a = -kPi * 0.5f + k * kPi / 5.0f;
    const float d = k % 2 == 0 ? r : inner;
    points.push_back({c.x + d * std::cos(a), c.y + d * std::sin(a)});
  }
  return inflate(polygon(std::move(points)), 3.0f);
}

void icon_star(Canvas& canvas, Fonts&) {
  const Point c{64, 67};
  const Shape star = star_shape(c, 54, 23);
  drop_shadow(canvas, star, 4, 5, 0.35f);
  canvas.fill(star, solid(kGold.rim));
  canvas.fill(star_shape(c, 47, 19), vertical(14, 112, {{0, kGold.light}, {0.6f, hex(0xffc531)}, {1, kGold.dark}}));
  // A highlight on the upper points.
  canvas.fill(intersect(star_shape(c, 47, 19), ellipse(c.x - 6, c.y - 24, 34, 20)), solid({1, 1, 1, 0.28f}), 4);
}

void icon_crown(Canvas& canvas, Fonts&) {
  const Shape crown = inflate(polygon({{18, 96}, {14, 40}, {40, 64}, {64, 26}, {88, 64}, {114, 40}, {110, 96}}), 4);
  drop_shadow(canvas, crown, 4, 5, 0.35f);
  canvas.fill(crown, solid(kGold.rim));
  const Shape face = polygon({{23, 92}, {20, 49}, {41, 69}, {64, 34}, {87, 69}, {108, 49}, {105, 92}});
  canvas.fill(face, vertical(30, 96, kGold.light, kGold.dark));
  const Shape band = rounded_rect(18, 90, 92, 18, 5);
  canvas.fill(band, vertical(90, 108, shaded(kGold.light, 0.95f), kGold.dark));
  canvas.fill(subtract(band, rounded_rect(20, 92, 88, 14, 4)), solid(with_alpha(kGold.rim, 0.7f)));
  for (const float x : {40.0f, 64.0f, 88.0f}) canvas.fill(circle(x, 99, 4.5f), solid(hex(0xd8304a)));
  for (const Point p : {Point{14, 40}, Point{64, 26}, Point{114, 40}}) {
    canvas.fill(circle(p.x, p.y, 8), solid(kGold.rim));
    canvas.fill(circle(p.x, p.y, 6), vertical(p.y - 6, p.y + 6, hex(0xfff3c0), kGold.light));
  }
}

void icon_gem(Canvas& canvas, Fonts&) {
  const Shape gem = polygon({{30, 30}, {98, 30}, {120, 54}, {64, 114}, {8, 54}});
  drop_shadow(canvas, inflate(gem, 3), 4, 5, 0.35f);
  canvas.fill(inflate(gem, 3), solid(hex(0x0d5b73)));
  canvas.fill(gem, vertical(30, 114, hex(0x7ff3ff), hex(0x0a8fb8)));
  // Facets: a lighter table on top, darker flanks below.
  canvas.fill(polygon({{30, 30}, {98, 30}, {86, 54}, {42, 54}}), solid({1, 1, 1, 0.30f}));
  canvas.fill(polygon({{8, 54}, {42, 54}, {64, 114}}), solid({0, 0.1f, 0.2f, 0.18f}));
  canvas.fill(polygon({{120, 54}, {86, 54}, {64, 114}}), solid({0, 0.1f, 0.2f, 0.30f}));
  canvas.fill(polygon({{42, 54}, {86, 54}, {64, 114}}), solid({1, 1, 1, 0.08f}));
  canvas.fill(circle(44, 38, 5), solid({1, 1, 1, 0.85f}), 2);
}

void icon_cash(Canvas& canvas, Fonts& fonts) {
  // A stack of coins, the top one with the game's 币 mark.
  const Point c{64, 58};
  for (int k = 0; k < 3; ++k) {
    const float y = 96 - k * 12.0f;
    const Shape edge = unite(ellipse(c.x, y, 48, 16), rounded_rect(c.x - 48, y - 12, 96, 12, 0));
    if (k == 0) drop_shadow(canvas, edge, 4, 5, 0.35f);
    canvas.fill(edge, solid(kGold.rim));
    canvas.fill(unite(ellipse(c.x, y, 46, 14), rounded_rect(c.x - 46, y - 11, 92, 11, 0)),
                linear({c.x - 46, 0}, {c.x + 46, 0}, {{0, kGold.dark}, {0.35f, kGold.light}, {1, kGold.dark}}));
  }
  const Shape top = circle(c.x, c.y, 44);
  canvas.fill(inflate(top, 2), solid(kGold.rim));
  canvas.fill(top, vertical(14, 102, kGold.light, kGold.dark));
  canvas.fill(subtract(circle(c.x, c.y, 35), circle(c.x, c.y, 32)), solid(with_alpha(kGold.rim, 0.6f)));
  label(canvas, fonts, "$", {c.x, c.y}, [] {
    Style s = style(52, hex(0xfff0b0), true, 0);
    s.outline = 3;
    s.outline_color = kGold.rim;
    return s;
  }());
}

// --- the profile's and the achievements' icons, 128 x 128: a medal with its sign ---

// A round medal with a metal rim and a dark face, about the middle.
void medal(Canvas& canvas, const Metal& metal) {
  const Shape rim = circle(64, 64, 58);
  drop_shadow(canvas, rim, 4, 5, 0.35f);
  canvas.fill(rim, vertical(6, 122, metal.light, metal.dark));
  canvas.fill(circle(64, 64, 48), vertical(16, 112, hex(0x3a4763), hex(0x18202f)));
  canvas.fill(ellipse(64, 40, 36, 14), solid({1, 1, 1, 0.08f}), 6);
}

// A car seen from the side, nose to the right, standing on `ground`, `length` long.
void car_sign(Canvas& canvas, float cx, float ground, float length, Color body) {
  const float h = length * 0.22f;
  canvas.fill(rounded_rect(cx - length * 0.5f, ground - h * 1.1f, length, h * 0.8f, h * 0.3f),
              vertical(ground - h * 1.1f, ground - h * 0.3f, shaded(body, 1.2f), shaded(body, 0.85f)));
  canvas.fill(polygon({{cx - length * 0.26f, ground - h * 1.05f},
                       {cx - length * 0.14f, ground - h * 1.85f},
                       {cx + length * 0.14f, ground - h * 1.85f},
                       {cx + length * 0.28f, ground - h * 1.05f}}),
              solid(shaded(body, 0.95f)));
  canvas.fill(polygon({{cx - length * 0.2f, ground - h * 1.1f},
                       {cx - length * 0.11f, ground - h * 1.68f},
                       {cx + length * 0.12f, ground - h * 1.68f},
                       {cx + length * 0.22f, ground - h * 1.1f}}),
              solid(hex(0xbfe4ff)));
  for (const float dx : {-0.3f, 0.3f}) {
    canvas.fill(circle(cx + dx * length, ground - h * 0.3f, h * 0.42f), solid(hex(0x15171c)));
    canvas.fill(circle(cx + dx * length, ground - h * 0.3f, h * 0.18f), solid(hex(0xc9ced6)));
  }
}

void icon_car(Canvas& canvas, Fonts&) {
  medal(canvas, kGold);
  car_sign(canvas, 64, 86, 76, hex(0xe0412e));
}

// A chequered flag on its pole: an opened track.
void icon_flag(Canvas& canvas, Fonts&) {
  medal(canvas, kSilver);
  canvas.fill(rounded_rect(38, 30, 5, 70, 2), solid(hex(0xd8dde6)));
  const Shape cloth = polygon({{43, 32}, {92, 36}, {90, 66}, {43, 62}});
  Canvas squares(canvas.width(), canvas.height());
  squares.fill(cloth, solid(hex(0xf4f6fa)));
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 6; ++col) {
      if ((row + col) % 2 == 0) continue;
      squares.fill(rounded_rect(43 + col * 8.2f, 32 + row * 8.0f, 8.2f, 8.0f, 0), solid(hex(0x1b1d22)));
    }
  }
  squares.clip(cloth);
  canvas.fill_layer(squares);
}

// Three chevrons: the player's rank.
void icon_rank(Canvas& canvas, Fonts&) {
  medal(canvas, kGold);
  for (int k = 0; k < 3; ++k) {
    const float y = 40 + k * 17.0f;
    canvas.fill(polygon({{36, y + 14}, {64, y}, {92, y + 14}, {92, y + 24}, {64, y + 10}, {36, y + 24}}),
                vertical(y, y + 24, kGold.light, kGold.dark));
  }
}

// A tyre leaving two curling black marks: drift experience.
void icon_drift(Canvas& canvas, Fonts&) {
  medal(canvas, kBronze);
  for (const float lane : {-9.0f, 9.0f}) {
    Point previous{34, 86 + lane * 0.4f};
    for (int k = 1; k <= 10; ++k) {
      const float t = static_cast<float>(k) / 10.0f;
      const Point p{34 + t * 40, 86 + lane * 0.4f - t * t * 34 + lane * (1 - t) * 0.6f};
      canvas.fill(capsule(previous, p, 5), solid({0.02f, 0.02f, 0.04f, 0.85f}));
      previous = p;
    }
  }
  canvas.fill(circle(82, 44, 16), solid(hex(0x15171c)));
  canvas.fill(circle(82, 44, 7), solid(hex(0xc9ced6)));
}

void icon_lock(Canvas& canvas, Fonts&) {
  const Shape shackle = subtract(rounded_rect(32, 12, 64, 70, 32), rounded_rect(46, 26, 36, 60, 18));
  const Shape body = rounded_rect(20, 54, 88, 64, 14);
  drop_shadow(canvas, unite(shackle, body), 4, 5, 0.35f);
  canvas.fill(inflate(shackle, 2), solid(kSlate.rim));
  canvas.fill(shackle, linear({32, 0}, {96, 0}, {{0, kSilver.dark}, {0.4f, kSilver.light}, {1, kSilver.dark}}));
  canvas.fill(inflate(body, 2), solid(kSlate.rim));
  canvas.fill(body, vertical(54, 118, hex(0xffcf4d), hex(0xc77a00)));
  canvas.fill(rounded_rect(24, 58, 80, 14, 7), solid({1, 1, 1, 0.25f}));
  canvas.fill(circle(64, 82, 9), solid(hex(0x3a2a08)));
  canvas.fill(rounded_rect(60, 84, 8, 20, 3), solid(hex(0x3a2a08)));
}

// --- level nodes, 160 x 160: the map's buttons (open, closed) and the selector over the chosen one ---

constexpr int kNodeSize = 160;

// The round plate of a level button, a metal ring round a coloured face.
void node_plate(Canvas& canvas, const Metal& ring, Color top, Color bottom) {
  const Point c{80, 78};
  drop_shadow(canvas, circle(c.x, c.y, 66), 6, 8, 0.4f);
  canvas.fill(circle(c.x, c.y, 66), vertical(12, 144, ring.light, ring.dark));
  canvas.fill(subtract(circle(c.x, c.y, 66), circle(c.x, c.y, 63.5f)), solid(with_alpha(ring.rim, 0.6f)));
  canvas.fill(circle(c.x, c.y, 54), solid(with_alpha(ring.rim, 0.9f)));
  canvas.fill(circle(c.x, c.y, 52), vertical(26, 130, top, bottom));
  canvas.fill(intersect(circle(c.x, c.y, 48), ellipse(c.x, c.y - 30, 44, 24)),
              vertical(26, 78, {1, 1, 1, 0.22f}, {1, 1, 1, 0}));
}

void level_node_open(Canvas& canvas, Fonts&) {
  // The level's number is laid over the middle by the layout: the face stays calm there.
  node_plate(canvas, kGold, hex(0x3fb6ff), hex(0x155bb0));
  // A chequered flag's corner, small, at the foot.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) {
      if ((i + j) % 2 == 0) canvas.fill(rounded_rect(64 + i * 8.0f, 116 + j * 6.0f, 8, 6, 0), solid({1, 1, 1, 0.55f}));
    }
  }
}

void level_node_closed(Canvas& canvas, Fonts& fonts) {
  node_plate(canvas, kSlate, hex(0x5a6478), hex(0x2d3443));
  // The lock in the middle, as the icon draws it, smaller.
  Canvas lock(kIconSize, kIconSize);
  icon_lock(lock, fonts);
  const Mask cover = [&] {
    Mask m;
    m.width = kIconSize;
    m.height = kIconSize;
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) m.alpha.push_back(lock.at(x, y).a);
    return m;
  }();
  const Mask small = resized(cover, 64, 64);
  canvas.fill_mask(small, 48, 44, [&](float x, float y) {
    const int lx = std::clamp(static_cast<int>((x - 48) * 2.0f), 0, kIconSize - 1);
    const int ly = std::clamp(static_cast<int>((y - 44) * 2.0f), 0, kIconSize - 1);
    Color c = lock.at(lx, ly);
    c.a = 1;
    return c;
  });
}

void level_node_selected(Canvas& canvas, Fonts&) {
  // An amber ring that glows, with a pointer on top: laid over the chosen level's button.
  const Point c{80, 80};
  canvas.fill(subtract(circle(c.x, c.y, 78), circle(c.x, c.y, 62)),
              radial(c, 78, {{0, {1, 0.8f, 0.2f, 0}}, {0.8f, {1, 0.8f, 0.2f, 0.45f}}, {1, {1, 0.8f, 0.2f, 0}}}));
  canvas.fill(subtract(circle(c.x, c.y, 72), circle(c.x, c.y, 66)), solid(kAccent));
  canvas.fill(subtract(circle(c.x, c.y, 72), circle(c.x, c.y, 70.5f)), solid({1, 1, 1, 0.6f}));
  for (int k = 0; k < 4; ++k) {
    const float a = kPi * 0.25f + k * kPi * 0.5f;
    const Point p{c.x + 72 * std::cos(a), c.y + 72 * std::sin(a)};
    canvas.fill(circle(p.x, p.y, 6), solid(hex(0xfff0b0)));
  }
}

// --- the map's grounds, one per stage, each as wide as its stage's part of the map and 400
// high, laid under the level buttons and the road the map draws between them: a meadow, a
// desert, a town at dusk and a city at night, seen from above. No road and no words: the map
// draws the road from node to node, and the stage's name is a text on its banner ---

// A tree seen from above: its shadow cast to the lower right, then its crown lit from the top
// left.
void tree_top(Canvas& canvas, float x, float y, float r, Color leaves) {
  canvas.fill(circle(x + r * 0.35f, y + r * 0.4f, r), solid({0, 0, 0, 0.28f}), r * 0.35f);
  canvas.fill(circle(x, y, r), radial({x - r * 0.35f, y - r * 0.4f}, r * 1.5f,
                                      {{0, shaded(leaves, 1.3f)}, {0.6f, leaves}, {1, shaded(leaves, 0.7f)}}));
}

// Soft patches of lighter and darker ground, so a large plain reads as land, not paint.
void ground_patches(Canvas& canvas, Scatter& scatter, int count, Color light, Color dark) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  for (int k = 0; k < count; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    const float rx = 60 + scatter.next() * 140, ry = 30 + scatter.next() * 60;
    canvas.fill(ellipse(x, y, rx, ry), solid(k % 2 == 0 ? light : dark), 40);
  }
}

void map_meadow(Canvas& canvas, Scatter& scatter) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill_all(vertical(0, h, hex(0x6fbf4f), hex(0x3f8f3a)));
  ground_patches(canvas, scatter, 16, with_alpha(hex(0x9ad65e), 0.45f), with_alpha(hex(0x2f7a34), 0.35f));
  // Fields in rows, a pond and hedges.
  for (int k = 0; k < 5; ++k) {
    const float x = 60 + scatter.next() * (w - 260), y = 30 + scatter.next() * (h - 140);
    const float fw = 120 + scatter.next() * 90, fh = 70 + scatter.next() * 40;
    canvas.fill(rounded_rect(x, y, fw, fh, 10), solid(with_alpha(hex(0xc9d86a), 0.55f)));
    for (float row = y + 8; row < y + fh - 4; row += 12)
      canvas.fill(capsule({x + 8, row}, {x + fw - 8, row}, 3), solid(with_alpha(hex(0x7fa43e), 0.6f)));
  }
  const float px = w * 0.55f, py = h * 0.78f;
  canvas.fill(ellipse(px, py, 110, 46), solid(hex(0x3d8c4a)), 8);
  canvas.fill(ellipse(px, py, 96, 38), vertical(py - 38, py + 38, hex(0x7fd0f0), hex(0x3a8fc8)));
  canvas.fill(ellipse(px - 30, py - 12, 30, 6), solid({1, 1, 1, 0.45f}), 3);
  // Flowers.
  for (int k = 0; k < 260; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    const Color petals[] = {hex(0xffffff), hex(0xffe14d), hex(0xff8fb8), hex(0xc6a4ff)};
    canvas.fill(circle(x, y, 2.2f + scatter.next() * 1.6f), solid(with_alpha(petals[k % 4], 0.9f)));
  }
  // Trees in clumps.
  for (int clump = 0; clump < 9; ++clump) {
    const float cx = scatter.next() * w, cy = scatter.next() * h;
    for (int k = 0; k < 5; ++k) {
      tree_top(canvas, cx + (scatter.next() - 0.5f) * 90, cy + (scatter.next() - 0.5f) * 60, 14 + scatter.next() * 12,
               mix(hex(0x2e7d32), hex(0x55a84a), scatter.next()));
    }
  }
}

void map_desert(Canvas& canvas, Scatter& scatter) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill_all(vertical(0, h, hex(0xf2d38f), hex(0xd9a257)));
  ground_patches(canvas, scatter, 14, with_alpha(hex(0xfbe6b4), 0.5f), with_alpha(hex(0xc4843f), 0.35f));
  // Dunes: a lit crest over its shadowed lee, in long curves.
  for (int k = 0; k < 14; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    const float len = 90 + scatter.next() * 120;
    canvas.fill(ellipse(x, y + 8, len, 20), solid(with_alpha(hex(0xb87935), 0.45f)), 10);
    canvas.fill(ellipse(x, y, len * 0.92f, 14), solid(with_alpha(hex(0xfff1cc), 0.55f)), 8);
  }
  // Wind ripples.
  for (int k = 0; k < 120; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    canvas.fill(capsule({x, y}, {x + 26, y - 4}, 2), solid(with_alpha(hex(0xb98a4c), 0.35f)));
  }
  // Rocks with their shadows, and cacti.
  for (int k = 0; k < 18; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h, r = 6 + scatter.next() * 12;
    canvas.fill(ellipse(x + r * 0.5f, y + r * 0.5f, r * 1.2f, r * 0.8f), solid({0.3f, 0.15f, 0.05f, 0.3f}), 4);
    canvas.fill(ellipse(x, y, r * 1.1f, r * 0.8f), vertical(y - r, y + r, hex(0xb08a6a), hex(0x7a5a42)));
  }
  for (int k = 0; k < 22; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h, r = 7 + scatter.next() * 5;
    canvas.fill(circle(x + 4, y + 5, r), solid({0.3f, 0.15f, 0.05f, 0.3f}), 3);
    canvas.fill(circle(x, y, r), radial({x - 2, y - 3}, r * 1.4f, {{0, hex(0x7cc46a)}, {1, hex(0x2f7d3a)}}));
    canvas.fill(capsule({x - r * 1.6f, y}, {x + r * 1.6f, y}, r * 0.7f), solid(hex(0x3f8f45)));
  }
}

void map_dusk(Canvas& canvas, Scatter& scatter) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill_all(vertical(0, h, hex(0xb06a66), hex(0x4a2c58)));
  // The low sun's warm light from the left, falling off across the stage.
  canvas.fill_all(radial({-w * 0.1f, h * 0.2f}, w * 0.9f, {{0, {1.0f, 0.62f, 0.25f, 0.55f}}, {1, {1, 0.5f, 0.3f, 0}}}));
  ground_patches(canvas, scatter, 14, with_alpha(hex(0xd98a6a), 0.35f), with_alpha(hex(0x3a2248), 0.35f));
  // A small town: roofs with long shadows to the right and lit windows.
  for (int k = 0; k < 34; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    const float bw = 26 + scatter.next() * 22, bh = 18 + scatter.next() * 14;
    canvas.fill(turned_rect(x + bw * 0.55f, y + 4, bw * 1.5f, bh, 0.0f, 3), solid({0.1f, 0.03f, 0.15f, 0.35f}), 6);
    canvas.fill(rounded_rect(x - bw * 0.5f, y - bh * 0.5f, bw, bh, 3),
                linear({x - bw * 0.5f, y}, {x + bw * 0.5f, y}, {{0, hex(0xe07a4e)}, {1, hex(0x8a3f4f)}}));
    canvas.fill(rounded_rect(x - 2, y - bh * 0.5f, 4, bh, 1), solid(with_alpha(hex(0x5a2a3e), 0.6f)));
    if (scatter.next() < 0.7f) canvas.fill(circle(x + bw * 0.7f, y, 3), solid(hex(0xffd27a)), 2);
  }
  // Trees, dark against the evening ground.
  for (int k = 0; k < 40; ++k) {
    tree_top(canvas, scatter.next() * w, scatter.next() * h, 9 + scatter.next() * 9,
             mix(hex(0x3a2a4a), hex(0x5a3a5a), scatter.next()));
  }
  // Lamps coming on: soft pools of light.
  for (int k = 0; k < 24; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    canvas.fill(circle(x, y, 16), solid({1.0f, 0.82f, 0.45f, 0.28f}), 14);
    canvas.fill(circle(x, y, 2.5f), solid(hex(0xfff0c0)));
  }
}

void map_night(Canvas& canvas, Scatter& scatter) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill_all(vertical(0, h, hex(0x1c2a52), hex(0x0c1430)));
  // City blocks from above on a grid of streets, each roof with its lights; streets lit by lamps.
  constexpr float kBlock = 92, kStreet = 22;
  for (float by = -20; by < h; by += kBlock + kStreet) {
    for (float bx = -30; bx < w; bx += kBlock + kStreet) {
      const float ox = bx + (scatter.next() - 0.5f) * 10, oy = by + (scatter.next() - 0.5f) * 10;
      canvas.fill(rounded_rect(ox, oy, kBlock, kBlock, 6), solid(hex(0x121a36)));
      // Two to four buildings in the block.
      const int buildings = 2 + static_cast<int>(scatter.next() * 3);
      for (int k = 0; k < buildings; ++k) {
        const float bw = 28 + scatter.next() * 30, bh = 28 + scatter.next() * 30;
        const float x = ox + 6 + scatter.next() * (kBlock - bw - 12), y = oy + 6 + scatter.next() * (kBlock - bh - 12);
        canvas.fill(rounded_rect(x + 5, y + 6, bw, bh, 3), solid({0, 0, 0, 0.35f}), 4);
        canvas.fill(rounded_rect(x, y, bw, bh, 3), vertical(y, y + bh, hex(0x3a4a78), hex(0x243156)));
        for (float wy = y + 6; wy < y + bh - 6; wy += 9) {
          for (float wx = x + 6; wx < x + bw - 6; wx += 9) {
            if (scatter.next() < 0.45f)
              canvas.fill(rounded_rect(wx, wy, 4, 4, 1), solid(scatter.next() < 0.8f ? hex(0xffd86b) : hex(0x7fe0ff)));
          }
        }
      }
      // A lamp at the block's corner.
      const float lx = ox + kBlock + kStreet * 0.5f, ly = oy + kBlock + kStreet * 0.5f;
      canvas.fill(circle(lx, ly, 18), solid({1.0f, 0.85f, 0.5f, 0.22f}), 14);
      canvas.fill(circle(lx, ly, 2.5f), solid(hex(0xfff2c8)));
    }
  }
  // Neon over a few roofs.
  for (int k = 0; k < 10; ++k) {
    const float x = scatter.next() * w, y = scatter.next() * h;
    canvas.fill(capsule({x, y}, {x + 30, y}, 4), solid(k % 2 == 0 ? hex(0xff4fd8) : hex(0x4ff0ff)), 3);
  }
}

void map_ground(Canvas& canvas, Fonts&, int stage) {
  Scatter scatter(1000u + static_cast<uint32_t>(stage));
  switch (stage) {
    case 1: map_meadow(canvas, scatter); break;
    case 2: map_desert(canvas, scatter); break;
    case 3: map_dusk(canvas, scatter); break;
    default: map_night(canvas, scatter); break;
  }
}

// --- the menu's loading pictures, 960 x 440 like the race's: the showroom, the podium, the map
// and the start line, each with a tip across the top ---

void menu_loading_showroom(Canvas& canvas, Fonts& /*fonts*/) {
  const float h = static_cast<float>(canvas.height());
  canvas.fill_all(vertical(0, h, hex(0x1d2436), hex(0x0b0f18)));
  // Spotlights from above onto a turntable.
  for (const float x : {300.0f, 480.0f, 660.0f}) {
    canvas.fill(polygon({{x - 14, 0}, {x + 14, 0}, {x + 150, h - 70}, {x - 150, h - 70}}),
                vertical(0, h - 70, {1, 0.95f, 0.8f, 0.16f}, {1, 0.95f, 0.8f, 0.02f}), 16);
  }
  canvas.fill(ellipse(480, h - 70, 330, 46), vertical(h - 116, h - 24, hex(0x4a5878), hex(0x232b40)));
  canvas.fill(subtract(ellipse(480, h - 70, 330, 46), ellipse(480, h - 74, 322, 40)), solid(kAccent));
  car_side(canvas, 280, h - 78, 400, hex(0xd8343a));
  round_corners(canvas, 10);
}

void menu_loading_podium(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill_all(vertical(0, h, hex(0x3a2a6a), hex(0x141028)));
  Scatter scatter(77);
  for (int k = 0; k < 60; ++k) {
    const float x = scatter.next() * w, y = 80 + scatter.next() * (h - 200);
    const Color confetti[] = {kAccent, hex(0x3fb6ff), hex(0xff5a7a), hex(0x6be06b)};
    canvas.fill(turned_rect(x, y, 10, 5, scatter.next() * 3, 1), solid(confetti[k % 4]));
  }
  const float base = h - 40;
  const struct {
    float x, height;
    const Metal* metal;
    int place;
  } steps[] = {{330, 110, &kSilver, 2}, {480, 160, &kGold, 1}, {630, 80, &kBronze, 3}};
  for (const auto& step : steps) {
    const Shape block = rounded_rect(step.x - 72, base - step.height, 144, step.height, 6);
    drop_shadow(canvas, block, 4, 6, 0.35f);
    canvas.fill(block, vertical(base - step.height, base, step.metal->light, step.metal->dark));
    label(canvas, fonts, std::to_string(step.place), {step.x, base - step.height * 0.5f}, style(54, kInk, true));
  }
  // The trophy on the top step.
  const float top = base - 160;
  canvas.fill(rounded_rect(456, top - 26, 48, 22, 4), solid(kGold.dark));
  canvas.fill(rounded_rect(472, top - 60, 16, 36, 3), solid(kGold.rim));
  canvas.fill(inflate(polygon({{440, top - 130}, {520, top - 130}, {504, top - 70}, {456, top - 70}}), 6),
              vertical(top - 136, top - 64, kGold.light, kGold.dark));
  round_corners(canvas, 10);
}

void menu_loading_map(Canvas& canvas, Fonts& fonts) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  // The four stages side by side in strips, the road running through them all.
  const Color bands[4] = {hex(0x5fae48), hex(0xe3b86a), hex(0xb0705e), hex(0x22305a)};
  for (int s = 0; s < 4; ++s) {
    canvas.fill(rounded_rect(s * w / 4 - 1, 0, w / 4 + 2, h, 0), vertical(0, h, shaded(bands[s], 1.15f), bands[s]));
  }
  std::vector<Point> road;
  for (float x = -10; x <= w + 10; x += 8) road.push_back({x, h * 0.58f + 60 * std::sin(x / w * 3 * kPi)});
  for (size_t i = 1; i < road.size(); ++i) canvas.fill(capsule(road[i - 1], road[i], 44), solid(kKerbWhite));
  for (size_t i = 1; i < road.size(); ++i) canvas.fill(capsule(road[i - 1], road[i], 34), solid(kAsphalt));
  for (int k = 0; k < 4; ++k) {
    const float x = w / 8 + k * w / 4;
    const float y = h * 0.58f + 60 * std::sin(x / w * 3 * kPi);
    canvas.fill(circle(x, y, 30), solid(k == 0 ? kAccent : kSlate.light));
    label(canvas, fonts, std::to_string(k + 1), {x, y}, style(34, kInk, true));
  }
  round_corners(canvas, 10);
}

void menu_loading_start(Canvas& canvas, Fonts& /*fonts*/) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const float horizon = 250;
  canvas.fill_all(vertical(0, horizon, {{0, hex(0xf6a24a)}, {0.6f, hex(0xfbd38a)}, {1, hex(0xfde8b8)}}));
  canvas.fill(circle(480, horizon - 10, 70), radial({480, horizon - 10}, 70, {{0, hex(0xfff6d8)}, {1, hex(0xffd27a)}}));
  hills(canvas, horizon + 6, 46, 1.1f, 2.2f, solid(hex(0x8a6a7a)));
  canvas.fill(rounded_rect(-2, horizon + 4, w + 4, h, 0), vertical(horizon, h, hex(0x8fbf5a), hex(0x4e8a3a)));
  const Point vanish{480, horizon + 3};
  perspective_road(canvas, vanish, 520, kAsphalt, true, {1, 1, 1, 0.8f});
  // The start line across the road, chequered.
  const float y = h - 70;
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 2; ++j) {
      if ((i + j) % 2 == 0) {
        canvas.fill(rounded_rect(480 - 432 + i * 36.0f, y + j * 14.0f, 36, 14, 0), solid(hex(0xf4f4f0)));
      }
    }
  }
  round_corners(canvas, 10);
}

// --- the garage, 128 x 128: the four parts, the owned mark, the paint swatch and its selector;
// the stat bars' tracks ---

void part_engine(Canvas& canvas, Fonts&) {
  // An engine block seen from the side: four cylinder heads on top, the belt pulley in front.
  const Shape block = unite(rounded_rect(18, 52, 84, 52, 8), rounded_rect(28, 100, 64, 14, 4));
  const Shape heads = unite(unite(rounded_rect(24, 30, 18, 26, 4), rounded_rect(44, 30, 18, 26, 4)),
                            unite(rounded_rect(64, 30, 18, 26, 4), rounded_rect(84, 30, 18, 26, 4)));
  drop_shadow(canvas, unite(block, heads), 4, 5, 0.35f);
  canvas.fill(inflate(unite(block, heads), 2), solid(kSlate.rim));
  canvas.fill(heads, vertical(30, 56, kSilver.light, kSilver.dark));
  canvas.fill(block, vertical(52, 114, hex(0xd33b2c), hex(0x7e1a12)));
  for (int k = 0; k < 4; ++k) canvas.fill(rounded_rect(26 + k * 20.0f, 62, 14, 4, 2), solid({0, 0, 0, 0.25f}));
  canvas.fill(circle(100, 84, 17), solid(kSlate.rim));
  canvas.fill(circle(100, 84, 15), vertical(69, 99, kSilver.light, kSilver.dark));
  canvas.fill(circle(100, 84, 5), solid(kSlate.rim));
  canvas.fill(rounded_rect(22, 56, 76, 8, 4), solid({1, 1, 1, 0.22f}));
}

void part_turbo(Canvas& canvas, Fonts&) {
  // The snail-shell housing of a turbocharger with its outlet, the compressor wheel inside.
  const Shape shell = unite(circle(58, 70, 42), rounded_rect(58, 22, 56, 28, 8));
  drop_shadow(canvas, shell, 4, 5, 0.35f);
  canvas.fill(inflate(shell, 2), solid(kSlate.rim));
  canvas.fill(shell, linear({16, 28}, {100, 112}, {{0, kSilver.light}, {0.5f, hex(0xc3cad6)}, {1, kSilver.dark}}));
  canvas.fill(rounded_rect(104, 18, 12, 36, 4), vertical(18, 54, hex(0xffcf4d), hex(0xc77a00)));
  canvas.fill(circle(58, 70, 26), solid(hex(0x2b3342)));
  for (int k = 0; k < 8; ++k) {
    const float a = k * kPi / 4;
    canvas.fill(capsule({58, 70}, {58 + std::cos(a) * 22, 70 + std::sin(a) * 22}, 5), solid(kSilver.light));
  }
  canvas.fill(circle(58, 70, 7), solid(hex(0xffcf4d)));
}

void part_tyres(Canvas& canvas, Fonts&) {
  // A tyre with its tread blocks round a silver five-spoke rim.
  const Point c{64, 64};
  drop_shadow(canvas, circle(c.x, c.y, 54), 4, 5, 0.35f);
  canvas.fill(circle(c.x, c.y, 54), solid(hex(0x1b1d22)));
  for (int k = 0; k < 24; ++k) {
    const float a = k * kPi / 12;
    canvas.fill(turned_rect(c.x + std::cos(a) * 50, c.y + std::sin(a) * 50, 10, 7, a, 2), solid(hex(0x3a3e47)));
  }
  canvas.fill(circle(c.x, c.y, 36), solid(hex(0x2a2d34)));
  canvas.fill(circle(c.x, c.y, 32), vertical(32, 96, kSilver.light, kSilver.dark));
  for (int k = 0; k < 5; ++k) {
    const float a = -kPi / 2 + k * 2 * kPi / 5;
    canvas.fill(capsule(c, {c.x + std::cos(a) * 24, c.y + std::sin(a) * 24}, 9), solid(hex(0x4a5263)));
  }
  canvas.fill(circle(c.x, c.y, 8), solid(kSilver.light));
}

void part_steering(Canvas& canvas, Fonts&) {
  // A sports steering wheel: a thick rim, three spokes and an amber hub.
  const Point c{64, 64};
  const Shape rim = subtract(circle(c.x, c.y, 52), circle(c.x, c.y, 38));
  drop_shadow(canvas, rim, 4, 5, 0.35f);
  canvas.fill(inflate(rim, 2), solid(hex(0x0e1016)));
  canvas.fill(rim, vertical(12, 116, hex(0x4a4f5c), hex(0x16181f)));
  canvas.fill(intersect(rim, rounded_rect(56, 8, 16, 18, 3)), solid(kAccent));
  for (const float a : {kPi, 0.0f, kPi / 2}) {
    canvas.fill(capsule(c, {c.x + std::cos(a) * 42, c.y + std::sin(a) * 42}, 14), solid(hex(0x2a2e38)));
  }
  canvas.fill(circle(c.x, c.y, 18), solid(hex(0x0e1016)));
  canvas.fill(circle(c.x, c.y, 15), vertical(49, 79, hex(0xffcf4d), hex(0xc77a00)));
}

void owned_mark(Canvas& canvas, Fonts&) {
  // A green badge with a white tick: the part is the player's.
  const Shape badge = circle(64, 64, 54);
  drop_shadow(canvas, badge, 4, 5, 0.35f);
  canvas.fill(inflate(badge, 3), solid(hex(0x0f5a24)));
  canvas.fill(badge, vertical(10, 118, hex(0x5fe07a), hex(0x1c9a3c)));
  canvas.fill(capsule({36, 66}, {56, 86}, 16), solid(kWhite));
  canvas.fill(capsule({56, 86}, {94, 42}, 16), solid(kWhite));
}

void paint_swatch(Canvas& canvas, Fonts&) {
  // A drop of paint drawn white, so the layout's colour tints it; the shine stays light.
  const Shape drop = circle(64, 64, 54);
  drop_shadow(canvas, drop, 4, 5, 0.35f);
  canvas.fill(inflate(drop, 3), solid(hex(0x9aa0aa)));
  canvas.fill(drop, radial({50, 46}, 70, {{0, kWhite}, {1, hex(0xb8bcc4)}}));
  canvas.fill(ellipse(48, 40, 20, 12), solid({1, 1, 1, 0.7f}), 4);
}

void swatch_selector(Canvas& canvas, Fonts&) {
  // An amber ring round the chosen swatch.
  canvas.fill(subtract(circle(64, 64, 62), circle(64, 64, 52)), solid(hex(0x9a5a00)));
  canvas.fill(subtract(circle(64, 64, 60), circle(64, 64, 54)), solid(kAccent));
}

// A stat bar's track, width x height: a dark groove with a tick every `ticks`-th of its length.
void bar_track(Canvas& canvas, int ticks) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  const Shape groove = rounded_rect(1, 1, w - 2, h - 2, (h - 2) * 0.5f);
  canvas.fill(groove, solid(hex(0x5d6675)));
  canvas.fill(rounded_rect(3, 3, w - 6, h - 6, (h - 6) * 0.5f), vertical(3, h - 3, hex(0x0b0e16), hex(0x222a3a)));
  for (int k = 1; k < ticks; ++k) {
    const float x = w * static_cast<float>(k) / static_cast<float>(ticks);
    canvas.fill(rounded_rect(x - 1, 4, 2, h - 8, 1), solid({1, 1, 1, 0.18f}));
  }
}

// The settings panel's pictures of the three graphics choices: the meadow of the loading panel
// as each choice draws it. Standard takes every other pixel as it is (hard edges), Fine averages
// the four pixels under each one (smoothed edges), Fast shows it in blocks of six pixels (the
// world drawn at a lower resolution).
void quality_picture(Canvas& canvas, Fonts& fonts, int choice) {
  Canvas big(canvas.width() * 2, canvas.height() * 2);
  loading_meadow(big, fonts);
  const int block = choice == 1 ? 6 : 1;
  for (int y = 0; y < canvas.height(); y += block) {
    for (int x = 0; x < canvas.width(); x += block) {
      Color c = big.at(2 * x, 2 * y);
      if (choice == 2) {
        const Color parts[4] = {big.at(2 * x, 2 * y), big.at(2 * x + 1, 2 * y), big.at(2 * x, 2 * y + 1),
                                big.at(2 * x + 1, 2 * y + 1)};
        c = {0, 0, 0, 0};
        for (const Color& p : parts) {
          c.r += p.r * p.a;
          c.g += p.g * p.a;
          c.b += p.b * p.a;
          c.a += p.a;
        }
        if (c.a > 0) c = {c.r / c.a, c.g / c.a, c.b / c.a, c.a / 4};
      }
      canvas.fill(rounded_rect(static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f,
                               static_cast<float>(block) + 1.0f, static_cast<float>(block) + 1.0f, 0),
                  solid(c));
    }
  }
}

// The two avatars of the profile: a driver's helmet with its visor, on a round plate of the
// avatar's colour.
void avatar(Canvas& canvas, Fonts&, Color plate, Color helmet, Color stripe) {
  const float w = static_cast<float>(canvas.width());
  const float c = w * 0.5f;
  canvas.fill(circle(c, c, c - 2),
              radial({c * 0.8f, c * 0.7f}, c, {{0, shaded(plate, 1.25f)}, {1, shaded(plate, 0.8f)}}));
  drop_shadow(canvas, circle(c, c * 1.02f, w * 0.33f), w * 0.03f, w * 0.04f, 0.35f);
  const Shape shell = intersect(circle(c, c * 1.02f, w * 0.33f), rounded_rect(0, 0, w, c * 1.5f, 0));
  canvas.fill(shell, linear({c, c * 0.6f}, {c, c * 1.5f}, {{0, shaded(helmet, 1.1f)}, {1, shaded(helmet, 0.8f)}}));
  canvas.fill(rounded_rect(c - w * 0.05f, c * 0.36f, w * 0.1f, w * 0.5f, w * 0.03f), solid(stripe));
  canvas.fill(rounded_rect(c - w * 0.2f, c * 0.95f, w * 0.48f, w * 0.15f, w * 0.07f),
              linear({c, c * 0.95f}, {c, c * 1.25f}, {{0, hex(0x2b3a55)}, {1, hex(0x0d1320)}}));
  canvas.fill(rounded_rect(c - w * 0.12f, c * 0.99f, w * 0.16f, w * 0.03f, w * 0.015f), solid(hex(0xffffff, 0.55f)));
  canvas.fill(rounded_rect(c - w * 0.3f, c * 1.46f, w * 0.6f, w * 0.06f, w * 0.03f), solid(shaded(helmet, 0.6f)));
}

// --- shop products, 128 x 128: a tile in the product's colour with what it gives ---

// Draws an icon (a kIconSize picture) into `canvas`, `size` pixels wide, its top-left at (x, y).
void stamp(Canvas& canvas, Fonts& fonts, void (*icon)(Canvas&, Fonts&), float x, float y, float size) {
  Canvas drawn(kIconSize, kIconSize);
  icon(drawn, fonts);
  Mask cover;
  cover.width = kIconSize;
  cover.height = kIconSize;
  for (int py = 0; py < kIconSize; ++py)
    for (int px = 0; px < kIconSize; ++px) cover.alpha.push_back(drawn.at(px, py).a);
  const int side = static_cast<int>(size);
  const float scale = static_cast<float>(kIconSize) / size;
  canvas.fill_mask(resized(cover, side, side), x, y, [&drawn, x, y, scale](float px, float py) {
    const int lx = std::clamp(static_cast<int>((px - x) * scale), 0, kIconSize - 1);
    const int ly = std::clamp(static_cast<int>((py - y) * scale), 0, kIconSize - 1);
    Color c = drawn.at(lx, ly);
    c.a = 1;
    return c;
  });
}

// The tile every product picture sits on.
void product_tile(Canvas& canvas, Color top, Color bottom) {
  const Shape tile = rounded_rect(4, 4, 120, 120, 18);
  canvas.fill(tile, vertical(4, 124, top, bottom));
  canvas.fill(subtract(tile, rounded_rect(7, 7, 114, 114, 15)), solid({1, 1, 1, 0.28f}));
  canvas.fill(intersect(tile, ellipse(64, 18, 70, 30)), solid({1, 1, 1, 0.12f}));
}

// The amount a product gives, on a dark ribbon at the foot of its tile.
void product_amount(Canvas& canvas, Fonts& fonts, std::string_view text) {
  canvas.fill(rounded_rect(14, 90, 100, 28, 10), solid({0.05f, 0.07f, 0.12f, 0.78f}));
  label(canvas, fonts, text, {64, 104}, style(22, kAccent, true));
}

// A round "AD" sign struck through: the products that mark the advertising away.
void no_ads_mark(Canvas& canvas, Fonts& fonts, Point c, float r) {
  canvas.fill(circle(c.x, c.y, r), solid(hex(0xf4f4f0)));
  label(canvas, fonts, "AD", c, style(static_cast<int>(r * 0.9f), kInk, true));
  canvas.fill(subtract(circle(c.x, c.y, r), circle(c.x, c.y, r * 0.8f)), solid(hex(0xd8304a)));
  canvas.fill(turned_rect(c.x, c.y, r * 1.7f, r * 0.2f, kPi * 0.25f, 1), solid(hex(0xd8304a)));
}

const Color kGemTop = hex(0x2ec4d6), kGemBottom = hex(0x0d5b73);
const Color kCoinTop = hex(0xffc94a), kCoinBottom = hex(0xb0640a);
const Color kOfferTop = hex(0xb45cf0), kOfferBottom = hex(0x4a1f86);
const Color kUnlockTop = hex(0x5fd36a), kUnlockBottom = hex(0x1d7a34);

void product_removeads(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kOfferTop, kOfferBottom);
  no_ads_mark(canvas, fonts, {64, 56}, 38);
}

void product_gempackone(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kGemTop, kGemBottom);
  stamp(canvas, fonts, icon_gem, 30, 14, 68);
  product_amount(canvas, fonts, "40");
}

void product_gempacktwo(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kGemTop, kGemBottom);
  stamp(canvas, fonts, icon_gem, 12, 28, 52);
  stamp(canvas, fonts, icon_gem, 64, 28, 52);
  stamp(canvas, fonts, icon_gem, 36, 8, 56);
  product_amount(canvas, fonts, "150");
}

void product_gemsoffer(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kOfferTop, kOfferBottom);
  stamp(canvas, fonts, icon_gem, 14, 14, 66);
  no_ads_mark(canvas, fonts, {92, 38}, 22);
  product_amount(canvas, fonts, "200");
}

void product_coinpackone(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kCoinTop, kCoinBottom);
  stamp(canvas, fonts, icon_cash, 30, 14, 68);
  product_amount(canvas, fonts, "10000");
}

void product_coinpacktwo(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kCoinTop, kCoinBottom);
  stamp(canvas, fonts, icon_cash, 12, 24, 56);
  stamp(canvas, fonts, icon_cash, 60, 24, 56);
  stamp(canvas, fonts, icon_cash, 36, 6, 56);
  product_amount(canvas, fonts, "15000");
}

void product_coinsoffer(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kOfferTop, kOfferBottom);
  stamp(canvas, fonts, icon_cash, 14, 14, 66);
  no_ads_mark(canvas, fonts, {92, 38}, 22);
  product_amount(canvas, fonts, "45000");
}

void product_unlockalllevels(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kUnlockTop, kUnlockBottom);
  // A chequered flag on its pole.
  canvas.fill(rounded_rect(30, 14, 6, 76, 3), solid(hex(0xe8e8e8)));
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 4; ++j) {
      canvas.fill(rounded_rect(36 + i * 10.0f, 16 + j * 10.0f, 10, 10, 0),
                  solid((i + j) % 2 == 0 ? hex(0xf4f4f0) : hex(0x171c2b)));
    }
  }
  product_amount(canvas, fonts, "1-21");
}

void product_unlockallcars(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kUnlockTop, kUnlockBottom);
  // A wheel: tyre, rim and hub.
  const Point c{64, 50};
  canvas.fill(circle(c.x, c.y, 36), solid(hex(0x1b1d22)));
  canvas.fill(circle(c.x, c.y, 24), vertical(26, 74, kSilver.light, kSilver.dark));
  for (int k = 0; k < 5; ++k) {
    const float a = k * 2 * kPi / 5;
    canvas.fill(capsule(c, {c.x + 20 * std::cos(a), c.y + 20 * std::sin(a)}, 6), solid(kSilver.rim));
  }
  canvas.fill(circle(c.x, c.y, 7), solid(kSilver.light));
  product_amount(canvas, fonts, "1-7");
}

void product_unlockallgame(Canvas& canvas, Fonts& fonts) {
  product_tile(canvas, kOfferTop, kOfferBottom);
  stamp(canvas, fonts, icon_star, 8, 10, 58);
  stamp(canvas, fonts, icon_crown, 62, 10, 58);
  stamp(canvas, fonts, icon_gem, 14, 50, 40);
  stamp(canvas, fonts, icon_cash, 74, 50, 40);
  // No word: the shop's card names what it gives, in the player's language.
}

void product_madtruck(Canvas& canvas, Fonts& /*fonts*/) {
  product_tile(canvas, hex(0xf06a4a), hex(0x8a1f1a));
  // A heavy truck seen from the side: the box, the cab, the wheels.
  canvas.fill(rounded_rect(12, 30, 64, 40, 5), vertical(30, 70, hex(0xf4f4f0), hex(0xb8bcc6)));
  canvas.fill(rounded_rect(78, 40, 38, 30, 6), vertical(40, 70, hex(0xffc531), hex(0xc77a00)));
  canvas.fill(rounded_rect(88, 44, 20, 12, 3), solid(hex(0x2b3a55)));
  for (const float x : {30.0f, 58.0f, 98.0f}) {
    canvas.fill(circle(x, 74, 11), solid(hex(0x1b1d22)));
    canvas.fill(circle(x, 74, 5), solid(kSilver.light));
  }
}

// ============================================================ the fortune wheel and daily prizes

// The wheel is drawn with the prize of drawn angle A in the sector centred A degrees
// anticlockwise from the top, where the needle points: the wheel turned by -A shows it there.
constexpr int kWheelSize = 512;
constexpr int kWheelSectors = 15;
constexpr float kWheelRim = 244.0f;    // outer edge of the gold rim
constexpr float kWheelFace = 222.0f;   // outer edge of the sectors
constexpr float kBulbRadius = 233.0f;  // where the rim's bulbs sit
constexpr int kBulbs = 30;

// The point at `radius` from the wheel's centre, `degrees` anticlockwise from the top.
Point wheel_point(float degrees, float radius) {
  const float c = kWheelSize * 0.5f;
  const float a = degrees * kPi / 180.0f;
  return {c - std::sin(a) * radius, c - std::cos(a) * radius};
}

// One sector: a wedge from the centre between two angles.
Shape wheel_wedge(float from, float to, float radius) {
  std::vector<Point> points{wheel_point(0, 0)};
  for (int k = 0; k <= 12; ++k) points.push_back(wheel_point(from + (to - from) * k / 12.0f, radius));
  return polygon(std::move(points));
}

// What the sector of drawn angle 24 * (k + 1) shows: a cash, gem, part or empty mark and a word.
struct SectorLook {
  enum Mark { Cash, Gems, Part, Empty } mark;
  const char* word;  // under the mark
};
const SectorLook kSectorLooks[kWheelSectors] = {
    {SectorLook::Cash, "250"},   {SectorLook::Cash, "2000"},  {SectorLook::Part, "轮胎"}, {SectorLook::Gems, "2"},
    {SectorLook::Empty, "再试"}, {SectorLook::Cash, "550"},   {SectorLook::Gems, "5"},    {SectorLook::Cash, "1000"},
    {SectorLook::Empty, "再试"}, {SectorLook::Gems, "3"},     {SectorLook::Part, "氮气"}, {SectorLook::Cash, "750"},
    {SectorLook::Gems, "10"},    {SectorLook::Empty, "再试"}, {SectorLook::Part, "引擎"},
};

void coin_mark(Canvas& canvas, Point c, float r) {
  canvas.fill(circle(c.x, c.y + r * 0.12f, r), solid(kGold.rim));
  canvas.fill(circle(c.x, c.y, r), vertical(c.y - r, c.y + r, kGold.light, kGold.dark));
  canvas.fill(subtract(circle(c.x, c.y, r * 0.72f), circle(c.x, c.y, r * 0.6f)), solid(with_alpha(kGold.rim, 0.7f)));
}

void gem_mark(Canvas& canvas, Point c, float r) {
  const auto at = [&](float x, float y) { return Point{c.x + x * r, c.y + y * r}; };
  const Shape gem =
      polygon({at(-0.55f, -0.55f), at(0.55f, -0.55f), at(0.95f, -0.12f), at(0, 0.9f), at(-0.95f, -0.12f)});
  canvas.fill(inflate(gem, 2), solid(hex(0x0d5b73)));
  canvas.fill(gem, vertical(c.y - r, c.y + r, hex(0x7ff3ff), hex(0x0a8fb8)));
  canvas.fill(polygon({at(-0.55f, -0.55f), at(0.55f, -0.55f), at(0.35f, -0.12f), at(-0.35f, -0.12f)}),
              solid({1, 1, 1, 0.35f}));
}

// A gear: the mark of the part sectors.
void gear_mark(Canvas& canvas, Point c, float r, Color face) {
  Shape gear = circle(c.x, c.y, r * 0.74f);
  for (int k = 0; k < 8; ++k) {
    const float a = k * kPi / 4;
    gear = unite(gear,
                 turned_rect(c.x + std::cos(a) * r * 0.78f, c.y + std::sin(a) * r * 0.78f, r * 0.42f, r * 0.34f, a, 2));
  }
  gear = subtract(gear, circle(c.x, c.y, r * 0.3f));
  canvas.fill(inflate(gear, 2), solid(shaded(face, 0.45f)));
  canvas.fill(gear, vertical(c.y - r, c.y + r, mix(face, kWhite, 0.35f), face));
}

void empty_mark(Canvas& canvas, Point c, float r) {
  const Shape cross = unite(capsule({c.x - r * 0.6f, c.y - r * 0.6f}, {c.x + r * 0.6f, c.y + r * 0.6f}, r * 0.34f),
                            capsule({c.x + r * 0.6f, c.y - r * 0.6f}, {c.x - r * 0.6f, c.y + r * 0.6f}, r * 0.34f));
  canvas.fill(inflate(cross, 2), solid(hex(0x3b4252)));
  canvas.fill(cross, solid(hex(0xc9ced8)));
}

void wheel_face(Canvas& canvas, Fonts& fonts) {
  const float c = kWheelSize * 0.5f;
  // The gold rim, then the fifteen sectors in three alternating colours (the empty ones gray).
  canvas.fill(circle(c, c, kWheelRim), radial({c, c - 60}, kWheelRim + 60, {{0, kGold.light}, {1, kGold.dark}}));
  canvas.fill(subtract(circle(c, c, kWheelRim), circle(c, c, kWheelRim - 3)), solid(kGold.rim));
  canvas.fill(circle(c, c, kWheelFace + 3), solid(kGold.rim));
  const Color faces[3] = {hex(0xe8473c), hex(0x2f7fe0), hex(0x2fae5e)};
  for (int k = 0; k < kWheelSectors; ++k) {
    const float centre = 24.0f * (k + 1);
    const SectorLook& look = kSectorLooks[k];
    const Color face = look.mark == SectorLook::Empty ? hex(0x5b6375) : faces[k % 3];
    canvas.fill(wheel_wedge(centre - 12, centre + 12, kWheelFace),
                radial({c, c}, kWheelFace, {{0, mix(face, kWhite, 0.25f)}, {0.55f, face}, {1, shaded(face, 0.8f)}}));
  }
  // Thin gold spokes between the sectors.
  for (int k = 0; k < kWheelSectors; ++k) {
    const float edge = 24.0f * k + 12;
    canvas.fill(capsule(wheel_point(edge, 40), wheel_point(edge, kWheelFace), 3), solid(kGold.light));
  }
  // The marks and the amounts, upright in the picture, along each sector's middle.
  for (int k = 0; k < kWheelSectors; ++k) {
    const float centre = 24.0f * (k + 1);
    const SectorLook& look = kSectorLooks[k];
    const Point mark = wheel_point(centre, 132);
    const Point word = wheel_point(centre, 184);
    switch (look.mark) {
      case SectorLook::Cash: coin_mark(canvas, mark, 19); break;
      case SectorLook::Gems: gem_mark(canvas, mark, 20); break;
      case SectorLook::Part: gear_mark(canvas, mark, 20, hex(0xb8c2d3)); break;
      case SectorLook::Empty: empty_mark(canvas, mark, 16); break;
    }
    // The amounts are painted; the words of the part and empty sectors are texts of the menu's
    // laid over the picture, in the player's language.
    if (look.mark == SectorLook::Part || look.mark == SectorLook::Empty) continue;
    Style s = style(26, kWhite, true, 0);
    s.outline = 2;
    s.outline_color = hex(0x1b2030);
    label(canvas, fonts, look.word, word, s);
  }
  // The rim's bulbs, unlit: the two light pictures lay the lit ones over them.
  for (int b = 0; b < kBulbs; ++b) {
    const Point p = wheel_point(360.0f * b / kBulbs, kBulbRadius);
    canvas.fill(circle(p.x, p.y, 6.5f), solid(hex(0x7a4a08)));
    canvas.fill(circle(p.x, p.y, 5), solid(hex(0xd9c9a0)));
  }
}

// Every other bulb of the rim lit, starting with bulb `first`.
void wheel_lights(Canvas& canvas, int first) {
  for (int b = first; b < kBulbs; b += 2) {
    const Point p = wheel_point(360.0f * b / kBulbs, kBulbRadius);
    canvas.fill(circle(p.x, p.y, 15), radial(p, 15, {{0, {1, 0.95f, 0.6f, 0.85f}}, {1, {1, 0.8f, 0.2f, 0}}}));
    canvas.fill(circle(p.x, p.y, 6), solid(hex(0xfff7c8)));
    canvas.fill(circle(p.x - 1.5f, p.y - 1.5f, 2.2f), solid(kWhite));
  }
}

// The highlight of the sector under the needle, at the top.
void wheel_selector(Canvas& canvas, Fonts&) {
  const Shape wedge = wheel_wedge(-12, 12, kWheelFace);
  canvas.fill(subtract(inflate(wedge, 4), wedge), solid({1, 0.97f, 0.7f, 0.95f}), 3);
  canvas.fill(wedge, solid({1, 1, 0.85f, 0.22f}));
}

void wheel_hub(Canvas& canvas, Fonts&) {
  const Point c{64, 64};
  drop_shadow(canvas, circle(c.x, c.y, 52), 4, 6, 0.4f);
  canvas.fill(circle(c.x, c.y, 54), solid(kGold.rim));
  canvas.fill(circle(c.x, c.y, 50), radial({c.x - 14, c.y - 18}, 70, {{0, kGold.light}, {1, kGold.dark}}));
  canvas.fill(star_shape(c, 32, 14), vertical(30, 98, hex(0xfff3c0), kGold.dark));
  canvas.fill(ellipse(c.x - 12, c.y - 22, 22, 10), solid({1, 1, 1, 0.3f}), 4);
}

void wheel_needle(Canvas& canvas, Fonts&) {
  // A red pointer hanging from a round head near its top, its tip at the bottom.
  const float w = static_cast<float>(canvas.width());
  const Shape body = unite(circle(w / 2, 62, 46), polygon({{w / 2 - 40, 80}, {w / 2 + 40, 80}, {w / 2, 200}}));
  drop_shadow(canvas, body, 5, 6, 0.4f);
  canvas.fill(inflate(body, 4), solid(hex(0x5c0f0f)));
  canvas.fill(
      body, linear({w / 2 - 46, 0}, {w / 2 + 46, 0}, {{0, hex(0xb3201c)}, {0.45f, hex(0xff5a48)}, {1, hex(0x9a1512)}}));
  canvas.fill(circle(w / 2, 62, 20), solid(kGold.rim));
  canvas.fill(circle(w / 2, 62, 16), vertical(46, 78, kGold.light, kGold.dark));
}

// The spin button's face, orange like the menu's play button; drawn white over it is itself.
void wheel_button(Canvas& canvas, Fonts&) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill(rounded_rect(0, 0, w, h, 18), solid(hex(0x9a4a06)));
  canvas.fill(rounded_rect(3, 3, w - 6, h - 6, 16),
              vertical(3, h - 3, {{0, hex(0xffb347)}, {0.55f, hex(0xf28c1c)}, {1, hex(0xd96a08)}}));
  canvas.fill(rounded_rect(10, 8, w - 20, h * 0.32f, 12), solid({1, 1, 1, 0.18f}));
}

void wheel_shadow(Canvas& canvas, Fonts&) {
  const float c = kWheelSize * 0.5f;
  canvas.fill(circle(c, c, kWheelRim - 6), solid({0, 0, 0, 0.55f}), 14);
}

// --- prize pictures, 256 x 256 ---

void prize_glow(Canvas& canvas, Fonts&) {
  const Point c{128, 128};
  for (int k = 0; k < 12; ++k) {
    const float a = k * kPi / 6;
    const Point tip{c.x + std::cos(a) * 128, c.y + std::sin(a) * 128};
    const Point l{c.x + std::cos(a - 0.12f) * 128, c.y + std::sin(a - 0.12f) * 128};
    canvas.fill(polygon({c, l, tip}), radial(c, 128, {{0, {1, 0.9f, 0.5f, 0.55f}}, {1, {1, 0.8f, 0.3f, 0}}}));
  }
  canvas.fill(circle(c.x, c.y, 90), radial(c, 90, {{0, {1, 0.95f, 0.7f, 0.6f}}, {1, {1, 0.85f, 0.4f, 0}}}));
}

void prize_cash(Canvas& canvas, Fonts& fonts) {
  for (int k = 0; k < 4; ++k) {
    const float y = 200 - k * 20.0f;
    const Shape edge = unite(ellipse(128, y, 86, 26), rounded_rect(42, y - 20, 172, 20, 0));
    if (k == 0) drop_shadow(canvas, edge, 6, 8, 0.35f);
    canvas.fill(edge, solid(kGold.rim));
    canvas.fill(unite(ellipse(128, y, 82, 23), rounded_rect(46, y - 19, 164, 19, 0)),
                linear({46, 0}, {210, 0}, {{0, kGold.dark}, {0.35f, kGold.light}, {1, kGold.dark}}));
  }
  canvas.fill(circle(128, 100, 76), solid(kGold.rim));
  canvas.fill(circle(128, 100, 72), vertical(28, 172, kGold.light, kGold.dark));
  canvas.fill(subtract(circle(128, 100, 58), circle(128, 100, 53)), solid(with_alpha(kGold.rim, 0.6f)));
  Style s = style(84, hex(0xfff0b0), true, 0);
  s.outline = 4;
  s.outline_color = kGold.rim;
  label(canvas, fonts, "$", {128, 100}, s);
}

void prize_gems(Canvas& canvas, Fonts&) {
  const auto gem = [&](Point c, float r) {
    const auto at = [&](float x, float y) { return Point{c.x + x * r, c.y + y * r}; };
    const Shape g = polygon({at(-0.55f, -0.5f), at(0.55f, -0.5f), at(0.95f, -0.1f), at(0, 0.9f), at(-0.95f, -0.1f)});
    drop_shadow(canvas, g, 5, 6, 0.35f);
    canvas.fill(inflate(g, 3), solid(hex(0x0d5b73)));
    canvas.fill(g, vertical(c.y - r, c.y + r, hex(0x7ff3ff), hex(0x0a8fb8)));
    canvas.fill(polygon({at(-0.55f, -0.5f), at(0.55f, -0.5f), at(0.32f, -0.1f), at(-0.32f, -0.1f)}),
                solid({1, 1, 1, 0.32f}));
    canvas.fill(polygon({at(0.95f, -0.1f), at(0.32f, -0.1f), at(0, 0.9f)}), solid({0, 0.1f, 0.2f, 0.28f}));
    canvas.fill(circle(c.x - r * 0.3f, c.y - r * 0.32f, r * 0.08f), solid({1, 1, 1, 0.9f}), 2);
  };
  gem({80, 160}, 52);
  gem({176, 160}, 52);
  gem({128, 96}, 70);
}

// A car part on a round plate: `mark` draws it into the plate.
void part_plate(Canvas& canvas, Color plate) {
  drop_shadow(canvas, circle(128, 128, 104), 6, 8, 0.35f);
  canvas.fill(circle(128, 128, 108), solid(kSlate.rim));
  canvas.fill(circle(128, 128, 102), radial({100, 90}, 160, {{0, mix(plate, kWhite, 0.3f)}, {1, shaded(plate, 0.7f)}}));
}

void prize_engine(Canvas& canvas, Fonts&) {
  part_plate(canvas, hex(0x3a4660));
  // An engine block: the block, its head, the cylinders' caps and a pulley.
  canvas.fill(rounded_rect(58, 108, 140, 80, 10), vertical(108, 188, hex(0xc9d0dc), hex(0x7d8799)));
  canvas.fill(rounded_rect(70, 80, 116, 34, 8), vertical(80, 114, hex(0xe35a3c), hex(0xa9301c)));
  for (int k = 0; k < 4; ++k) canvas.fill(rounded_rect(80 + k * 26.0f, 66, 18, 18, 4), solid(hex(0xd9dee7)));
  canvas.fill(circle(72, 160, 22), solid(hex(0x4b5468)));
  canvas.fill(circle(72, 160, 10), solid(hex(0xb9c1cf)));
  for (int k = 0; k < 3; ++k) canvas.fill(rounded_rect(110, 126 + k * 18.0f, 72, 8, 4), solid({0, 0, 0, 0.18f}));
}

void prize_nitro(Canvas& canvas, Fonts&) {
  part_plate(canvas, hex(0x2a3c6a));
  // A nitro bottle, lying a little tilted, with its flame.
  const Shape bottle = turned_rect(140, 128, 150, 60, -0.5f, 28);
  canvas.fill(polygon({{64, 178}, {24, 214}, {84, 196}}), solid(hex(0xffb020)), 3);
  canvas.fill(polygon({{70, 170}, {38, 200}, {82, 186}}), solid(hex(0xfff0a0)), 2);
  canvas.fill(inflate(bottle, 3), solid(hex(0x0b2a55)));
  canvas.fill(bottle, linear({100, 80}, {180, 176}, {{0, hex(0x66b6ff)}, {0.5f, hex(0x2a7fe0)}, {1, hex(0x164a9a)}}));
  canvas.fill(turned_rect(142, 127, 70, 40, -0.5f, 6), solid({1, 1, 1, 0.85f}));
  canvas.fill(turned_rect(196, 92, 26, 26, -0.5f, 5), solid(hex(0xc9d0dc)));
}

void prize_tyres(Canvas& canvas, Fonts&) {
  part_plate(canvas, hex(0x44506a));
  canvas.fill(circle(128, 128, 84), solid(hex(0x1c1f26)));
  for (int k = 0; k < 16; ++k) {
    const float a = k * kPi / 8;
    canvas.fill(turned_rect(128 + std::cos(a) * 78, 128 + std::sin(a) * 78, 16, 10, a, 2), solid(hex(0x30343e)));
  }
  canvas.fill(circle(128, 128, 52), vertical(76, 180, hex(0xe3e8f0), hex(0x8b94a5)));
  for (int k = 0; k < 5; ++k) {
    const float a = k * 2 * kPi / 5 - kPi / 2;
    canvas.fill(capsule({128, 128}, {128 + std::cos(a) * 44, 128 + std::sin(a) * 44}, 12), solid(hex(0x6d778a)));
  }
  canvas.fill(circle(128, 128, 14), solid(hex(0xc9d0dc)));
}

void prize_steering(Canvas& canvas, Fonts&) {
  part_plate(canvas, hex(0x4a3c6a));
  canvas.fill(subtract(circle(128, 128, 78), circle(128, 128, 60)), vertical(50, 206, hex(0x4b5468), hex(0x1c1f26)));
  canvas.fill(capsule({72, 128}, {184, 128}, 18), solid(hex(0x3a4252)));
  canvas.fill(capsule({128, 128}, {128, 196}, 18), solid(hex(0x3a4252)));
  canvas.fill(circle(128, 128, 24), vertical(104, 152, hex(0xe35a3c), hex(0xa9301c)));
}

void prize_car(Canvas& canvas, Fonts&) {
  part_plate(canvas, hex(0x2e6a5a));
  car_side(canvas, 30, 168, 196, hex(0xf0b323));
}

// --- the daily calendar: the tile's face, tinted by its state, and the tick of a claimed day ---

void daily_tile(Canvas& canvas, Fonts&) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.fill(rounded_rect(0, 0, w, h, 26), solid(hex(0xb9bfcc)));
  canvas.fill(rounded_rect(5, 5, w - 10, h - 10, 22), vertical(0, h, hex(0xffffff), hex(0xdfe3ea)));
  // The band of the day's name at the top.
  canvas.fill(rounded_rect(5, 5, w - 10, 78, 22), solid({1, 1, 1, 0.55f}));
  canvas.fill(rounded_rect(24, 84, w - 48, 3, 1.5f), solid({0, 0, 0, 0.12f}));
}

void daily_tick(Canvas& canvas, Fonts&) {
  drop_shadow(canvas, circle(64, 64, 52), 3, 5, 0.35f);
  canvas.fill(circle(64, 64, 54), solid(hex(0x1d5e2a)));
  canvas.fill(circle(64, 64, 50), vertical(14, 114, hex(0x62d277), hex(0x23913c)));
  canvas.fill(unite(capsule({36, 66}, {56, 86}, 14), capsule({56, 86}, {94, 44}, 14)), solid(kWhite));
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
  // The world's seamless surface tiles under the race's ground and road.
  for (const SurfacePicture& surface : surface_pictures()) {
    all.push_back({{surface.name}, kSurfaceSize, kSurfaceSize, [draw = surface.draw](Canvas& c, Fonts&) { draw(c); }});
  }
  // The menu's.
  all.push_back({{"icon_star"}, kIconSize, kIconSize, icon_star});
  all.push_back({{"icon_crown"}, kIconSize, kIconSize, icon_crown});
  all.push_back({{"icon_gem"}, kIconSize, kIconSize, icon_gem});
  all.push_back({{"icon_cash"}, kIconSize, kIconSize, icon_cash});
  all.push_back({{"icon_lock"}, kIconSize, kIconSize, icon_lock});
  all.push_back({{"icon_car"}, kIconSize, kIconSize, icon_car});
  all.push_back({{"icon_flag"}, kIconSize, kIconSize, icon_flag});
  all.push_back({{"icon_rank"}, kIconSize, kIconSize, icon_rank});
  all.push_back({{"icon_drift"}, kIconSize, kIconSize, icon_drift});
  all.push_back({{"level_node_open"}, kNodeSize, kNodeSize, level_node_open});
  all.push_back({{"level_node_closed"}, kNodeSize, kNodeSize, level_node_closed});
  all.push_back({{"level_node_selected"}, kNodeSize, kNodeSize, level_node_selected});
  // The map's grounds, as wide as their stages' parts of the map.
  const int ground_widths[4] = {1223, 975, 975, 1027};
  for (int stage = 1; stage <= 4; ++stage) {
    all.push_back({{"map_stage_" + std::to_string(stage)}, ground_widths[stage - 1], 400,
                   [stage](Canvas& c, Fonts& f) { map_ground(c, f, stage); }});
  }
  all.push_back({{"menu_loading_1"}, 960, 440, menu_loading_showroom});
  all.push_back({{"menu_loading_2"}, 960, 440, menu_loading_podium});
  all.push_back({{"menu_loading_3"}, 960, 440, menu_loading_map});
  all.push_back({{"menu_loading_4"}, 960, 440, menu_loading_start});
  all.push_back({{"part_engine"}, kIconSize, kIconSize, part_engine});
  all.push_back({{"part_turbo"}, kIconSize, kIconSize, part_turbo});
  all.push_back({{"part_tyres"}, kIconSize, kIconSize, part_tyres});
  all.push_back({{"part_steering"}, kIconSize, kIconSize, part_steering});
  all.push_back({{"owned_mark"}, kIconSize, kIconSize, owned_mark});
  all.push_back({{"swatch"}, kIconSize, kIconSize, paint_swatch});
  all.push_back({{"swatch_selector"}, kIconSize, kIconSize, swatch_selector});
  all.push_back({{"stat_bar"}, 512, 36, [](Canvas& c, Fonts&) { bar_track(c, 4); }});
  all.push_back({{"step_bar"}, 300, 32, [](Canvas& c, Fonts&) { bar_track(c, 3); }});
  all.push_back(
      {{"avatar_1"}, 160, 160, [](Canvas& c, Fonts& f) { avatar(c, f, hex(0x2a6ad8), hex(0xf2f4f8), hex(0xdb2a22)); }});
  all.push_back(
      {{"avatar_2"}, 160, 160, [](Canvas& c, Fonts& f) { avatar(c, f, hex(0xe09a2c), hex(0x2f2f3a), hex(0xffc21a)); }});
  for (int choice = 0; choice < 3; ++choice) {
    all.push_back({{"quality_" + std::to_string(choice)}, 480, 220, [choice](Canvas& c, Fonts& f) {
                     quality_picture(c, f, choice);
                   }});
  }
  // The shop's products.
  const std::pair<const char*, void (*)(Canvas&, Fonts&)> products[] = {
      {"removeads", product_removeads},         {"gempackone", product_gempackone},
      {"gempacktwo", product_gempacktwo},       {"gemsoffer", product_gemsoffer},
      {"coinpackone", product_coinpackone},     {"coinpacktwo", product_coinpacktwo},
      {"coinsoffer", product_coinsoffer},       {"unlockalllevels", product_unlockalllevels},
      {"unlockallcars", product_unlockallcars}, {"unlockallgame", product_unlockallgame},
      {"madtruck", product_madtruck},
  };
  for (const auto& [id, draw] : products) all.push_back({{std::string("product_") + id}, 128, 128, draw});
  // The fortune wheel and the daily prizes.
  all.push_back({{"wheel_face"}, kWheelSize, kWheelSize, wheel_face});
  all.push_back({{"wheel_lights_1"}, kWheelSize, kWheelSize, [](Canvas& c, Fonts&) { wheel_lights(c, 0); }});
  all.push_back({{"wheel_lights_2"}, kWheelSize, kWheelSize, [](Canvas& c, Fonts&) { wheel_lights(c, 1); }});
  all.push_back({{"wheel_selector"}, kWheelSize, kWheelSize, wheel_selector});
  all.push_back({{"wheel_shadow"}, kWheelSize, kWheelSize, wheel_shadow});
  all.push_back({{"wheel_hub"}, 128, 128, wheel_hub});
  all.push_back({{"wheel_needle"}, 144, 208, wheel_needle});
  all.push_back({{"wheel_button"}, 300, 104, wheel_button});
  all.push_back({{"prize_glow"}, 256, 256, prize_glow});
  all.push_back({{"prize_cash"}, 256, 256, prize_cash});
  all.push_back({{"prize_gems"}, 256, 256, prize_gems});
  all.push_back({{"prize_engine"}, 256, 256, prize_engine});
  all.push_back({{"prize_nitro"}, 256, 256, prize_nitro});
  all.push_back({{"prize_tyres"}, 256, 256, prize_tyres});
  all.push_back({{"prize_steering"}, 256, 256, prize_steering});
  all.push_back({{"prize_car"}, 256, 256, prize_car});
  all.push_back({{"daily_tile"}, 196, 250, daily_tile});
  all.push_back({{"daily_tick"}, 128, 128, daily_tick});
  return all;
}

int usage(FILE* to, int status) {
  std::fputs(
      "usage: art_generator [--out DIR] [--font FILE] [--only NAME] [--list]\n"
      "  --out DIR    where the pictures go (default: the game's data/art folder)\n"
      "  --font FILE  the font for their words (default: as the game finds it)\n"
      "  --only NAME  draw only the picture NAME (the staleness test draws them one at a time)\n"
      "  --list       the names of all the pictures, one a line\n",
      to);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = std::filesystem::path(VORTELO_ASSET_DIR) / "art";
  std::optional<std::string> font_setting;
  std::optional<std::string> only;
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
    if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
      continue;
    }
    if (arg == "--list") {
      for (const Picture& picture : pictures()) {
        for (const std::string& name : picture.names) std::printf("%s\n", name.c_str());
      }
      return 0;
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
    bool found = !only;
    for (const Picture& picture : pictures()) {
      if (status != 0) break;
      if (only && std::find(picture.names.begin(), picture.names.end(), *only) == picture.names.end()) continue;
      found = true;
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
    if (!found) {
      std::fprintf(stderr, "art_generator: no picture called '%s' (--list names them)\n", only->c_str());
      status = 2;
    }
    if (status == 0)
      std::printf("%zu pictures, %ju bytes in %s (font %s)\n", files, total, out.c_str(), font_file.c_str());
  }
  IMG_Quit();
  TTF_Quit();
  return status;
}
