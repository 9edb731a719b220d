// The desktop icons in desktop/icons/hicolor are what the icon generator draws: drawn again
// into a folder of their own and compared with the committed files pixel by pixel, each one
// the size its folder names, and the folder holds exactly the generator's icons. A change to
// the drawing without running the generator, or an icon left behind, fails here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/generated_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kIconDir = fs::path(VORTELO_DESKTOP_DIR) / "icons" / "hicolor";
const std::string kRegenerate = " is stale: run the icon_generator tool and commit desktop/icons/";

// Runs the generator with `arguments`; its output and exit status.
std::pair<int, std::string> run_generator(const std::string& arguments) {
  return test::run_tool(VORTELO_ICON_GENERATOR_PATH, arguments);
}

using test::Pixels;
using test::read_pixels;

TEST(IconGenerator, DesktopIconsAreWhatItDraws) {
  const auto [listed, list] = run_generator("--list");
  ASSERT_EQ(listed, 0) << list;
  std::set<std::string> drawn;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) drawn.insert(line);
  // The standard sizes a launcher and a software centre look for are there.
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
    EXPECT_TRUE(drawn.count(std::string(size) + "/apps/org.example.vortelo.png")) << size;

  std::set<std::string> committed;
  for (const auto& entry : fs::recursive_directory_iterator(kIconDir)) {
    if (entry.is_regular_file()) committed.insert(fs::relative(entry.path(), kIconDir).string());
  }
  EXPECT_EQ(committed, drawn) << "desktop/icons/hicolor" << kRegenerate;

  const fs::path out = fs::temp_directory_path() / ("vortelo-icons-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const auto [status, output] = run_generator("--out " + out.string());
  ASSERT_EQ(status, 0) << output;
  for (const std::string& name : drawn) {
    SCOPED_TRACE(name);
    const Pixels fresh = read_pixels(out / name);
    const Pixels kept = read_pixels(kIconDir / name);
    ASSERT_GT(fresh.width, 0) << "the generator wrote no readable " << name;
    ASSERT_GT(kept.width, 0) << name << " does not read";
    const int side = std::stoi(name.substr(0, name.find('x')));
    EXPECT_EQ(fresh.width, side);
    EXPECT_EQ(fresh.height, side);
    EXPECT_EQ(kept.width, fresh.width) << name << kRegenerate;
    EXPECT_EQ(kept.height, fresh.height) << name << kRegenerate;
    EXPECT_TRUE(kept.rgba == fresh.rgba) << name << kRegenerate;
  }
  fs::remove_all(out);
}

}  // namespace
