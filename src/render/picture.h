#pragma once
// Pictures in memory: what a screen capture gives and what PNG files hold.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace render {

// An RGB picture, rows from the top, three bytes a pixel.
struct Picture {
  int width = 0;             // pixels across
  int height = 0;            // pixels down
  std::vector<uint8_t> rgb;  // width * height * 3 bytes

  struct Pixel {
    uint8_t r = 0, g = 0, b = 0;  // colour, 0..255
  };
  // The pixel at column x, row y from the top; black outside the picture.
  Pixel at(int x, int y) const;
};

// Reads what has been drawn into the current framebuffer of `width` x `height` pixels (call it
// before the frame is swapped).
Picture read_framebuffer(int width, int height);
// Writes a PNG; false, with one line in `error`, when the file cannot be written.
bool write_png(const Picture& picture, const std::filesystem::path& path, std::string& error);
// Reads a PNG (or any picture SDL_image knows); nullopt, with one line in `error`, when it cannot.
std::optional<Picture> read_png(const std::filesystem::path& path, std::string& error);

}  // namespace render
