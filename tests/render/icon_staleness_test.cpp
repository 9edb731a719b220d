// The desktop icons in desktop/icons/hicolor are what the icon generator draws: drawn again
// into a folder of their own and compared with the committed files pixel by pixel, each one
// the size its folder names, and the folder holds exactly the generator's icons. A change to
// the drawing without running the generator, or an icon left behind, fails here.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kIconDir = fs::path(VORTELO_DESKTOP_DIR) / "icons" / "hicolor";
const std::string kRegenerate = " is stale: run the icon_generator tool and commit desktop/icons/";

std::pair<int, std::string> run_generator(const std::string& arguments) {
  const std::string command = std::string(VORTELO_ICON_GENERATOR_PATH) + " " + arguments + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, output};
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

Pixels read_pixels(const fs::path& path) {
  Pixels p;
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (loaded == nullptr) return p;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return p;
  p.width = rgba->w;
  p.height = rgba->h;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    p.rgba.insert(p.rgba.end(), row, row + rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return p;
}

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
