#include "render/textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "render/gl.h"

namespace render {

TextureStore::~TextureStore() {
  for (uint32_t texture : shapes_) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  for (auto& [name, texture] : loaded_) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  for (auto& [name, texture] : tiles_) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  for (auto& [file, picture] : files_) {
    if (picture.texture != 0) glDeleteTextures(1, &picture.texture);
  }
}

namespace {

// The picture at `path` as a GL texture, or 0; a tiling one repeats.
uint32_t load_texture(const std::filesystem::path& path, bool tiling = false) {
  uint32_t texture = 0;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    if (SDL_Surface* loaded = IMG_Load(path.string().c_str())) {
      if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0)) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        SDL_LockSurface(rgba);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        SDL_UnlockSurface(rgba);
        // A tile has no smaller copies: the ground covers most of the picture, and choosing among
        // them costs the software renderer more per pixel than the lookup itself (a third of a
        // busy machine's frame); the renderer fades a tile's detail out with distance instead.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = tiling ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        SDL_FreeSurface(rgba);
      }
      SDL_FreeSurface(loaded);
    }
  }
  return texture;
}

}  // namespace

uint32_t TextureStore::find(const std::string& name) {
  if (name.empty()) return 0;
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  // Names come from scene data; one that climbs out of the folder is not a picture of ours.
  const bool plain = name.find("..") == std::string::npos && name.find('/') == std::string::npos;
  const uint32_t texture = plain ? load_texture(folder_ / (name + ".png")) : 0;
  loaded_[name] = texture;
  return texture;
}

uint32_t TextureStore::find_tiling(const std::string& name) {
  if (name.empty()) return 0;
  if (auto it = tiles_.find(name); it != tiles_.end()) return it->second;
  const bool plain = name.find("..") == std::string::npos && name.find('/') == std::string::npos;
  const uint32_t texture = plain ? load_texture(folder_ / (name + ".png"), /*tiling=*/true) : 0;
  tiles_[name] = texture;
  return texture;
}

const std::array<uint32_t, 3>& TextureStore::sample_shapes() {
  if (shapes_[0] != 0) return shapes_;
  constexpr int kSizes[3][2] = {{4, 4}, {3, 3}, {4, 3}};
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  for (size_t i = 0; i < shapes_.size(); ++i) {
    glGenTextures(1, &shapes_[i]);
    glBindTexture(GL_TEXTURE_2D, shapes_[i]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSizes[i][0], kSizes[i][1], 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return shapes_;
}

uint32_t TextureStore::find_file(const std::filesystem::path& file, int version) {
  if (file.empty()) return 0;
  auto it = files_.find(file);
  if (it != files_.end() && it->second.version == version) return it->second.texture;
  // A new version replaces the old texture, so an id handed out earlier for this file is dead from
  // here on; callers ask again rather than keep it.
  if (it != files_.end() && it->second.texture != 0) glDeleteTextures(1, &it->second.texture);
  const uint32_t texture = load_texture(file);
  // A failed read is stored as 0 under this version, so the file is tried again only when the
  // version changes.
  files_[file] = {version, texture};
  return texture;
}

}  // namespace render
