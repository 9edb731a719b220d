// The fortune wheel's picture puts each prize where the wheel's table pays it: the sector drawn
// A degrees anticlockwise from the top (under the needle once the wheel has turned by -A) shows
// the cash coin, the gem, the part's gear or the empty sector's gray face of the prize that the
// stop -A pays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "render/picture.h"
#include "services/fortune_wheel_manager.h"

namespace {

using vortelo::WheelSector;
using Kind = WheelSector::Kind;

// The pixel of the wheel's picture at `radius` (of the picture's 512) and `degrees`
// anticlockwise from the top, `right` more pixels (of 512) to the right.
render::Picture::Pixel at(const render::Picture& wheel, float degrees, float radius, float right = 0) {
  const float scale = static_cast<float>(wheel.width) / 512.0f;
  const float a = degrees * 3.14159265f / 180.0f;
  const float c = static_cast<float>(wheel.width) * 0.5f;
  return wheel.at(static_cast<int>(std::lround(c + (right - std::sin(a) * radius) * scale)),
                  static_cast<int>(std::lround(c - std::cos(a) * radius * scale)));
}

int spread(render::Picture::Pixel p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

TEST(WheelArt, EverySectorShowsThePrizeItsStopPays) {
  std::string error;
  const auto wheel = render::read_png(std::string(VORTELO_ASSET_DIR) + "/art/wheel_face.png", error);
  ASSERT_TRUE(wheel) << error;
  ASSERT_EQ(wheel->width, wheel->height);
  for (const WheelSector& sector : vortelo::kWheelSectors) {
    const float drawn = sector.stop == 0 ? 360.0f : static_cast<float>(-sector.stop);
    SCOPED_TRACE("drawn angle " + std::to_string(static_cast<int>(drawn)));
    // The sector's face near the rim: gray for an empty sector, a strong colour otherwise.
    const auto face = at(*wheel, drawn, 214);
    EXPECT_EQ(spread(face) < 40, sector.kind == Kind::Empty) << int(face.r) << "," << int(face.g) << "," << int(face.b);
    // The mark in the sector's middle (a part's gear has a hole there: its ring, beside it).
    const bool part = sector.kind == Kind::Tyres || sector.kind == Kind::Nitro || sector.kind == Kind::Engine;
    const auto mark = at(*wheel, drawn, 132, part ? 10 : 0);
    switch (sector.kind) {
      case Kind::Cash:  // a gold coin
        EXPECT_TRUE(mark.r > 180 && mark.g > 100 && mark.b < 110)
            << int(mark.r) << "," << int(mark.g) << "," << int(mark.b);
        break;
      case Kind::Gems:  // a cyan gem
        EXPECT_TRUE(mark.b > 150 && mark.r < 140) << int(mark.r) << "," << int(mark.g) << "," << int(mark.b);
        break;
      case Kind::Tyres:
      case Kind::Nitro:
      case Kind::Engine:
      case Kind::Empty:  // the part's silver gear, the empty sector's light cross
        EXPECT_TRUE(spread(mark) < 60 && mark.r > 110) << int(mark.r) << "," << int(mark.g) << "," << int(mark.b);
        break;
    }
  }
}

}  // namespace
