// The summary of where the window's frames spend their time: the slowest frames' column shows
// which part makes them slow, and a part that only some frames have counts as nothing in the
// others. Nothing here needs a display: the table is made by hand.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "render/pass_times.h"

namespace {

// The summary prints hundredths of a millisecond.
constexpr double kPrinted = 0.006;

// The numbers of the summary's line for `part`: median, mean, mean of the slowest 5 %.
struct Line {
  double median = -1, mean = -1, slowest = -1;
};
Line line_of(const std::string& summary, const std::string& part) {
  std::istringstream in(summary);
  std::string text;
  while (std::getline(in, text)) {
    const size_t at = text.find("  " + part + " ");
    if (at != 0) continue;
    Line line;
    std::istringstream numbers(text.substr(part.size() + 2));
    numbers >> line.median >> line.mean >> line.slowest;
    return line;
  }
  ADD_FAILURE() << "no line for " << part << " in\n" << summary;
  return {};
}

TEST(PassTimesTest, TheSlowestFramesShowWhichPartMakesThemSlow) {
  render::PassTimes::Table table;
  table.passes = {"update", "sky", "particles"};
  // A hundred frames: the update and the sky take the same each time; five frames have a thick
  // cloud of smoke in front of the camera.
  for (int frame = 0; frame < 100; ++frame) {
    const bool smoke = frame % 20 == 7;
    table.rows.push_back({0.5, 2.0, smoke ? 9.0 : 0.5});
  }
  const std::string summary = render::PassTimes::summarise(table);
  const Line whole = line_of(summary, "whole frame");
  EXPECT_NEAR(whole.median, 3.0, kPrinted);
  EXPECT_NEAR(whole.slowest, 11.5, kPrinted);
  const Line sky = line_of(summary, "sky");
  EXPECT_NEAR(sky.median, 2.0, kPrinted);
  EXPECT_NEAR(sky.slowest, 2.0, kPrinted) << "the sky costs the slow frames nothing more";
  const Line particles = line_of(summary, "particles");
  EXPECT_NEAR(particles.median, 0.5, kPrinted);
  EXPECT_NEAR(particles.mean, 0.5 + 0.05 * 8.5, kPrinted);
  EXPECT_NEAR(particles.slowest, 9.0, kPrinted) << "the smoke is what the slowest frames spend more on";
}

TEST(PassTimesTest, APartFirstMetLaterCountsAsNothingBeforeIt) {
  render::PassTimes::Table table;
  table.passes = {"update", "camera filters"};
  // The nitro's blur shows only in the last of four frames; the earlier rows were made before
  // the table had its column.
  table.rows = {{1.0}, {1.0}, {1.0}, {1.0, 4.0}};
  const std::string summary = render::PassTimes::summarise(table);
  EXPECT_NEAR(line_of(summary, "camera filters").mean, 1.0, kPrinted);
  EXPECT_NEAR(line_of(summary, "camera filters").slowest, 4.0, kPrinted) << "at least one frame counts as the slowest";
  EXPECT_NEAR(line_of(summary, "whole frame").slowest, 5.0, kPrinted);
}

TEST(PassTimesTest, NothingTimedSaysNothing) {
  EXPECT_EQ(render::PassTimes::summarise({}), "");
  render::PassTimes off;
  off.begin_frame();  // without a GL context: timing is off, so nothing is asked of the driver
  off.mark("sky");
  off.end_frame();
  EXPECT_EQ(off.frames(), 0u);
  EXPECT_EQ(off.summary(), "");
}

}  // namespace
