/*
 * Moves pictures between the framebuffer, memory and image files, with one layout in the middle:
 * packed RGB, top row first. Both readers convert to it on the way in, so write_png can hand the
 * bytes to SDL as they are. The SDL surfaces live only within a single call.
 */
#include "render/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "render/gl.h"

namespace render {

Picture::Pixel Picture::at(int x, int y) const {
  // Tested before the casts below, which would turn a negative coordinate into a huge index.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Picture read_framebuffer(int width, int height) {
  Picture picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  // RGBA with bytes is the one read-back format every GLES driver must have.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows must come without padding to fit rgba: at an alignment of 8, a row of 3 pixels would take
  // 16 bytes and not 12. The setting stays in the GL context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  picture.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // GL's rows start at the bottom.
    const uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
    uint8_t* to = picture.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {
      // Steps four bytes in the source and three in the target, which drops the alpha.
      to[x * 3] = from[x * 4];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  return picture;
}

bool write_png(const Picture& picture, const std::filesystem::path& path, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0) {
    error = "there is no picture to write";
    return false;
  }
  // SDL only reads from the memory; the cast does not let it write.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgb.data()), picture.width, picture.height, 24,
                                         picture.width * 3, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) {
    error = std::string("the picture could not be prepared (") + SDL_GetError() + ")";
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
  if (!ok) error = "cannot write '" + path.string() + "' (" + IMG_GetError() + ")";
  // Frees only the surface; the pixels still belong to the picture, which must outlive it.
  SDL_FreeSurface(surface);
  return ok;
}

std::optional<Picture> read_png(const std::filesystem::path& path, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (loaded == nullptr) {
    error = "cannot read '" + path.string() + "' (" + IMG_GetError() + ")";
    return std::nullopt;
  }
  // Files may hold palettes, greys or alpha; after this each pixel is three bytes in the order r,
  // g, b.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  // The converted surface is separate, so the loaded one can go before the check, which covers the
  // failing path too.
  SDL_FreeSurface(loaded);
  if (surface == nullptr) {
    error = "cannot convert '" + path.string() + "' (" + SDL_GetError() + ")";
    return std::nullopt;
  }
  Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.rgb.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 3);
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    // Rows are found by pitch, as SDL may pad them: 5 pixels are 15 bytes but can take 16. Only
    // the 15 are copied.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    std::copy_n(row, surface->w * 3, picture.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->w) * 3);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return picture;
}

}  // namespace render
