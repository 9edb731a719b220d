#include "app/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/aa.h"
#include "app/background.h"
#include "app/desktop/demo_scene.h"
#include "app/desktop/desktop_ads_host.h"
#include "app/desktop/desktop_platform.h"
#include "app/kept_controls.h"
#include "app/rumble.h"
#include "app/scenario.h"
#include "app/startup.h"
#include "app/window_settings.h"
#include "engine/data_dir.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/screen_capture.h"
#include "kit/main_camera.h"
#include "progress/game.h"
#include "race/race_rules.h"
#include "render/game_renderer.h"
#include "render/picture.h"
#include "render/scene_renderer.h"
#include "render/sdl_input.h"
#include "render/window.h"
#include "scenes/game_runtime.h"
#include "scenes/level_data.h"
#include "scenes/race_pilot.h"
#include "scenes/race_replay.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"
#ifdef VORTELO_AUDIO
#include "audio/audio_system.h"
#include "audio/openal_backend.h"
#endif

namespace vortelo::app {

namespace {

using Clock = std::chrono::steady_clock;

// A screenshot run that says nothing about its length takes one second of game time.
constexpr long kScreenshotFrames = kFrameRate;

// The frame whose input step takes the tap of --skip-intro.
constexpr long kSkipFrame = 2;

// Game controllers plugged in, open while they are.
class Controllers {
 public:
  ~Controllers() {
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  }
  void handle(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED && SDL_IsGameController(event.cdevice.which)) {
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
      }
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
      if (auto it = open_.find(event.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
    }
  }
  // Every controller plugged in rumbles (one without motors ignores it).
  void rumble(const Rumble& r) {
    const auto strength = [](float share) { return static_cast<Uint16>(std::clamp(share, 0.0f, 1.0f) * 65535.0f); };
    for (auto& [id, controller] : open_) {
      SDL_GameControllerRumble(controller, strength(r.low), strength(r.high), static_cast<Uint32>(r.milliseconds));
    }
  }

