// track_generator: writes the 21 race tracks, data/levels/level01.json .. level21.json.
//
// Running it
//   cmake --build build/<dir> --target track_generator
//   build/<dir>/track_generator            rewrites data/levels/ in the source tree
//   build/<dir>/track_generator --check    writes nothing; exit 1 if a file differs (stale)
//   build/<dir>/track_generator --out DIR  writes to DIR instead
//   build/<dir>/track_generator --level 7  only level 7 (with --check or --out as well)
//   build/<dir>/track_generator --force    write even levels that fail their checks, to look
//                                          at a design in progress (never commit those)
// Every run prints one line per level: lap length, laps, checkpoints, markers, the clean lap
// time and the three opponents' speeds. The output is the same on every run, so the files
// are committed; the test LevelFiles.MatchTheGenerator fails when they are stale.
//
// Changing a level
//   1. Edit its design in tools/track_generator/track_designs.cpp: the outline (control
//      points in driving order, any scale), lap length, road width and the counts of
//      obstacles, ramps, speed-zone pairs and torque zones. Placement rules (where the start,
//      checkpoints, obstacles and ramps go) and the opponents' pace model live in
//      tools/track_generator/track_generator.cpp.
//   2. Run track_generator. Before writing, it loads every level back from its own text and
//      runs the race's level checks (src/scenes/level_validation.cpp); a level that fails is
//      reported with the field and nothing is written. Common causes: an outline whose far
//      apart stretches come too close (markers would pick the wrong stretch), or a bend
//      tighter than a 12 m radius.
//   3. Run the tests (vortelo_tests --gtest_filter='Level*:TrackGenerator*') and commit the design change
//      together with the regenerated JSON.
// Do not edit the JSON by hand: the staleness test would fail. The laps of each level come
// from kLapsByLevel in src/scenes/level_data.h, the table the level selection shows.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "scenes/level_data.h"
#include "scenes/level_validation.h"
#include "scenes/track_path.h"
#include "track_generator.h"
#include "track_generator/level_writer.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: track_generator [--check] [--out DIR] [--level N] [--force]\n");
  return 2;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  bool force = false;
  int only = 0;
  std::filesystem::path out = vortelo::asset_dir() / "levels";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--level" && i + 1 < argc) {
      only = std::atoi(argv[++i]);
      if (only < 1 || only > vortelo::kLevelCount) return usage();
    } else {
      return usage();
    }
  }

  bool sound = true;
  bool stale = false;
  std::vector<vortelo::tracks::GeneratedFile> files;
  for (const auto& design : vortelo::tracks::level_designs()) {
    if (only != 0 && design.number != only) continue;
    const vortelo::LevelData built = vortelo::tracks::build_level(design);
    vortelo::tracks::GeneratedFile file{vortelo::level_file_name(design.number), vortelo::level_to_json(built)};
    // Check what will be written, read back as the game reads it.
    const auto loaded = vortelo::parse_level(file.text, file.name);
    if (!loaded.ok()) {
      std::fprintf(stderr, "%s\n", loaded.error.c_str());
      sound = false;
      continue;
    }
    const vortelo::LevelData& level = *loaded.level;
    for (const std::string& problem : vortelo::validate_level(level)) {
      std::fprintf(stderr, "%s: %s\n", file.name.c_str(), problem.c_str());
      sound = false;
    }
    if (static_cast<int>(level.hurdles.size()) != design.hurdles ||
        static_cast<int>(level.ramps.size()) != design.ramps ||
        static_cast<int>(level.speed_zones.size()) != 2 * design.speed_zone_pairs ||
        static_cast<int>(level.torque_zones.size()) != design.torque_zones) {
      std::fprintf(
          stderr, "%s: placed %zu of %d obstacles, %zu of %d ramps, %zu of %d speed zones, %zu of %d torque zones\n",
          file.name.c_str(), level.hurdles.size(), design.hurdles, level.ramps.size(), design.ramps,
          level.speed_zones.size(), 2 * design.speed_zone_pairs, level.torque_zones.size(), design.torque_zones);
      sound = false;
    }
    const vortelo::tracks::Pace pace = vortelo::tracks::level_pace(level);
    std::printf(
        "level %2d  %-11s %6.0f m  %d laps  %2zu checkpoints  %3zu markers  clean lap %5.1f s  race %6.1f s"
        "  opponents %.1f %.1f %.1f m/s\n",
        level.number, level.theme.c_str(), vortelo::TrackPath(level.road.points).length(), level.laps,
        level.checkpoints.size(), level.markers.size(), pace.clean_lap_time, pace.clean_race_time,
        level.opponents[0].path.speed, level.opponents[1].path.speed, level.opponents[2].path.speed);
    files.push_back(std::move(file));
  }
  if (!sound && !force) {
    std::fprintf(stderr, "track_generator: levels failed their checks; nothing written\n");
    return 1;
  }

  for (const auto& file : files) {
    const std::filesystem::path path = out / file.name;
    if (check) {
      if (read_file(path) != file.text) {
        std::fprintf(stderr, "%s is stale: run track_generator\n", path.string().c_str());
        stale = true;
      }
      continue;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Write beside the target and rename, so an interrupted run never leaves half a level.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
      std::ofstream file_out(temporary, std::ios::binary | std::ios::trunc);
      file_out << file.text;
      if (!file_out) {
        std::fprintf(stderr, "%s: cannot be written\n", temporary.string().c_str());
        return 1;
      }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
      std::fprintf(stderr, "%s: cannot be written: %s\n", path.string().c_str(), ec.message().c_str());
      return 1;
    }
  }
  return stale || !sound ? 1 : 0;
}
