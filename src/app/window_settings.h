#pragma once
// The window's place kept across runs: its size, its position and whether it was full screen,
// in "window" of settings.json in the data folder (the file that also names the advertising
// switch server). Only that entry is written: everything else in the file stays as it was, and
// a file that is not a JSON object is left alone (nothing in it is lost; the place is not kept).
// The same file says whether the game controllers rumble ("rumble": false turns it off) and
// holds the player's own keys ("keys").
//
//   "window": {"width": 1280, "height": 720, "x": 320, "y": 180, "fullscreen": false}

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vortelo::app {

struct WindowPlace {
  int width = 1280;        // the window's size in screen coordinates, out of full screen
  int height = 720;
  std::optional<int> x;    // its top-left corner on the desktop; none: centred
  std::optional<int> y;
  bool fullscreen = false;  // it was full screen when the game ended
  bool operator==(const WindowPlace&) const = default;
};

// Sizes outside these are not taken from the file (a hand-edited or damaged entry).
constexpr int kMinWindowSide = 200;
constexpr int kMaxWindowSide = 16384;

// The settings file of the data folder `data_dir`.
std::filesystem::path settings_file(const std::filesystem::path& data_dir);

// The place kept in `file`; none when there is no file or no "window" entry. A file or an entry
// that cannot be used gives none and says why in `error` (a missing file is no error).
std::optional<WindowPlace> read_window_place(const std::filesystem::path& file, std::string& error);

// Keeps `place` as "window" in `file`, made when missing, the rest of the file kept; written to a
// new file that then replaces the old, so a crash leaves one or the other whole. False, with why
// in `error`, when it cannot be written or the file is no JSON object (then it is not touched).
bool write_window_place(const std::filesystem::path& file, const WindowPlace& place, std::string& error);

// The player's own keys, "keys" in `file`: a game key's name (left, right, gas, brake, nitro,
// camera, respawn, pause, back) to the name of a keyboard key as SDL names it ("Left Shift",
// "N") or a list of them, e.g. "keys": {"nitro": "Left Shift", "camera": ["V", "F"]}. Entries
// that cannot be used are left out and said in `error`.
std::map<std::string, std::vector<std::string>> chosen_keys(const std::filesystem::path& file, std::string& error);
// The game keys' names in the settings, in the engine's order of its keys.
inline constexpr const char* kGameKeyNames[] = {"left",    "right",   "gas",   "brake", "nitro",
                                                "camera",  "respawn", "pause", "back"};

// Whether the game controllers rumble: "rumble" in `file`, true unless it is false there.
bool rumble_wanted(const std::filesystem::path& file);

// Keeps the player's own keys (game keys left out have their usual keys) as "keys" and the
// rumble as "rumble" in `file`, the rest of the file kept, as write_window_place does.
bool write_controls(const std::filesystem::path& file, const std::map<std::string, std::vector<std::string>>& keys,
                    bool rumble, std::string& error);

}  // namespace vortelo::app
