#pragma once
// Screen capture: game code (the sharing feature) asks for a picture of the screen; the
// renderer, at the end of the next drawn frame, reads the whole screen into an RGB picture,
// writes it as a PNG into the cache folder and reports back here. The answer reaches the one
// who asked at the end of that frame (frame step 10), so callbacks never run while drawing.
//
// The engine holds only the requests and the answers; it never draws or reads pixels, so it
// stays headless. Without a renderer requests simply wait.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/data_dir.h"
#include "engine/system.h"

namespace engine {

// The cache folder for pictures and other files that may be thrown away: $XDG_CACHE_HOME/vortelo,
// else $HOME/.cache/vortelo (an empty or relative XDG_CACHE_HOME counts as unset, as the XDG
// rules ask); without HOME, a "vortelo-cache" folder in the working folder.
std::filesystem::path resolve_cache_dir();
std::filesystem::path resolve_cache_dir(const EnvLookup& env);

// What became of one capture.
struct CaptureResult {
  int ticket = 0;              // the number request() gave
  bool ok = false;             // the PNG was written
  std::filesystem::path path;  // where it was written (or would have been)
  std::string error;           // why not, when not ok
  int width = 0;               // picture size in pixels
  int height = 0;
  int64_t frame = 0;  // the frame it shows
};

class ScreenCapture final : public EngineSystem {
 public:
  using Done = std::function<void(const CaptureResult&)>;

  // Adds itself to the engine's systems; `folder` is where the pictures go (made when needed).
  // Let it go before the engine.
  ScreenCapture(Engine& engine, std::filesystem::path folder);
  ~ScreenCapture() override;
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // The capture made for `engine`, or nullptr when it has none.
  static ScreenCapture* of(const Engine& engine);

  // --- for the game ---

  // Asks for a picture of the next drawn frame; `done` (may be empty) hears the answer at the
  // end of that frame. Returns the request's ticket.
  int request(Done done = {});
  // The answer to `ticket`, once there is one.
  std::optional<CaptureResult> result(int ticket) const;
  const std::filesystem::path& folder() const { return folder_; }

  // --- for the renderer ---

  // True when a drawn frame should be read back.
  bool wanted() const { return !waiting_.empty(); }
  // Where the picture of the current frame goes: folder()/screen-<frame>.png. Makes the folder;
  // on failure returns nullopt with one line in `error`.
  std::optional<std::filesystem::path> target(std::string& error) const;
  // The renderer's answer for every request waiting: the picture was written to `path` (ok) or
  // not (`error`).
  void deliver(bool ok, const std::filesystem::path& path, const std::string& error, int width, int height);

  // Frame step 10: tells those who asked.
  void on_frame_end(Engine& engine) override;

 private:
  struct Waiting {
    int ticket = 0;  // its number
    Done done;       // who hears the answer
  };
  Engine& engine_;                                        // whose frames are captured
  std::filesystem::path folder_;                          // where the pictures go
  int next_ticket_ = 1;                                   // the number the next request gets
  std::vector<Waiting> waiting_;                          // asked, not yet drawn
  std::vector<std::pair<CaptureResult, Done>> answered_;  // drawn this frame, not yet told
  std::vector<CaptureResult> results_;                    // every answer so far, by ticket order
};

}  // namespace engine
