// Writes the game's sound clips to data/audio/ (or the folder given): one 16-bit mono wave
// file per clip, and removes wave files there that no longer belong to any clip.
//
//   audio_generator [DIR]

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "audio_generator/clips.h"
#include "audio_generator/wav.h"

// Returns 0 on success or after printing the help, 1 when the folder or a clip cannot be written,
// and 2 for too many arguments. Stale files are removed only after all clips are written, so a
// failed write leaves them in place.
int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fputs("usage: audio_generator [DIR]   (default: the game's data/audio folder)\n", argc > 2 ? stderr : stdout);
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path dir =
      argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(VORTELO_ASSET_DIR) / "audio";
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "audio_generator: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  // File names, with extension, written in this run; the clean-up below keeps exactly these wave
  // files.
  std::set<std::string> written;
  uintmax_t total = 0;
  for (const audio_gen::Clip& clip : audio_gen::make_clips()) {
    const std::filesystem::path path = dir / (clip.name + ".wav");
    std::string error;
    if (!audio_gen::write_wav(path, clip, error)) {
      std::fprintf(stderr, "audio_generator: %s\n", error.c_str());
      return 1;
    }
    written.insert(path.filename().string());
    total += std::filesystem::file_size(path);
    std::printf("%-14s %6.2f s %s\n", clip.name.c_str(), clip.seconds(), clip.loop ? "loop" : "");
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Only entries directly in the folder with the exact extension ".wav" are candidates, whoever
    // put them there; other files and subfolders' contents stay.
    if (entry.path().extension() == ".wav" && !written.count(entry.path().filename().string())) {
      std::printf("removing %s: no clip of that name\n", entry.path().filename().c_str());
      std::filesystem::remove(entry.path());
    }
  }
  std::printf("%zu clips, %ju bytes in %s\n", written.size(), total, dir.c_str());
  return 0;
}
