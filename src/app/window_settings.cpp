/*
 * Reads and changes single entries of the settings file while leaving its other entries alone.
 * Readers and writers both go through read_settings, which tells a missing file (an empty object)
 * from an unusable one (none, with a reason). Writers hand their entries to write_entries, which
 * merges them into what is on disk and swaps in a new file. Nothing is remembered between calls,
 * so each one sees the file as it is at that moment.
 */
#include "app/window_settings.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/data_file.h"

namespace vortelo::app {

namespace {

// The same limit as the switch server's reading of the file.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;
// Positions further out than this are no desktop's.
constexpr int kMaxOffset = 1 << 16;

// A missing key, a text, a fraction or a number out of range all give none, so callers cannot tell
// them apart. Even 1280.0 is refused, as JSON reads it as a floating-point number.
std::optional<int> whole_number(const nlohmann::json& entry, const char* key, int least, int most) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
  // The range is checked on the wide value: narrowed to int first, 4294968576 would typically turn
  // into 1280 and pass.
  const auto value = it->get<long long>();
  if (value < least || value > most) return std::nullopt;
  return static_cast<int>(value);
}

// The file's JSON object; an empty object for a missing file; none (and why) for one unusable.
std::optional<nlohmann::json> read_settings(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // An empty object lets write_entries create the file through the same path that updates one.
  if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
  std::string text;
  if (std::string problem = engine::read_data_file(file, kMaxSettingsBytes, "the settings file", text);
      !problem.empty()) {
    error = problem;
    return std::nullopt;
  }
  nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    error = file.string() + " is not a JSON object";
    return std::nullopt;
  }
  return settings;
}

}  // namespace

std::filesystem::path settings_file(const std::filesystem::path& data_dir) { return data_dir / "settings.json"; }

std::optional<WindowPlace> read_window_place(const std::filesystem::path& file, std::string& error) {
  const std::optional<nlohmann::json> settings = read_settings(file, error);
  if (!settings) return std::nullopt;
  const auto it = settings->find("window");
  // No entry is the normal case before the first save, so `error` stays empty.
  if (it == settings->end()) return std::nullopt;
  const nlohmann::json& entry = *it;
  const std::optional<int> width = entry.is_object() ? whole_number(entry, "width", kMinWindowSide, kMaxWindowSide)
                                                     : std::nullopt;
  const std::optional<int> height = entry.is_object() ? whole_number(entry, "height", kMinWindowSide, kMaxWindowSide)
                                                      : std::nullopt;
  // One bad side rejects the whole place: 1280 by 100 gives none, because 100 is under
  // kMinWindowSide, and a usable position is dropped with it.
  if (!width || !height) {
    error = file.string() + ": window has no width and height of " + std::to_string(kMinWindowSide) + " to " +
            std::to_string(kMaxWindowSide) + " pixels; the window opens as it would without it";
    return std::nullopt;
  }
  WindowPlace place;
  place.width = *width;
  place.height = *height;
  // Negative positions are allowed, as a desktop can reach left of or above its origin. A bad
  // position is not an error, unlike a bad size.
  place.x = whole_number(entry, "x", -kMaxOffset, kMaxOffset);
  place.y = whole_number(entry, "y", -kMaxOffset, kMaxOffset);
  // With x 320 and y missing, both are cleared and the window is centred, rather than placed by
  // half a position.
  if (!place.x || !place.y) place.x = place.y = std::nullopt;  // both or neither
  const auto full = entry.find("fullscreen");
  // The order of the tests matters: `full` may be the end iterator, and get<bool>() throws on
  // another type. Anything but a plain true means not full screen.
  place.fullscreen = full != entry.end() && full->is_boolean() && full->get<bool>();
  return place;
}

