/*
 * Paints smooth-edged pictures in software. A Shape is a signed distance function, negative
 * inside, with a bounding box; a Paint gives a colour for a point. Canvas::fill() turns distance
 * into coverage at the pixel centres in that box and hands it to blend(), while a Mask brings
 * ready-made coverage, optionally blurred or resized, through fill_mask(). The canvas holds four
 * floats per pixel with the colour already multiplied by its alpha, which blend(), fill_layer()
 * and clip() rely on; at() divides it out again and rgba8() makes bytes of that.
 */
#include "art_generator/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Projects p onto the line and clamps t, so past an end the distance is to that end point. For a =
// (0, 0), b = (10, 0) and p = (13, 4), t is 1.3, held to 1, and the distance is 5. A segment of no
// length counts as point a.
float segment_distance(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0.0f ? clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2) : 0.0f;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Stops must be in ascending order of at; before the first and after the last the end colours
// hold. With stops at 0.2 and 0.6, t = 0.3 mixes a quarter of the second. Two stops at the same
// place make a hard edge.
Color along(const std::vector<Stop>& stops, float t) {
  if (stops.empty()) return {};
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      return mix(stops[i - 1].color, stops[i].color, span > 0.0f ? (t - stops[i - 1].at) / span : 1.0f);
    }
  }
  return stops.back().color;
}

Box merged(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// One box pass along rows (horizontal) or columns, the window 2 * radius + 1 wide.
std::vector<float> box_pass(const std::vector<float>& in, int width, int height, int radius, bool horizontal) {
  std::vector<float> out(in.size(), 0.0f);
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  // Divides by the full window even near the ends, where places outside count as 0, so the result
  // fades towards the border.
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    // Steps along a row are one element apart and steps down a column width apart, so one loop
    // serves both directions.
    auto index = [&](int k) {
      return horizontal ? static_cast<size_t>(line) * width + k : static_cast<size_t>(k) * width + line;
    };
    float sum = 0.0f;
    for (int k = -radius; k <= radius; ++k) sum += (k >= 0 && k < length) ? in[index(k)] : 0.0f;
    for (int k = 0; k < length; ++k) {
      out[index(k)] = sum * scale;
      const int leaving = k - radius;
      const int entering = k + radius + 1;
      // The result for k is stored first; then the window slides on, dropping the value at k -
      // radius and taking in the one at k + radius + 1.
      if (leaving >= 0) sum -= in[index(leaving)];
      if (entering < length) sum += in[index(entering)];
    }
  }
  return out;
}

}  // namespace

