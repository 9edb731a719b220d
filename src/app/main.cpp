// The game's entry point. Until the window front end lands, `vortelo` runs headless: it opens
// the player's saved progress, runs the frame loop at the game's fixed 1/70 s frame and prints
// what it did.

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data_dir.h"
#include "engine/engine.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace {

constexpr std::string_view kUsage =
    "usage: vortelo [--headless] [--data-dir DIR] [--seed N] [--frames N]\n"
    "  --headless      run without a window (the only mode for now)\n"
    "  --data-dir DIR  keep saved progress in DIR (default: $VORTELO_DATA_DIR,\n"
    "                  else $XDG_DATA_HOME/vortelo, else ~/.local/share/vortelo)\n"
    "  --seed N        seed of the random source (default 0)\n"
    "  --frames N      frames to run (default 700, ten seconds of game time)\n";

struct Options {
  std::optional<std::string> data_dir;  // --data-dir
  uint64_t seed = 0;                    // --seed
  long frames = 700;                    // --frames
};

template <class T>
bool parse_number(std::string_view text, T& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Reads the command line; prints a clear error and returns nullopt for anything it does not know.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vortelo: %s needs a value\n", argv[i]);
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (arg == "--headless") {
      continue;
    } else if (arg == "--data-dir") {
      auto v = value();
      if (!v) return std::nullopt;
      options.data_dir = std::string(*v);
    } else if (arg == "--seed" || arg == "--frames") {
      auto v = value();
      if (!v) return std::nullopt;
      const bool ok = arg == "--seed" ? parse_number(*v, options.seed) : parse_number(*v, options.frames) && options.frames >= 0;
      if (!ok) {
        std::fprintf(stderr, "vortelo: %.*s takes a whole number, not '%.*s'\n", static_cast<int>(arg.size()),
                     arg.data(), static_cast<int>(v->size()), v->data());
        return std::nullopt;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage.data(), stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "vortelo: unknown option '%s'\n", argv[i]);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }

  engine::Engine engine(engine::EngineOptions{.seed = options->seed});
  const auto store_path = engine::progress_file(engine::resolve_data_dir(options->data_dir));
  engine.set_prefs(engine::PrefStore::open(store_path, engine.log()));
  engine.time().set_target_frame_rate(70);

  constexpr double kFrame = 1.0 / 70.0;
  for (long i = 0; i < options->frames; ++i) engine.frame(kFrame);

  auto& prefs = engine.prefs();
  std::printf("vortelo headless: %ld frames, %.2f s of game time\n", options->frames, engine.time().time());
  std::printf("saved progress: %s\n", store_path.c_str());
  std::printf("cash %d, gems %d, levels %d\n", prefs.get_int(vortelo::keys::cash), prefs.get_int(vortelo::keys::gems),
              prefs.get_int(vortelo::keys::levels));
  return 0;
}
