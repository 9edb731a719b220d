/*
 * Turns the command line, the environment and the settings file into the choices one run uses.
 * Where a choice has several sources, the option comes before the environment variable, and the
 * file or a built-in default comes last. Nothing is cached here: each function works its answer
 * out again from the same Options, so these must not change between calls. Only choose_asset_dir
 * can report failure to its caller; the other functions carry on with a fallback and say so on the
 * terminal or, once there is an engine, in its log.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "ads/ads_manager_info.h"
#include "ads/lang_mgr.h"
#include "engine/data_dir.h"
#include "engine/data_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/pref_store.h"
#include "progress/keys.h"
#include "scenes/level_data.h"
#include "services/settings.h"

namespace vortelo::app {

namespace {

// A file every data folder holds: the first level.
const std::filesystem::path kDataMarker = std::filesystem::path("levels") / "level01.json";

// Shared by runtime_options, which opens the log, and log_startup, which names it, so both arrive
// at the same path.
std::filesystem::path log_file(const Options& options) {
  if (options.log_file) return *options.log_file;
  return engine::resolve_state_dir() / engine::kLogFileName;
}

}  // namespace

bool choose_asset_dir(const Options& options, std::string& error) {
  const engine::AssetDirChoice choice = engine::resolve_asset_dir(
      options.asset_dir,
      [](const char* name) -> std::optional<std::string> {
        // A variable that is set but empty still reaches resolve_asset_dir as an empty text,
        // distinct from one that is not set.
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      },
      engine::running_binary(), VORTELO_ASSET_DIR, kDataMarker);
  std::error_code ec;
  // Only a folder the player named is checked for the marker; one found by the fallback search is
  // accepted here without a look. The error_code form makes an unreadable path count as "no
  // marker" instead of throwing.
  if (choice.given && !std::filesystem::is_regular_file(choice.dir / kDataMarker, ec)) {
    error = "the game's data folder " + choice.dir.string() + " (from " +
            (options.asset_dir ? "--asset-dir" : "$VORTELO_ASSET_DIR") + ") has no " + kDataMarker.string();
    return false;
  }
  set_asset_dir(choice.dir);
  return true;
}

RuntimeOptions runtime_options(const Options& options) {
  std::string error;
  engine::Log::Sink sink = engine::file_and_terminal_sink(
      log_file(options), options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning, error);
  // A log file that cannot be opened does not stop the run. The message goes straight to stderr
  // because no engine log exists yet.
  if (!error.empty()) {
    std::fprintf(stderr, "vortelo: %s; the log goes to the terminal only%s\n", error.c_str(),
                 options.verbose ? "" : ", its warnings and errors");
  }
  // The window puts its cards host in place of this one when it shows cards.
  AdsAnswer answer = ads_setting(options, !options.headless);
  // HeadlessAdsHost is never given Show: both the window's default and an explicit request for
  // cards become the default answer here.
  if (answer.mode == AdsAnswer::Mode::Show) answer = {};
  return {.seed = options.seed,
          .progress_file = engine::progress_file(engine::resolve_data_dir(options.data_dir)),
          .recordings_dir = engine::resolve_data_dir(options.data_dir) / "replays",
          .threaded_loads = false,
          .log_sink = std::move(sink),
          .ads_host = std::make_shared<HeadlessAdsHost>(answer)};
}

// An empty variable counts as not set, by the same test as in ads_setting; keep the two alike.
bool ads_asked(const Options& options) {
  const char* env = std::getenv("VORTELO_ADS");
  return options.ads.has_value() || (env != nullptr && *env != '\0');
}

AdsAnswer ads_setting(const Options& options, bool window) {
  std::string error;
  // The variable is looked at only when --ads is absent, not when its value fails to parse, so the
  // two sources never mix.
  if (options.ads) {
    if (auto answer = parse_ads_answer(*options.ads, error)) return *answer;
  } else if (const char* env = std::getenv("VORTELO_ADS"); env != nullptr && *env != '\0') {
    if (auto answer = parse_ads_answer(env, error)) return *answer;
    std::fprintf(stderr, "vortelo: $VORTELO_ADS: %s; using the default\n", printable(error).c_str());
  }
  return window ? AdsAnswer{AdsAnswer::Mode::Show, 0} : AdsAnswer{};
}

void apply_run_settings(engine::Engine& engine, const Options& options) {
  LangMgr& words = LangMgr::Instance();
  // The stored language goes first so that --language can override it; the log line comes after
  // both and names the one in force.
  words.apply_stored(engine.prefs());
  if (options.language) words.choose_for_run(*options.language);
  engine.log().info(std::string("language: ") + std::string(words.language()));
  // A graphics choice given for the run is kept as the settings panel keeps it, so the menu's
  // panel shows it chosen and does not put the stored one back.
  if (options.graphics) {
    engine.prefs().set_int(keys::myGraphics, *options.graphics);
    engine.prefs().set_int(keys::tab2, *options.graphics);
    apply_graphics_choice(engine, *options.graphics);
  }

  // The advertising switches are asked for once, at the start, when a server is configured.
  std::string error;
  const std::optional<std::string> server = switch_server(options, error);
  if (!error.empty()) engine.log().warning("advertising switches: " + error);
  AdsManagerInfo* bridge = AdsManagerInfo::Instance.get();
  // Nothing that every run needs may be added below this return: without a server or a bridge the
  // function ends here.
  if (!server || bridge == nullptr) return;
  bridge->switch_server.url = *server;
  bridge->RequestServer();
}

// The first source that is set decides, even when it turns out unusable: a bad variable gives
// nullopt and does not fall through to the file. An empty `error` with nullopt means that nothing
// was configured.
std::optional<std::string> switch_server(const Options& options, std::string& error) {
  if (options.switch_server) return options.switch_server;
  if (const char* env = std::getenv("VORTELO_SWITCH_SERVER"); env != nullptr && *env != '\0') {
    const std::string_view url(env);
    if (engine::is_web_address(url)) return std::string(url);
    error = "$VORTELO_SWITCH_SERVER is no http:// or https:// address with a host; nothing asked";
    return std::nullopt;
  }
  const std::filesystem::path file = engine::resolve_data_dir(options.data_dir) / "settings.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string text;
  // Files over 1u << 20 = 1048576 bytes are refused; window_settings.cpp reads the same file under
  // the same limit, so change both together.
  if (std::string problem = engine::read_data_file(file, 1u << 20, "the settings file", text); !problem.empty()) {
    error = problem + "; no switch server from it";
    return std::nullopt;
  }
  // With false as the last argument malformed text gives a discarded value instead of an
  // exception, which the next test catches. Valid JSON that is an array or a number is refused
  // there too.
  const nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    error = file.string() + " is not a JSON object; no switch server from it";
    return std::nullopt;
  }
  const auto it = settings.find("switch_server");
  if (it == settings.end()) return std::nullopt;
  // The type test must come first, since get<std::string>() throws on a number or null.
  if (!it->is_string() || !engine::is_web_address(it->get<std::string>())) {
    error = file.string() + ": switch_server is no http:// or https:// address with a host; nothing asked";
    return std::nullopt;
  }
  return it->get<std::string>();
}

// Call this after choose_asset_dir has set the data folder, or the first line names another one.
// The second line gives the path chosen for the log even when it could not be opened.
void log_startup(engine::Engine& engine, const Options& options) {
  engine.log().info("game data: " + asset_dir().string());
  engine.log().info("log file: " + log_file(options).string());
}

}  // namespace vortelo::app
