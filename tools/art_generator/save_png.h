#pragma once
// Writes a canvas as a PNG file through SDL_image: what the art and icon generators write.
// Header-only, since only those two tools (built with the desktop libraries) use it.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "art_generator/canvas.h"

namespace art {

// False, with `error` saying why, when the file could not be written.
inline bool save_png(const Canvas& canvas, const std::filesystem::path& path, std::string& error) {
  std::vector<uint8_t> bytes = canvas.rgba8();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.width(), canvas.height(), 32,
                                                            canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    error = std::string("the picture could not be prepared (") + SDL_GetError() + ")";
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
  if (!ok) error = "cannot write " + path.string() + " (" + IMG_GetError() + ")";
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace art
