#pragma once
// A small painter for the interface pictures in data/art: shapes given by their signed
// distance (so every edge is smoothed over one pixel), paints that give a colour per point, and
// a picture of float pixels with straight-over compositing. No window and no GPU: the same
// calls give the same bytes on every run.

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

// A colour with straight (not premultiplied) alpha, each part 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB as an opaque colour, or with the alpha given.
Color hex(uint32_t rgb, float alpha = 1.0f);
// The colour a fraction t of the way from a to b (alpha too).
Color mix(Color a, Color b, float t);
// The colour with its red, green and blue multiplied by `factor` (alpha kept).
Color shaded(Color c, float factor);
// The colour with another alpha.
Color with_alpha(Color c, float alpha);

struct Point {
  float x = 0, y = 0;  // pixels from the top-left corner, y down
};

// The box a shape can touch, so filling it visits only those pixels.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A shape: the signed distance in pixels from a point to its edge (negative inside) and the box
// it lies in.
struct Shape {
  std::function<float(float x, float y)> distance;
  Box bounds;
};

Shape rounded_rect(float x, float y, float width, float height, float radius);
Shape circle(float cx, float cy, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
// Any simple polygon, its points in order (either way round).
Shape polygon(std::vector<Point> points);
// A line from a to b drawn `width` wide with round ends.
Shape capsule(Point a, Point b, float width);
// The shape grown by `radius` on every side, its corners rounded (a polygon with round corners).
Shape inflate(Shape shape, float radius);
// A width x height rectangle turned by `angle` radians (clockwise, y down) about its centre,
// corners rounded by `radius`.
Shape turned_rect(float cx, float cy, float width, float height, float angle, float radius);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);  // a without b

// A colour stop of a gradient.
struct Stop {
  float at = 0;  // 0..1 along the gradient
  Color color;
};

// A paint: the colour at a point.
using Paint = std::function<Color(float x, float y)>;

Paint solid(Color c);
// From point a (the first stop) to b (the last), constant beyond them.
Paint linear(Point a, Point b, std::vector<Stop> stops);
// From the centre (the first stop) out to `radius` (the last).
Paint radial(Point centre, float radius, std::vector<Stop> stops);

// A coverage mask, 0..1 per pixel, rows from the top (texts, blurred shadows).
struct Mask {
  int width = 0, height = 0;  // pixels
  std::vector<float> alpha;   // width * height values
  float at(int x, int y) const;
};

// The mask blurred with three box passes of `radius` pixels each way (near a Gaussian), grown
// by the blur's reach on every side, so nothing is cut off.
Mask blurred(const Mask& mask, int radius);
// The mask resampled to width x height pixels (bilinear).
Mask resized(const Mask& mask, int width, int height);

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Lays `paint` over the whole picture.
  void fill_all(const Paint& paint);
  // Lays `paint` over the shape. A `softness` above zero spreads its edge over that many pixels
  // (for glows and shadows); `opacity` scales its cover.
  void fill(const Shape& shape, const Paint& paint, float softness = 0.0f, float opacity = 1.0f);
  // Lays `paint` where `mask` covers, with the mask's top-left pixel at (x, y).
  void fill_mask(const Mask& mask, float x, float y, const Paint& paint, float opacity = 1.0f);
  // Lays another picture of the same size over this one.
  void fill_layer(const Canvas& layer);
  // Keeps only what lies inside the shape: outside it the picture becomes transparent.
  void clip(const Shape& shape);

  // The colour of a pixel (straight alpha).
  Color at(int x, int y) const;
  // The picture as bytes R, G, B, A per pixel, rows from the top, straight alpha.
  std::vector<uint8_t> rgba8() const;

 private:
  void blend(int x, int y, Color c, float cover);

  int width_;
  int height_;
  std::vector<float> pixels_;  // premultiplied R, G, B, A per pixel
};

}  // namespace art