namespace {

// Sets `entries` in `file`, made when missing, the rest of the file kept; written to a new file
// that then replaces the old. `what` says what is not kept when the file is unusable.
bool write_entries(const std::filesystem::path& file, const nlohmann::json& entries, const std::string& what,
                   std::string& error) {
  // The file is read again just before writing, so entries changed on disk since the game started
  // are kept.
  std::optional<nlohmann::json> settings = read_settings(file, error);
  if (!settings) {
    error += "; " + what + " not kept, the file is left as it is";
    return false;
  }
  // Each named entry is replaced whole, not merged: a place saved without a position also removes
  // the x and y stored earlier.
  for (const auto& [name, value] : entries.items()) (*settings)[name] = value;

  std::error_code ec;
  // A failure here is not checked, because opening the new file then fails and is reported below.
  std::filesystem::create_directories(file.parent_path(), ec);
  // The new file sits beside the old one so that the rename stays within one file system. The
  // process id, as in settings.json.new-4321, keeps two running games from writing to the same
  // one.
  const std::filesystem::path fresh = file.string() + ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << settings->dump(2) << '\n';
    // Buffered text may fail to reach the disk only at the flush, so the stream is tested after
    // it. The block then closes the file before the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + fresh.string();
      std::filesystem::remove(fresh, ec);
      return false;
    }
  }
  std::filesystem::rename(fresh, file, ec);
  if (ec) {
    // The message is built before the clean-up, since remove overwrites `ec`.
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(fresh, ec);
    return false;
  }
  return true;
}

}  // namespace

bool write_window_place(const std::filesystem::path& file, const WindowPlace& place, std::string& error) {
  nlohmann::json entry = {{"width", place.width}, {"height", place.height}, {"fullscreen", place.fullscreen}};
  // The position is written only as a pair, matching read_window_place, which drops a lone
  // coordinate.
  if (place.x && place.y) {
    entry["x"] = *place.x;
    entry["y"] = *place.y;
  }
  return write_entries(file, {{"window", std::move(entry)}}, "the window's place is", error);
}

bool write_controls(const std::filesystem::path& file, const std::map<std::string, std::vector<std::string>>& keys,
                    bool rumble, std::string& error) {
  nlohmann::json chosen = nlohmann::json::object();
  for (const auto& [name, names] : keys) {
    // A single key is stored as plain text, "Left Shift", and several as a list, ["V", "F"];
    // chosen_keys reads both forms.
    if (names.size() == 1) {
      chosen[name] = names.front();
    } else {
      chosen[name] = names;
    }
  }
  // Both entries go in one write, so the file never holds new keys with the old rumble. A game key
  // absent from `keys` loses its stored choice.
  return write_entries(file, {{"keys", std::move(chosen)}, {"rumble", rumble}}, "the controls are", error);
}

std::map<std::string, std::vector<std::string>> chosen_keys(const std::filesystem::path& file, std::string& error) {
  std::map<std::string, std::vector<std::string>> chosen;
  std::string problem;
  const std::optional<nlohmann::json> settings = read_settings(file, problem);
  if (!settings) return chosen;  // said by the window's place already
  const auto it = settings->find("keys");
  if (it == settings->end()) return chosen;
  if (!it->is_object()) {
    error = file.string() + ": keys is no object of game keys; the usual keys are used";
    return chosen;
  }
  std::vector<std::string> wrong;
  for (const auto& [name, value] : it->items()) {
    // Names are compared exactly, so "Nitro" is not known. The keyboard key names themselves are
    // not checked here.
    const bool known = std::find(std::begin(kGameKeyNames), std::end(kGameKeyNames), name) != std::end(kGameKeyNames);
    std::vector<std::string> keys;
    if (value.is_string()) {
      keys.push_back(value.get<std::string>());
    } else if (value.is_array()) {
      for (const auto& key : value) {
        if (key.is_string()) keys.push_back(key.get<std::string>());
      }
    }
    // The size comparison catches list items that were skipped for not being text: ["V", 5] yields
    // one name out of two, so the whole entry is left out instead of half used.
    if (!known || keys.empty() || (value.is_array() && keys.size() != value.size())) {
      wrong.push_back(name);
      continue;
    }
    chosen[name] = std::move(keys);
  }
  if (!wrong.empty()) {
    // All rejected names go into one message, and the good entries are still returned.
    error = file.string() + ": keys left out (no game key, or no key names):";
    for (const std::string& name : wrong) error += " " + name;
  }
  return chosen;
}

bool rumble_wanted(const std::filesystem::path& file) {
  std::string error;
  const std::optional<nlohmann::json> settings = read_settings(file, error);
  if (!settings) return true;
  const auto it = settings->find("rumble");
  // Only a literal false turns rumble off; 0, "no", a missing entry or an unusable file leave it
  // on.
  return it == settings->end() || !it->is_boolean() || it->get<bool>();
}

}  // namespace vortelo::app