 private:
  std::map<SDL_JoystickID, SDL_GameController*> open_;  // owned, by instance id
};

// The frame time budget at the game's 70 frames per second, in milliseconds.
constexpr double kBudgetMs = 1000.0 / kFrameRate;

// Prints the median and 95th percentile of `frame_ms`, also as shares of the budget.
void print_frame_stats(std::vector<double> frame_ms) {
  if (frame_ms.empty()) return;
  std::sort(frame_ms.begin(), frame_ms.end());
  auto at = [&](double q) {
    return frame_ms[std::min(frame_ms.size() - 1, static_cast<size_t>(q * static_cast<double>(frame_ms.size())))];
  };
  const double median = at(0.5);
  const double p95 = at(0.95);
  std::printf("vortelo: %zu frames: median %.2f ms (%.2f of the %.1f ms budget), 95th percentile %.2f ms (%.2f)\n",
              frame_ms.size(), median, median / kBudgetMs, kBudgetMs, p95, p95 / kBudgetMs);
}

// --frame-log: a line per frame with its time, the scene it drew and what it drew the race in
// (the nitro's blur, the jump camera), for the benchmarks to tell the race's states and its
// first frame apart. An engine system, so that it notes what the frame drew as it is drawn.
class FrameLog final : public engine::EngineSystem {
 public:
  explicit FrameLog(const std::optional<std::string>& file) {
    if (file) out_ = std::fopen(file->c_str(), "w");
  }
  ~FrameLog() override {
    if (out_ != nullptr) std::fclose(out_);
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  // Whether there is a log to write.
  bool writing() const { return out_ != nullptr; }

  void on_render(engine::Engine& engine) override {
    if (out_ == nullptr) return;
    if (scene_ != engine.active_scene().name()) scene_ = engine.active_scene().name();
    state_ = "-";
    const auto& jump_camera = vortelo::race_rule_hooks().jump_camera;
    if (const engine::GameObject* jump = jump_camera ? jump_camera() : nullptr; jump && jump->active_in_hierarchy()) {
      state_ = "jump";
    } else if (engine::Camera* camera = render::camera_in_charge(engine); camera && camera->game_object()) {
      const auto* main = camera->game_object()->get_component<kit::MainCamera>();
      if (main != nullptr && main->radial_blur.enabled) state_ = "nitro";
    }
  }
  // The frame just shown took `ms` milliseconds.
  void add(double ms) {
    if (out_ == nullptr) return;
    std::fprintf(out_, "%.3f\t%s\t%s\n", ms, scene_.c_str(), state_);
  }

 private:
  std::FILE* out_ = nullptr;  // the log, when asked for
  std::string scene_;         // the scene the frame drew
  const char* state_ = "-";   // and what it drew it in
};

}  // namespace

int run_desktop(const Options& options) {
  std::string error;
  const bool screenshot = options.screenshot.has_value();
  // The window opens as the last run left it (size, place, full screen), kept in settings.json
  // of the data folder; --size chooses the size for this run.
  const std::filesystem::path settings = settings_file(engine::resolve_data_dir(options.data_dir));
  std::string place_error;
  WindowPlace place = read_window_place(settings, place_error).value_or(WindowPlace{});
  if (options.size_asked) {
    place.width = options.width;
    place.height = options.height;
  }
  render::WindowOptions window_options;
  window_options.size = {place.width, place.height};
  window_options.vsync = screenshot ? 0 : 1;
  if (place.x && place.y) window_options.position = render::ScreenPoint{*place.x, *place.y};
  window_options.fullscreen = place.fullscreen;
  auto window = render::Window::open(window_options, error);
  if (!window) {
    std::fprintf(stderr, "vortelo: %s; run with --headless to play without a window\n", error.c_str());
    return 1;
  }

  RuntimeOptions runtime = runtime_options(options);
  // The advertising stand-in shows its cards in this window unless the run asks for answers.
  std::shared_ptr<DesktopAdsHost> ads_cards;
  if (ads_setting(options, true).mode == AdsAnswer::Mode::Show) {
    ads_cards = std::make_shared<DesktopAdsHost>();
    // Interstitials show their card only when the run asks for the cards (--ads show).
    ads_cards->interstitial_cards = ads_asked(options);
    runtime.ads_host = ads_cards;
  }
  // The window keeps drawing while the next scene prepares.
  runtime.threaded_loads = true;
  GameRuntime game(std::move(runtime));
  engine::Engine& engine = game.engine();
  if (ads_cards) ads_cards->attach(engine);
  engine::Input& input = game.input();
  log_startup(engine, options);
  if (!place_error.empty()) engine.log().warning("the window's place: " + place_error);
  apply_run_settings(engine, options);
  // Pictures of the screen for sharing, answered by the renderer.
  engine::ScreenCapture capture(engine, engine::resolve_cache_dir());
  // Web pages, folders and the clipboard of the desktop the window is on.
  DesktopPlatform platform(engine);
  render::GameRenderer renderer(*window, {.font = options.font, .pictures = asset_dir() / "art"});
  if (!renderer.error().empty()) {
    std::fprintf(stderr, "vortelo: the graphics driver cannot draw the game (%s)\n", renderer.error().c_str());
    return 1;
  }
  if (!renderer.text_error().empty()) engine.log().warning("texts are not drawn: " + renderer.text_error());
  renderer.pass_times().set_enabled(options.pass_stats);
  engine.add_system(renderer);
#ifdef VORTELO_AUDIO
  // Sound for a player at the window; a screenshot run is silent. No audio device is one log
  // line and silence.
  std::unique_ptr<audio::AudioSystem> sound;
  if (!screenshot && !options.script) {
    sound =
        std::make_unique<audio::AudioSystem>(engine, audio::OpenAlBackend::open(asset_dir() / "audio", engine.log()));
  }
#endif

  const render::PixelSize size = window->size();
  render::SdlInput sdl_input(input, {static_cast<float>(size.width), static_cast<float>(size.height)});
  Controllers controllers;
  // The player's own keys and rumble from the settings, in place of the usual ones; changed in
  // the settings panel, they are applied at once and kept there.
  load_controls(engine, game.controls(), settings);
  KeptControls kept_controls(engine, settings);
  sdl_input.follow(game.controls());

  FrameLog frame_log(options.frame_log);
  if (options.frame_log && !frame_log.writing()) {
    std::fprintf(stderr, "vortelo: cannot write the frame log %s\n", options.frame_log->c_str());
    return 1;
  }
  engine.add_system(frame_log);

  // The window's size and place out of full screen (and not maximised or minimised by the
  // desktop), as the next run opens it.
  auto note_place = [&] {
    if (window->fullscreen() || window->maximised() || window->minimised()) return;
    const render::PixelSize now = window->size();
    const render::ScreenPoint corner = window->position();
    place.width = now.width;
    place.height = now.height;
    place.x = corner.x;
    place.y = corner.y;
  };
  note_place();
  // The controllers rumble on a crash, a landing and the nitro, unless the settings say no.
  RumbleWatch rumbles([&](const Rumble& r) { controllers.rumble(r); });
  const bool rumble_on = !screenshot;
  if (rumble_on) engine.add_system(rumbles);
  // The window's own events: its size and place, and the focus. Without the focus, or
  // minimised, the game goes to the background: quiet, and a race being driven pauses. A
  // screenshot run draws the same pictures whatever the desktop does with its window.
  // A script run follows its own window events (sent through the queue with this mark) and not
  // the desktop's: another window opening on the same display takes the focus, and a script
  // plays the same whatever the desktop does around it.
  constexpr Sint32 kScriptsOwn = 0x5c41;
  auto window_event = [&](const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    const bool followed = !screenshot && (!options.script || event.window.data1 == kScriptsOwn);
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MOVED: note_place(); break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
        if (followed) enter_background(engine);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        if (followed) return_to_foreground(engine);
        break;
      default: break;
    }
  };

