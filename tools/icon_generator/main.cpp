// Draws the game's desktop icon into desktop/icons/hicolor/ (or the folder given), one PNG for
// each of the standard sizes a desktop looks for: NxN/apps/org.example.vortelo.png. The icon is
// drawn again at every size from its shapes (not scaled down from the largest), so the small
// ones stay sharp: a night-blue tile, a road sweeping through it with its kerbs, and the amber
// chevron of the game's name over it. No font and no randomness: the same bytes on every run.
//
//   icon_generator [--out DIR] [--list]

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art_generator/canvas.h"
#include "art_generator/save_png.h"

namespace {

using namespace art;

// The icon's name on the desktop: the application's id, as the desktop entry and the AppStream
// metainfo name it.
constexpr const char* kIconName = "org.example.vortelo";
// The hicolor sizes a launcher, a task bar and a software centre ask for.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

const Color kAccent{1.00f, 0.71f, 0.00f, 1.0f};  // the amber of the game's captions
const Color kKerbRed{0.80f, 0.16f, 0.14f, 1.0f};
const Color kKerbWhite{0.93f, 0.93f, 0.90f, 1.0f};

// The icon at `size` pixels; every length is given on a 256-pixel grid and scaled.
void draw_icon(Canvas& canvas, int size) {
  const float s = static_cast<float>(size) / 256.0f;
  auto p = [s](float x, float y) { return Point{x * s, y * s}; };
  // The tile: a little margin as the desktops' icon guides ask, rounded corners, night sky.
  const float margin = size <= 24 ? 0.0f : 8.0f;
  const Shape tile = rounded_rect(margin * s, margin * s, (256 - 2 * margin) * s, (256 - 2 * margin) * s, 44 * s);
  if (size > 24) canvas.fill(tile, solid({0, 0, 0, 0.35f}), 6 * s);
  canvas.fill(tile, linear(p(0, 8), p(0, 248), {{0, hex(0x2b3f73)}, {0.55f, hex(0x18233f)}, {1, hex(0x0d1324)}}));
  // A low glow on the horizon.
  canvas.fill(intersect(tile, ellipse(128 * s, 150 * s, 150 * s, 60 * s)), solid(hex(0x4a6bb5, 0.35f)), 30 * s);

  // The road: a wide band sweeping from the bottom left up to the right, its kerbs either side.
  const float road = size <= 24 ? 70.0f : 58.0f;
  const Point a = p(20, 236), b = p(236, 96);
  canvas.fill(intersect(tile, capsule(a, b, (road + 16) * s)), solid(kKerbWhite));
  if (size >= 48) {
    // Red blocks on the kerbs, every other step along the band.
    const float angle = std::atan2(b.y - a.y, b.x - a.x);
    const Shape kerbs = capsule(a, b, (road + 16) * s);
    for (int i = 0; i < 12; ++i) {
      const float t = (static_cast<float>(i) + 0.25f) / 12.0f;
      const Point q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      canvas.fill(intersect(tile, intersect(kerbs, turned_rect(q.x, q.y, 11 * s, (road + 20) * s, angle, 0))),
                  solid(kKerbRed));
    }
  }
  canvas.fill(intersect(tile, capsule(a, b, road * s)),
              linear(p(0, 100), p(0, 240), {{0, hex(0x5b6270)}, {1, hex(0x353a44)}}));
  if (size >= 32) {
    // The dashed middle line.
    for (int i = 0; i < 6; ++i) {
      const float t0 = static_cast<float>(i) / 6.0f + 0.04f;
      const float t1 = t0 + 0.08f;
      const Point q0{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
      const Point q1{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
      canvas.fill(intersect(tile, capsule(q0, q1, 5 * s)), solid(hex(0xf2f2ea, 0.9f)));
    }
  }

  // The chevron: a bold V, amber with a darker rim, as if the game's name were one letter.
  const Shape chevron =
      inflate(polygon({p(56, 52), p(98, 52), p(128, 138), p(158, 52), p(200, 52), p(146, 196), p(110, 196)}), 6 * s);
  if (size > 24) {
    Shape below{[d = chevron.distance, dy = 6 * s](float x, float y) { return d(x, y - dy); },
                {chevron.bounds.x0, chevron.bounds.y0, chevron.bounds.x1, chevron.bounds.y1 + 6 * s}};
    canvas.fill(below, solid({0, 0, 0, 0.45f}), 8 * s);
  }
  canvas.fill(inflate(chevron, (size <= 24 ? 1.0f : 4.0f) * s), solid(hex(0x7a4a00)));
  canvas.fill(chevron, linear(p(0, 52), p(0, 196), {{0, hex(0xffe27a)}, {0.5f, kAccent}, {1, hex(0xd98c0a)}}));
  if (size >= 64) {
    // A light line down the chevron's left arm.
    canvas.fill(capsule(p(74, 62), p(116, 178), 5 * s), solid({1, 1, 1, 0.35f}));
  }
  canvas.clip(tile);
}

std::filesystem::path relative_path(int size) {
  return std::filesystem::path(std::to_string(size) + "x" + std::to_string(size)) / "apps" /
         (std::string(kIconName) + ".png");
}

int usage(FILE* to, int status) {
  std::fputs(
      "usage: icon_generator [--out DIR] [--list]\n"
      "  --out DIR  the hicolor folder the icons go in (default: the repository's desktop/icons/hicolor)\n"
      "  --list     the icons' paths under that folder, one a line\n",
      to);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = std::filesystem::path(VORTELO_DESKTOP_DIR) / "icons" / "hicolor";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return usage(stdout, 0);
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
      continue;
    }
    if (arg == "--list") {
      for (int size : kSizes) std::printf("%s\n", relative_path(size).c_str());
      return 0;
    }
    std::fprintf(stderr, "icon_generator: unexpected '%s'\n", arg.c_str());
    return usage(stderr, 2);
  }
  IMG_Init(IMG_INIT_PNG);
  int status = 0;
  for (int size : kSizes) {
    const std::filesystem::path path = out / relative_path(size);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      std::fprintf(stderr, "icon_generator: cannot make %s: %s\n", path.parent_path().c_str(), ec.message().c_str());
      status = 1;
      break;
    }
    Canvas canvas(size, size);
    draw_icon(canvas, size);
    std::string error;
    if (!save_png(canvas, path, error)) {
      std::fprintf(stderr, "icon_generator: %s\n", error.c_str());
      status = 1;
      break;
    }
    std::printf("%-40s %ju bytes\n", relative_path(size).c_str(), std::filesystem::file_size(path));
  }
  IMG_Quit();
  return status;
}
