#pragma once
// The web addresses the game opens (the privacy page, its store page, the maker's page) and the
// link its share text ends with, kept in data/links.json so they change without a new build.

#include <filesystem>
#include <string>

namespace vortelo {

struct GameLinks {
  std::string privacy;     // the privacy-policy page
  std::string rate;        // the game's page in the app store
  std::string more_games;  // the maker's page in the app store
  std::string share;       // the short link at the end of the share text
};

// asset_dir()/links.json.
std::filesystem::path game_links_path();

// Reads the links file `file`; each address must be an http or https address. On failure the
// returned links are empty and `error` names the file and the field.
GameLinks load_game_links(const std::filesystem::path& file, std::string& error);

}  // namespace vortelo