  // A script run in the window: the script loads its scenes and runs its frames, each drawn
  // and shown at the game's fixed frame time, as in a screenshot run.
  if (options.script) {
    window->set_vsync(0);
    ScenarioDisplay display;
    // A frame of the script lasts from the end of the one before to its own swap.
    Clock::time_point shown = Clock::now();
    display.present = [&] {
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {
        window_event(event);
        controllers.handle(event);
        sdl_input.handle(event);
      }
      window->swap();
      render::PassTimes& passes = renderer.pass_times();
      passes.mark("swap");
      passes.end_frame();
      const Clock::time_point now = Clock::now();
      frame_log.add(std::chrono::duration<double, std::milli>(now - shown).count());
      shown = now;
      passes.begin_frame();
    };
    // The script's window events go through the desktop's event queue, as the desktop's own do.
    display.window_event = [&](const std::string& what) {
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = SDL_GetWindowID(window->sdl_window());
      event.window.event = what == "focus-lost"     ? SDL_WINDOWEVENT_FOCUS_LOST
                           : what == "focus-gained" ? SDL_WINDOWEVENT_FOCUS_GAINED
                           : what == "minimised"    ? SDL_WINDOWEVENT_MINIMIZED
                                                    : SDL_WINDOWEVENT_RESTORED;
      event.window.data1 = kScriptsOwn;
      SDL_PushEvent(&event);
    };
    display.screenshot = [&](const std::string& file) {
      const render::PixelSize pixels = window->drawable_size();
      std::string problem;
      if (!render::write_png(render::read_framebuffer(pixels.width, pixels.height), file, problem)) return problem;
      std::printf("vortelo: wrote %s (%dx%d)\n", file.c_str(), pixels.width, pixels.height);
      return std::string();
    };
    renderer.pass_times().begin_frame();
    const int status = run_scenario_file(engine, *options.script, &display);
    if (options.pass_stats) std::fputs(renderer.pass_times().summary().c_str(), stdout);
    engine.remove_system(renderer);
    engine.remove_system(frame_log);
    if (rumble_on) engine.remove_system(rumbles);
    return status;
  }

  // The game opens at the boot scene, which hands over to the menu; --level or --car opens a
  // race straight away (for testing), and --demo the window's demo scene.
  if (options.demo) {
    register_demo_scene(engine.scenes());
    engine.scenes().load_now(kDemoScene);
  } else if (options.replay) {
    // A race recording watched again in the window; the result panel's Home goes on to the menu.
    if (const std::string refused = watch_replay(engine, *options.replay); !refused.empty()) {
      std::fprintf(stderr, "vortelo: the replay cannot be played: %s\n", refused.c_str());
      engine.remove_system(renderer);
      return 1;
    }
    engine.scenes().load_now(kRaceScene);
  } else if (!options.race_asked && !options.autopilot) {
    engine.scenes().load_now(kBootScene);
  } else {
    choose_race(engine, options.level, options.car);
    engine.scenes().load_now(kRaceScene);
    // To watch a race driven through the on-screen controls, as the headless runner drives it.
    if (options.autopilot) engage_autopilot(engine, options.autopilot_speed);
  }

