#pragma once
// What the staleness tests of the generated files share: running a generator tool and reading
// a PNG back as RGBA bytes to compare pixel by pixel.

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Runs `tool` with `arguments`; its output (standard error included) and exit status.
inline std::pair<int, std::string> run_tool(const std::string& tool, const std::string& arguments) {
  const std::string command = tool + " " + arguments + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, output};
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A PNG as RGBA bytes, rows from the top; empty when it does not read.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

inline Pixels read_pixels(const std::filesystem::path& path) {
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

}  // namespace test
