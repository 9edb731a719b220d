#pragma once
// Pictures for the interface by name: `<folder>/<name>.png`, loaded into GL textures on first
// use and kept. A name without a file is remembered too, so it is looked for only once; such
// widgets get the generated look instead.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace render {

class TextureStore {
 public:
  explicit TextureStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // The GL texture for `name`, or 0 when there is no such picture (or the name is empty).
  uint32_t find(const std::string& name);
  // The GL texture for `name` as a seamless tile the world lays over its surfaces, repeated; 0
  // when there is no such picture.
  uint32_t find_tiling(const std::string& name);
  // Plain white pictures of each kind of size the game's pictures come in (both sides a power of
  // two, neither, only the width), made on first use: the software renderer makes a program's
  // code anew for each, so a program is run once with each before it first draws a picture.
  const std::array<uint32_t, 3>& sample_shapes();
  // The GL texture of a picture file the game wrote (not one of the folder's), read again when
  // `version` differs from the last read; 0 when it cannot be read.
  uint32_t find_file(const std::filesystem::path& file, int version);

 private:
  std::filesystem::path folder_;            // where the pictures are
  std::map<std::string, uint32_t> loaded_;  // by name; 0 for a name without a picture
  std::map<std::string, uint32_t> tiles_;   // the tiling ones, by name; 0 likewise
  std::array<uint32_t, 3> shapes_{};        // see sample_shapes
  struct FilePicture {
    int version = 0;       // the version read
    uint32_t texture = 0;  // 0 when it could not be read
  };
  std::map<std::filesystem::path, FilePicture> files_;  // pictures the game wrote, by file
};

}  // namespace render