  const std::optional<long> limit =
      screenshot ? options.frame_limit().value_or(kScreenshotFrames) : options.frame_limit();
  long frames = 0;
  int status = 0;
  size_t next_press = 0;         // the first of options.presses not yet fed
  std::vector<double> frame_ms;  // with --frame-stats: each frame's work, in milliseconds
  Clock::time_point last = Clock::now();
  double owed = 0;  // frames of the game owed to real time, below one
  for (bool running = !limit || *limit > 0; running;) {
    const Clock::time_point frame_start = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) running = false;
      // A scene that could not be loaded shows why; Escape then quits, as closing the window does.
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE && !engine.active_scene().error().empty()) {
        running = false;
      }
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
        window->toggle_fullscreen();
        continue;
      }
      window_event(event);
      controllers.handle(event);
      sdl_input.handle(event);
    }
    if (!running) break;

    if (!screenshot) window->set_vsync(engine.time().vsync_count());
    // The intro's skip button shows from the race's first frame on, so a skip is its tap in the
    // second.
    if (options.skip_intro && !options.demo && frames + 1 == kSkipFrame) input.press("skipBtn");
    // Scripted taps go in before the frame whose input step takes them.
    for (; next_press < options.presses.size() && options.presses[next_press].frame() <= frames + 1; ++next_press) {
      const TimedPress& press = options.presses[next_press];
      if (press.hold)
        input.hold(press.name);
      else
        input.press(press.name);
    }
    // Frames of a screenshot run all last one frame at the game's rate, so pictures repeat.
    const double real_seconds =
        screenshot || frames == 0 ? kFrameSeconds : std::chrono::duration<double>(frame_start - last).count();
    last = frame_start;
    // The window plays the game in whole frames of 1/70 s, as a headless run does, so that a
    // race recorded here plays again the same anywhere: as many as real time has come to (the
    // last of them drawn), or none, when a still frame answers the input and draws. A replay's
    // pace plays more or fewer of them: half, double speed, paused, skipping to the end.
    int due = 1;
    if (!screenshot) {
      const double pace = engine.time().pace();
      owed += std::min(real_seconds, static_cast<double>(engine::Time::kMaximumDelta)) * kFrameRate * pace;
      due = static_cast<int>(owed);
      owed -= due;
      // A stall is not caught up on beyond a few frames (more when skipping ahead).
      const int most = pace > 2.0 ? static_cast<int>(pace * 1.5) : 4;
      if (due > most) {
        due = most;
        owed = 0;
      }
    }
    render::PassTimes& passes = renderer.pass_times();
    passes.begin_frame();
    if (due == 0) engine.still_frame();
    for (int i = 0; i < due; ++i) engine.frame(kFrameSeconds, /*draw=*/i + 1 == due);
    passes.mark("after the drawing");
    ++frames;
    // The quit button: the store is written and the window closes.
    if (engine.quit_requested()) {
      engine.prefs().flush();
      running = false;
    }

    if (limit && frames >= *limit) {
      running = false;
      if (screenshot) {
        const render::PixelSize pixels = window->drawable_size();
        if (render::write_png(render::read_framebuffer(pixels.width, pixels.height), *options.screenshot, error)) {
          std::printf("vortelo: wrote %s (%dx%d) after %ld frames\n", options.screenshot->c_str(), pixels.width,
                      pixels.height, frames);
        } else {
          std::fprintf(stderr, "vortelo: %s\n", error.c_str());
          status = 1;
        }
      }
    }
    window->swap();
    passes.mark("swap");
    passes.end_frame();
    const double frame_took = std::chrono::duration<double, std::milli>(Clock::now() - frame_start).count();
    if (options.frame_stats) frame_ms.push_back(frame_took);
    frame_log.add(frame_took);

    // The frame rate the game asks for; vertical sync may hold it lower still.
    const int target = engine.time().target_frame_rate();
    if (running && !screenshot && target > 0) {
      std::this_thread::sleep_until(
          frame_start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target)));
    }
  }
  engine.remove_system(renderer);
  engine.remove_system(frame_log);
  if (rumble_on) engine.remove_system(rumbles);
  // The next run opens the window as this one leaves it; a screenshot run's window is the
  // run's own and is not kept.
  if (!screenshot) {
    place.fullscreen = window->fullscreen();
    if (!write_window_place(settings, place, error)) engine.log().warning("the window's place: " + error);
  }
  if (options.frame_stats) print_frame_stats(std::move(frame_ms));
  if (options.pass_stats) std::fputs(renderer.pass_times().summary().c_str(), stdout);
  if (!engine.active_scene().error().empty()) status = 1;  // the game could not be played
  return status;
}

}  // namespace vortelo::app
