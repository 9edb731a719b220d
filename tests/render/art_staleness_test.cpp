// The pictures in data/art are what the art generator draws: each one is drawn again (one
// picture a test, so they run side by side) and compared with the committed file pixel by
// pixel, and the folder holds exactly the generator's pictures. A change to the drawing code
// without running the generator, or a picture left behind, fails here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/generated_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kArtDir = fs::path(VORTELO_ASSET_DIR) / "art";
const std::string kRegenerate = " is stale: run the art_generator tool and commit data/art/";

// Runs the generator with `arguments`; its output and exit status.
std::pair<int, std::string> run_generator(const std::string& arguments) {
  return test::run_tool(VORTELO_ART_GENERATOR_PATH, arguments);
}

using test::Pixels;
using test::read_pixels;

std::vector<std::string> committed_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kArtDir)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ArtGenerator, DataArtHoldsExactlyItsPictures) {
  const auto [status, output] = run_generator("--list");
  ASSERT_EQ(status, 0) << output;
  std::set<std::string> drawn;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) drawn.insert(line);
  const std::vector<std::string> committed = committed_names();
  for (const std::string& name : drawn)
    EXPECT_TRUE(fs::is_regular_file(kArtDir / (name + ".png"))) << name << kRegenerate;
  for (const std::string& name : committed) EXPECT_TRUE(drawn.count(name)) << name << ".png belongs to no picture";
  for (const auto& entry : fs::directory_iterator(kArtDir)) {
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path() << " is not a picture";
  }
  const auto [unknown, said] = run_generator("--only no_such_picture --out /nonexistent-vortelo");
  EXPECT_EQ(unknown, 2);
  EXPECT_NE(said.find("no picture called 'no_such_picture'"), std::string::npos) << said;
}

class CommittedPicture : public ::testing::TestWithParam<std::string> {};

TEST_P(CommittedPicture, IsWhatTheGeneratorDraws) {
  const std::string name = GetParam();
  const fs::path out = fs::temp_directory_path() / ("vortelo-art-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(out);
  const auto [status, output] = run_generator("--out " + out.string() + " --only " + name);
  ASSERT_EQ(status, 0) << output;
  const Pixels drawn = read_pixels(out / (name + ".png"));
  const Pixels committed = read_pixels(kArtDir / (name + ".png"));
  fs::remove_all(out);
  ASSERT_GT(drawn.width, 0) << "the generator wrote no readable " << name << ".png";
  ASSERT_GT(committed.width, 0) << name << ".png does not read";
  ASSERT_EQ(committed.width, drawn.width) << name << kRegenerate;
  ASSERT_EQ(committed.height, drawn.height) << name << kRegenerate;
  // Another build of the font library may shade a glyph's edge a step differently; a change of
  // the drawing moves far more than that.
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i < drawn.rgba.size(); ++i) {
    const int d = std::abs(static_cast<int>(drawn.rgba[i]) - static_cast<int>(committed.rgba[i]));
    worst = std::max(worst, d);
    if (d > 4) ++differing;
  }
  EXPECT_LE(differing, drawn.rgba.size() / 2000)
      << name << kRegenerate << " (the worst channel is off by " << worst << ")";
}

INSTANTIATE_TEST_SUITE_P(DataArt, CommittedPicture, ::testing::ValuesIn(committed_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