Color hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A factor above 1 may push a channel past 1; blend() clamps it when the colour is drawn.
Color shaded(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

Color with_alpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

Shape rounded_rect(float x, float y, float width, float height, float radius) {
  // A radius over half the shorter side would make the inner half sizes below negative.
  radius = std::min(radius, std::min(width, height) * 0.5f);
  const float cx = x + width * 0.5f, cy = y + height * 0.5f;
  const float hx = width * 0.5f - radius, hy = height * 0.5f - radius;
  return {[=](float px, float py) {
            // Measures from an inner box, smaller by radius on each side, then takes the radius
            // off. For a 10 by 10 box at the origin with radius 2, the point (10, 5) gives qx = 2
            // and qy = -3, so 2 - 2 = 0, on the edge; (9, 9) gives 1.41 - 2 = -0.59, inside.
            const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - radius;
          },
          {x, y, x + width, y + height}};
}

Shape circle(float cx, float cy, float radius) {
  return {[=](float px, float py) { return std::hypot(px - cx, py - cy) - radius; },
          {cx - radius, cy - radius, cx + radius, cy + radius}};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
  return {[=](float px, float py) {
            // A close estimate of the distance, exact on the axes: enough to smooth the edge.
            const float x = (px - cx) / rx, y = (py - cy) / ry;
            const float k0 = std::hypot(x, y);
            // With rx = 10, a point 12 along the x axis has k0 = 1.2 and k1 = 0.12, so the result
            // is 1.2 * 0.2 / 0.12 = 2, the true distance.
            const float k1 = std::hypot(x / rx, y / ry);
            // k1 is 0 at the centre, where the quotient would be 0 / 0; the shorter radius is the
            // depth there.
            return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
          },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape polygon(std::vector<Point> points) {
  Box bounds{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Point& p : points) bounds = merged(bounds, {p.x, p.y, p.x, p.y});
  return {[points = std::move(points)](float px, float py) {
            float nearest = 1e9f;
            bool inside = false;
            const Point p{px, py};
            // j trails i by one and starts at the last point, which closes the outline without
            // repeating the first point.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
              const Point& a = points[i];
              const Point& b = points[j];
              nearest = std::min(nearest, segment_distance(p, a, b));
              // Counts the edges crossed by a ray towards +x; an odd count means inside, whichever
              // way the points run round. The uneven comparison counts a corner shared by two
              // edges once and skips level edges, so b.y - a.y can't be 0 in the division.
              if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside ? -nearest : nearest;
          },
          bounds};
}

Shape capsule(Point a, Point b, float width) {
  const float r = width * 0.5f;
  return {[=](float px, float py) {
            return segment_distance({px, py}, a, b) - r;
          },
          {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

// Taking radius off the distance moves the edge outwards by that much and rounds outer corners, so
// the box has to grow with it.
Shape inflate(Shape shape, float radius) {
  const Box b = shape.bounds;
  return {[d = std::move(shape.distance), radius](float x, float y) { return d(x, y) - radius; },
          {b.x0 - radius, b.y0 - radius, b.x1 + radius, b.y1 + radius}};
}

Shape turned_rect(float cx, float cy, float width, float height, float angle, float radius) {
  radius = std::min(radius, std::min(width, height) * 0.5f);
  // The polygon is built smaller by radius and inflate() adds it back, which rounds the corners at
  // the full size. For 20 by 10 with radius 5 the half sizes are 5 and 0: a line that inflates to
  // a capsule.
  const float hx = width * 0.5f - radius, hy = height * 0.5f - radius;
  const float c = std::cos(angle), s = std::sin(angle);
  std::vector<Point> corners;
  for (const auto& [u, v] : {std::pair{-hx, -hy}, std::pair{hx, -hy}, std::pair{hx, hy}, std::pair{-hx, hy}}) {
    // Turns the corner (u, v) about the centre; the angle is in radians, as std::cos and std::sin
    // take it.
    corners.push_back({cx + u * c - v * s, cy + u * s + v * c});
  }
  return inflate(polygon(std::move(corners)), radius);
}

Shape unite(Shape a, Shape b) {
  const Box bounds = merged(a.bounds, b.bounds);
  return {
      [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) { return std::min(a(x, y), b(x, y)); },
      bounds};
}

Shape intersect(Shape a, Shape b) {
  // Boxes that lie far apart give x0 beyond x1, and the pixel loops in fill() then do nothing.
  const Box bounds{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                   std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
  return {
      [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) { return std::max(a(x, y), b(x, y)); },
      bounds};
}

// Negating b's distance swaps its inside and outside, so what remains is inside a and outside b.
// Cutting can't enlarge a, so its box still fits.
Shape subtract(Shape a, Shape b) {
  const Box bounds = a.bounds;
  return {
      [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) { return std::max(a(x, y), -b(x, y)); },
      bounds};
}

Paint solid(Color c) {
  return [c](float, float) { return c; };
}

Paint linear(Point a, Point b, std::vector<Stop> stops) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The floor keeps the division defined when a and b are the same point; the dot product is then
  // 0, so t is 0 everywhere.
  const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
  return [=, stops = std::move(stops)](float x, float y) {
    return along(stops, ((x - a.x) * dx + (y - a.y) * dy) / length2);
  };
}

// t is 0 at the centre and 1 at radius, so 25 pixels out with a radius of 50 takes the colour at
// 0.5. The radius must not be 0.
Paint radial(Point centre, float radius, std::vector<Stop> stops) {
  return [=, stops = std::move(stops)](float x, float y) {
    return along(stops, std::hypot(x - centre.x, y - centre.y) / radius);
  };
}

// Reading outside gives 0, which resized() counts on when it samples next to the border.
float Mask::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
  return alpha[static_cast<size_t>(y) * width + x];
}

Mask blurred(const Mask& mask, int radius) {
  if (radius <= 0) return mask;
  // Each of the three passes spreads by radius, so this margin holds the whole blur. A mask 10
  // wide with radius 2 becomes 22 wide, and must be placed 6 pixels further left and up to stay
  // over the original.
  const int grow = 3 * radius;
  Mask out;
  out.width = mask.width + 2 * grow;
  out.height = mask.height + 2 * grow;
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x)
      out.alpha[static_cast<size_t>(y + grow) * out.width + x + grow] = mask.at(x, y);
  }
  // Three box passes in a row come close to a Gaussian blur, and rows and columns can be done
  // separately.
  for (int pass = 0; pass < 3; ++pass) {
    out.alpha = box_pass(out.alpha, out.width, out.height, radius, true);
    out.alpha = box_pass(out.alpha, out.width, out.height, radius, false);
  }
  return out;
}

Mask resized(const Mask& mask, int width, int height) {
  Mask out;
  out.width = width;
  out.height = height;
  out.alpha.assign(static_cast<size_t>(width) * height, 0.0f);
  if (mask.width <= 0 || mask.height <= 0) return out;
  const float sx = static_cast<float>(mask.width) / static_cast<float>(width);
  const float sy = static_cast<float>(mask.height) / static_cast<float>(height);
  for (int y = 0; y < height; ++y) {
    // Maps pixel centre to pixel centre. Going from 4 to 2 pixels, y = 0 gives 0.5 * 2 - 0.5 =
    // 0.5, halfway between the first two rows.
    const float fy = (static_cast<float>(y) + 0.5f) * sy - 0.5f;
    const int y0 = static_cast<int>(std::floor(fy));
    const float ty = fy - static_cast<float>(y0);
    for (int x = 0; x < width; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) * sx - 0.5f;
      // fx can be negative: from 2 to 4 pixels, x = 0 gives -0.25. floor makes that -1 with tx =
      // 0.75, where a plain cast would give 0 and a negative weight.
      const int x0 = static_cast<int>(std::floor(fx));
      const float tx = fx - static_cast<float>(x0);
      const float top = mask.at(x0, y0) * (1 - tx) + mask.at(x0 + 1, y0) * tx;
      const float bottom = mask.at(x0, y0 + 1) * (1 - tx) + mask.at(x0 + 1, y0 + 1) * tx;
      out.alpha[static_cast<size_t>(y) * width + x] = top * (1 - ty) + bottom * ty;
    }
  }
  return out;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Lays c over the pixel; x and y must be on the canvas, which the callers see to. Half-transparent
// red over opaque white gives red 0.5 + 0.5 = 1, green and blue 0.5, and alpha 1.
void Canvas::blend(int x, int y, Color c, float cover) {
  const float a = clamp01(c.a) * clamp01(cover);
  if (a <= 0.0f) return;
  float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float keep = 1.0f - a;
  p[0] = clamp01(c.r) * a + p[0] * keep;
  p[1] = clamp01(c.g) * a + p[1] * keep;
  p[2] = clamp01(c.b) * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Canvas::fill_all(const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) blend(x, y, paint(x + 0.5f, y + 0.5f), 1.0f);
  }
}

void Canvas::fill(const Shape& shape, const Paint& paint, float softness, float opacity) {
  // Half the width of the edge zone. At the least, 0.5, the edge fades over one pixel, which is
  // plain smoothing.
  const float spread = std::max(softness, 0.5f);
  // The box grows by the spread and a spare pixel so that the fade isn't cut off, and is held to
  // the canvas because blend() doesn't check its coordinates.
  const int x0 = std::max(0, static_cast<int>(std::floor(shape.bounds.x0 - spread - 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(shape.bounds.y0 - spread - 1)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(shape.bounds.x1 + spread + 1)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(shape.bounds.y1 + spread + 1)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Coverage is 0.5 on the outline, 1 at spread inside and 0 at spread outside; with a spread
      // of 0.5, a distance of 0.25 gives 0.25.
      float cover = clamp01(0.5f - shape.distance(px, py) / (2.0f * spread));
      // Soft edges get an S-curve, which eases in and out at both ends of the fade: 0.25 becomes
      // about 0.16, while 0, 0.5 and 1 stay put.
      if (softness > 0.5f) cover = cover * cover * (3.0f - 2.0f * cover);
      if (cover > 0.0f) blend(x, y, paint(px, py), cover * opacity);
    }
  }
}

void Canvas::fill_mask(const Mask& mask, float x, float y, const Paint& paint, float opacity) {
  // Whole-pixel placement keeps the font's own smoothing as it was drawn.
  const int left = static_cast<int>(std::lround(x));
  const int top = static_cast<int>(std::lround(y));
  for (int my = 0; my < mask.height; ++my) {
    const int py = top + my;
    if (py < 0 || py >= height_) continue;
    for (int mx = 0; mx < mask.width; ++mx) {
      const int px = left + mx;
      if (px < 0 || px >= width_) continue;
      const float cover = mask.alpha[static_cast<size_t>(my) * mask.width + mx];
      if (cover > 0.0f) blend(px, py, paint(px + 0.5f, py + 0.5f), cover * opacity);
    }
  }
}

void Canvas::fill_layer(const Canvas& layer) {
  const size_t n = std::min(pixels_.size(), layer.pixels_.size());
  for (size_t i = 0; i < n; i += 4) {
    // The layer's colours already contain its alpha, so they are added as they are and just the
    // pixel underneath is scaled. Pixels pair up by index, so both canvases need the same width.
    const float keep = 1.0f - layer.pixels_[i + 3];
    for (size_t k = 0; k < 4; ++k) pixels_[i + k] = layer.pixels_[i + k] + pixels_[i + k] * keep;
  }
}

void Canvas::clip(const Shape& shape) {
  // Walks the whole canvas and not just the shape's box, since what lies outside the shape must be
  // cleared.
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float cover = clamp01(0.5f - shape.distance(x + 0.5f, y + 0.5f));
      float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
      // Scaling the colour along with the alpha keeps the two in step, so at() still returns the
      // same colour for a partly clipped pixel.
      for (int k = 0; k < 4; ++k) p[k] *= cover;
    }
  }
}

Color Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  // A pixel without alpha has no colour to recover, and dividing by it would be undefined.
  if (p[3] <= 0.0f) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> bytes(static_cast<size_t>(width_) * height_ * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Color c = at(x, y);
      uint8_t* b = &bytes[(static_cast<size_t>(y) * width_ + x) * 4];
      // Fully transparent pixels are stored as zeros, which packs best.
      const uint8_t alpha = byte(c.a);
      // Tests the rounded alpha: a pixel whose alpha is below about 0.002 rounds to 0 and loses
      // its colour too.
      b[0] = alpha != 0 ? byte(c.r) : 0;
      b[1] = alpha != 0 ? byte(c.g) : 0;
      b[2] = alpha != 0 ? byte(c.b) : 0;
      b[3] = alpha;
    }
  }
  return bytes;
}

}  // namespace art
