/*
 * Reads the optional web addresses of links.json into a GameLinks, all or nothing: an unreadable
 * file, a wrong format number or one refused address gives empty links and a message in error.
 */
#include "scenes/game_links.h"

#include "engine/platform.h"
#include "scenes/json_fields.h"
#include "scenes/level_data.h"

namespace vortelo {

using namespace json_fields;

std::filesystem::path game_links_path() { return asset_dir() / "links.json"; }

GameLinks load_game_links(const std::filesystem::path& file, std::string& error) {
  std::string text;
  // Assigning the result also clears any message the caller's string held before.
  error = read_file(file, text, kLinksFileLimit, "the links file");
  if (!error.empty()) return {};
  GameLinks links;
  error = parse_object(text, file.string(), [&](const Json& root) {
    Fields f(root, "");
    if (read_int(f.at("format"), "format") != 1) fail("format", "expected format 1");
    // Each address is optional: the game has a page only where the file names one.
    auto address = [&](std::string_view key) {
      // Looked up with find, not at, so that a missing key gives an empty address.
      const Json* field = f.find(key);
      if (field == nullptr) return std::string();
      const std::string path = f.path(key);
      std::string value = read_string(*field, path);
      if (!engine::is_web_address(value)) fail(path, "expected an http:// or https:// address");
      return value;
    };
    links.privacy = address("privacy");
    links.rate = address("rate");
    links.more_games = address("more_games");
    links.share = address("share");
    f.finish();
  });
  // Parsing may stop halfway, for example with privacy already set and rate refused, so the partly
  // filled links are dropped here.
  if (!error.empty()) return {};
  return links;
}

}  // namespace vortelo
