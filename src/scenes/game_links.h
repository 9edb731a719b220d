#pragma once
// The web addresses the game opens (the privacy page, its store page, the maker's page) and the
// link its share text ends with, kept in data/links.json so they change without a new build.
// Each is optional: the game has no web pages yet, so the shipped file names none; a button
// whose page is missing is not shown (the privacy button shows the game's own privacy note in
// the settings instead), and the share text ends without a link.

#include <filesystem>
#include <string>

namespace vortelo {

struct GameLinks {
  std::string privacy;     // the privacy-policy page; empty: none
  std::string rate;        // the game's page in the app store; empty: none
  std::string more_games;  // the maker's page in the app store; empty: none
  std::string share;       // the short link at the end of the share text; empty: none
};

// asset_dir()/links.json.
std::filesystem::path game_links_path();

// Reads the links file `file`; each address it names must be an http or https address. On failure the
// returned links are empty and `error` names the file and the field.
GameLinks load_game_links(const std::filesystem::path& file, std::string& error);

}  // namespace vortelo
