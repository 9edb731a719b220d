/*
 * Tapes a race while it is driven, and later rebuilds that race from the same start so that the
 * tape can drive it again. begin_race_build has to run before anything draws a random number or
 * reads the store, and attach_race_recording once the interface and the race controller exist;
 * there the build becomes either a taped race with a RaceRecorder or a playback under RaceReplay.
 * The shelf (RaceRecordings) carries the state between scenes: watch_replay leaves a pending
 * recording on it, the next build takes that, and the player's own store waits there until
 * end_replay or give_back_player_store puts it back.
 */
#include "scenes/race_replay.h"

#include <algorithm>
#include <cstdio>

#include "engine/data_file.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "progress/race_recordings.h"
#include "race/gameplay_manager.h"
#include "race/shown.h"
#include "rules/car_behaviour.h"
#include "rules/wrong_direction.h"
#include "scenes/game_runtime.h"
#include "scenes/headless_race.h"
#include "scenes/json_fields.h"
#include "scenes/level_data.h"
#include "scenes/race_ghost.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"
#include "scenes/race_visuals.h"
#include "scenes/ui_layout.h"

namespace vortelo {

namespace {

// The viewer's bar, left out of the tape: its buttons are the player's while a replay plays.
constexpr std::string_view kReplayControls = "replayControls";
// The replay ends this long after the result panel shows, once its stars and crowns are counted.
constexpr float kResultSeconds = 10.0f;
// How fast "skip" plays to the end, in frames of the game per frame of the window.
constexpr float kSkipPace = 40.0f;

// Depth first, a parent's button before those of its children. The early return drops the whole
// subtree under the viewer's bar, so its buttons neither reach the tape nor use up a number in
// race_buttons.
void collect_buttons(engine::GameObject& object, std::vector<engine::Button*>& buttons) {
  if (object.name() == kReplayControls) return;
  if (auto* button = object.get_component<engine::Button>()) buttons.push_back(button);
  for (size_t i = 0; i < object.child_count(); ++i) collect_buttons(*object.child(i), buttons);
}

// The race's buttons in scene order, each with a name that tells it from the others (a name
// met again is followed by #2, #3 ...).
std::vector<std::pair<std::string, engine::Button*>> race_buttons(const UiLayout& ui) {
  std::vector<engine::Button*> buttons;
  for (engine::GameObject* root : ui.roots()) collect_buttons(*root, buttons);
  std::vector<std::pair<std::string, engine::Button*>> named;
  std::map<std::string, int> seen;
  for (engine::Button* button : buttons) {
    std::string name = button->game_object()->name();
    // The count is kept under the bare name, before the suffix is added: three buttons called
    // "Gas" become "Gas", "Gas#2" and "Gas#3". Recordings store these names, so reordering two
    // buttons of the same name in the layout makes an old recording work the other one.
    if (const int n = ++seen[name]; n > 1) name += "#" + std::to_string(n);
    named.emplace_back(std::move(name), button);
  }
  return named;
}

std::string local_time_text(const engine::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year(), t.month(), t.day(), t.hour(), t.minute());
  return text;
}

engine::GameObject* car_of(const engine::Handle<engine::GameObject>& car) { return car.get(); }

}  // namespace

// Static, so it outlives the recorder and its scene. Building an ordinary race clears it and
// building a replay does not, which is how the result panel after a replay still has a file to
// offer.
std::string RaceRecorder::last_kept;

uint64_t level_fingerprint(int level) {
  std::string bytes;
  // read_data_file answers with an error text, so an empty answer means that the bytes were read.
  if (!engine::read_data_file(level_path(level), json_fields::kLevelFileLimit, "a level file", bytes).empty()) return 0;
  return data_fingerprint(bytes);
}

RaceStart begin_race_build(engine::Engine& engine) {
  RaceStart start;
  RaceRecordings* shelf = RaceRecordings::of(engine);
  if (shelf != nullptr && shelf->pending_replay) {
    // The exchange empties the request as it takes it, so one request serves one build; left in
    // place, it would turn the following race into a replay as well.
    const std::shared_ptr<const RaceRecording> replay = std::exchange(shelf->pending_replay, nullptr);
    // The replay pays nothing into the player's store: it plays on the values its race started
    // from, in a store of their own.
    auto sandbox = engine::PrefStore::in_memory();
    for (const auto& [key, value] : replay->saved) {
      // A value holds one type at a time, so one of these three tests at most succeeds, and each
      // value goes back in under the type it was saved with.
      if (const auto* i = std::get_if<std::int32_t>(&value)) sandbox->set_int(key, *i);
      if (const auto* f = std::get_if<float>(&value)) sandbox->set_float(key, *f);
      if (const auto* s = std::get_if<std::string>(&value)) sandbox->set_string(key, *s);
    }
    std::unique_ptr<engine::PrefStore> player = engine.exchange_prefs(std::move(sandbox));
    // When a player's store is already held, the one just swapped out is an earlier replay's
    // sandbox. It is dropped here, as storing it would overwrite the player's own.
    if (!shelf->player_store) shelf->player_store = std::move(player);
    engine.random().set_state(replay->random_state);
    engine.time().restore(replay->clock);
    shelf->playing = replay;
    start.replay = replay;
  }
  // Read after the restore above, so the same lines serve both cases: an ordinary race notes the
  // live state, a replay the state its recording put back.
  start.random_state = engine.random().state();
  start.clock = engine.time().state();
  start.saved = engine.prefs().values();
  return start;
}

void give_back_player_store(engine::Engine& engine) {
  RaceRecordings* shelf = RaceRecordings::of(engine);
  // The build's failure paths call this for ordinary races too; with no store held aside there is
  // nothing to undo.
  if (shelf == nullptr || !shelf->player_store) return;
  // The move leaves player_store null, which marks it as returned. The sandbox that comes back
  // from the exchange is discarded, and with it whatever the replay wrote.
  engine.exchange_prefs(std::move(shelf->player_store));
  shelf->playing.reset();
  if (engine::Input* input = engine::Input::of(engine)) input->stop_tape();
}

int attach_race_recording(engine::Scene& scene, const UiLayout& ui, gameplayManager& race, engine::GameObject* player,
                          RaceHud& hud, int level, int car, const RaceStart& start) {
  engine::Engine& engine = scene.engine();
  engine::Input* input = engine::Input::of(engine);
  int unwired = 0;
  // Counts a missing object and carries on, so a single run logs every name the layout lacks; the
  // build stops later on the total.
  const auto need = [&](const char* name) {
    engine::GameObject* object = ui.object(name);
    if (object == nullptr) {
      engine.log().error(std::string("race scene: replays: the layout ") + ui.source() + " has no object " + name);
      ++unwired;
    }
    return object;
  };
  const auto buttons = race_buttons(ui);
  // Filled in the order of the recording's control names in both branches below, so a given slot
  // means the same button when taping and when playing back.
  std::vector<engine::Handle<engine::Button>> controls;

  // The viewer is always there (the result panel's replay button is its), shown only in a replay.
  engine::GameObject& viewer_object = scene.create("RaceReplay");
  auto& viewer = viewer_object.add_component<RaceReplay>();
  viewer.replayControls = need("replayControls");
  if (engine::GameObject* o = need("replayProgress")) viewer.replayProgress = o->get_component<engine::Slider>();
  if (engine::GameObject* o = need("replayTime")) viewer.replayTime = o->get_component<engine::Text>();
  if (engine::GameObject* o = need("replayPauseLabel")) viewer.replayPauseLabel = o->get_component<engine::Text>();
  if (engine::GameObject* o = need("replaySpeedLabel")) viewer.replaySpeedLabel = o->get_component<engine::Text>();
  viewer.resultPanel = race.completePanel1.get();
  viewer.race = &race;
  viewer.hud = &hud;
  // Only the bar is hidden. The viewer sits on an object of its own, so it keeps running and the
  // result panel can still reach watch_again.
  if (engine::GameObject* bar = viewer.replayControls.get()) bar->set_active(start.replay != nullptr);

  if (start.replay) {
    const RaceRecording& replay = *start.replay;
    // The recording names the buttons it taped; each must be one of this race's.
    for (const std::string& name : replay.controls) {
      const auto it = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.first == name; });
      if (it == buttons.end()) {
        engine.log().error("race scene: replays: the recording works a button the race has not: " + name);
        ++unwired;
        // An empty handle keeps the slot. With controls A, B, C and B missing, the list is A,
        // empty, C; without the filler C would move into B's place.
        controls.emplace_back();
      } else {
        controls.emplace_back(it->second);
      }
    }
    // A length above zero is what makes replaying() true; in an ordinary race it stays 0 and the
    // viewer's controls do nothing.
    viewer.frames = replay.frames;
    if (input != nullptr) input->play_tape(std::move(controls), replay.changes);
    engine.log().info("replays: playing back a race of level " + std::to_string(replay.level) + " (" +
                      std::to_string(replay.frames) + " frames)");
    return unwired;
  }

  // An ordinary race: taped, recorded, and raced against the level's best run when there is one.
  // Its replay button watches this race, once it is kept, and no race before it.
  RaceRecorder::last_kept.clear();
  auto& recorder = scene.create("RaceRecorder").add_component<RaceRecorder>();
  RaceRecording& r = recorder.recording;
  r.level = level;
  r.car = car;
  r.velocity = engine.prefs().get_float(keys::velocityIs(car));
  r.acceleration = engine.prefs().get_float(keys::accelerationIs(car));
  r.steering_speed = engine.prefs().get_float(keys::steeringSpeedIs(car));
  r.level_fingerprint = level_fingerprint(level);
  r.random_state = start.random_state;
  r.clock = start.clock;
  r.saved = start.saved;
  for (const auto& [name, button] : buttons) {
    r.controls.push_back(name);
    controls.emplace_back(button);
  }
  recorder.car = player;
  recorder.hud = &hud;
  recorder.resultPanel = race.completePanel1.get();
  if (input != nullptr) input->start_tape(std::move(controls));
  if (player != nullptr) unwired += add_race_ghost(scene, ui, *player, hud, level);
  return unwired;
}

std::string watch_replay(engine::Engine& engine, const std::filesystem::path& file) {
  RaceRecordings* shelf = RaceRecordings::of(engine);
  if (shelf == nullptr) return "replays are not kept in this game";
  std::string error;
  std::optional<RaceRecording> recording = shelf->open(file, engine.log(), error);
  if (!recording) return error;
  if (recording->level_fingerprint != level_fingerprint(recording->level)) {
    error = file.string() + ": was recorded on another version of level " + std::to_string(recording->level) +
            "'s data, so it would not play the same race";
    engine.log().warning("replays: refused " + error);
    std::error_code ec;
    // The overload with an error code reports failure instead of throwing, and then gives false,
    // so a file whose folder cannot be compared stays where it is. Recordings from outside the
    // game's own folder are refused but not moved.
    if (shelf->dir() && std::filesystem::equivalent(file.parent_path(), *shelf->dir(), ec)) {
      const std::filesystem::path aside = RaceRecordings::set_aside(file);
      if (!aside.empty()) error += "; it was moved aside as " + aside.filename().string();
    }
    return error;
  }
  // Has to come before the next line, which moves the recording away.
  choose_race(engine, recording->level, recording->car);
  shelf->pending_replay = std::make_shared<const RaceRecording>(std::move(*recording));
  return {};
}

// --- the recorder ---

const engine::Fields& RaceRecorder::fields() const {
  static const auto table = engine::Fields::of<RaceRecorder>({
      {"kept", &RaceRecorder::kept},
      {"kept_file", &RaceRecorder::kept_file},
  });
  return table;
}

void RaceRecorder::on_destroy() {
  if (kept) return;
  // stop_tape ends a playback as well as a recording, so taping() is asked first.
  if (engine::Input* input = engine::Input::of(engine()); input != nullptr && input->taping()) input->stop_tape();
}

void RaceRecorder::sample(float time) {
  const engine::GameObject* object = car_of(car);
  if (object == nullptr) return;
  recording.ghost.push_back({time, object->transform().position(), object->transform().rotation()});
}

// Runs in three stages each frame: sample the path, note checkpoints, and, once the result panel
// shows, complete the recording and hand it to the shelf.
void RaceRecorder::late_update() {
  if (kept) return;
  const RaceHud* clock = hud.get();
  const engine::GameObject* object = car.get();
  const wrongDirection* rules = object != nullptr ? object->get_component<wrongDirection>() : nullptr;
  if (clock == nullptr || rules == nullptr) return;
  const bool racing = clock->race_time > 0 && !clock->finished;
  // The second half lets the finish itself be sampled. If the last sample is at 61.8 and the race
  // ended at 62.0, one more goes in at 62.0, after which 62.0 < 62.0 fails and sampling stops.
  // back() is valid because frames_racing_ above zero means that a sample has been stored.
  if (racing || (clock->finished && frames_racing_ > 0 && recording.ghost.back().time < clock->race_time)) {
    // The first racing frame stores two samples at the same place, one at time 0 and one at the
    // current race time, so the path begins at exactly 0.
    if (frames_racing_ == 0) sample(0.0f);
    if (frames_racing_ % kGhostSampleFrames == 0 || clock->finished) sample(clock->race_time);
    ++frames_racing_;
  }
  // Each checkpoint passed in order, with where and when.
  if (rules->counter > last_counter_ && object != nullptr) {
    // Several checkpoints can be passed within one frame: going from 4 to 6 adds two entries with
    // the same time and place, which keeps one entry for each checkpoint.
    for (int k = last_counter_; k < rules->counter; ++k) {
      recording.checkpoints.push_back({clock->race_time, object->transform().position(), object->transform().rotation()});
      ++checkpoints_seen_;
    }
  }
  // Copied even when the counter has dropped, so the next rise is measured from the new value.
  // Keeping the old, higher one would lose checkpoints until the counter passed it again.
  last_counter_ = rules->counter;

  if (!is_shown(resultPanel)) return;
  // Set before the checks below, so keeping the race is tried once, whatever comes of it.
  kept = true;
  engine::Input* input = engine::Input::of(engine());
  if (rules->pos <= 0 || input == nullptr || !input->taping()) return;
  // The tape and its length are read before stop_tape, while the input is still taping.
  recording.changes = input->tape();
  // At least 1, because 0 means "no replay" to replaying() and show_state divides by this number.
  recording.frames = std::max<uint32_t>(1, input->tape_steps());
  input->stop_tape();
  recording.position = rules->pos;
  recording.race_time = clock->race_time;
  recording.lap_times = clock->lap_times;
  const CarBehaviour* behaviour = CarBehaviour::instance.get();
  recording.drift_points = behaviour != nullptr ? std::max(0, behaviour->drift_points) : 0;
  recording.finished_at = local_time_text(engine().clock().now());
  if (RaceRecordings* shelf = RaceRecordings::of(engine())) {
    const RaceRecordings::Kept result = shelf->keep(recording, engine().prefs(), engine().log());
    kept_file = result.file.string();
    // When the shelf gives no file name, last_kept stays as the build cleared it and watch_again
    // only logs a warning.
    if (!kept_file.empty()) last_kept = kept_file;
  }
}

// --- the viewer ---

const engine::Fields& RaceReplay::fields() const {
  static const auto table = engine::Fields::of<RaceReplay>({
      {"speed", &RaceReplay::speed},
      {"paused", &RaceReplay::paused},
      {"skipping", &RaceReplay::skipping},
      {"ended", &RaceReplay::ended},
  });
  return table;
}

const engine::Operations& RaceReplay::operations() const {
  static const auto table = engine::Operations::of<RaceReplay>({
      {"replay_pause", &RaceReplay::replay_pause},
      {"replay_speed", &RaceReplay::replay_speed},
      {"replay_skip", &RaceReplay::replay_skip},
      {"replay_camera", &RaceReplay::replay_camera},
      {"watch_again", &RaceReplay::watch_again},
  });
  return table;
}

void RaceReplay::watch_again() {
  // The race just kept, or (after a replay) the one just watched.
  const std::string file = RaceRecorder::last_kept;
  if (file.empty()) {
    engine().log().warning("replays: there is no race to watch again");
    return;
  }
  if (RaceRecordings* shelf = RaceRecordings::of(engine()); shelf != nullptr && shelf->watch) shelf->watch(engine(), file);
}

void RaceReplay::replay_pause() {
  if (!replaying()) return;
  paused = !paused;
  show_state();
}

void RaceReplay::replay_speed() {
  if (!replaying()) return;
  // Cycles 1, 2, 0.5 and back to 1. The limits lie between the three speeds, so no float is
  // compared for equality.
  speed = speed < 0.75f ? 1.0f : speed < 1.5f ? 2.0f : 0.5f;
  paused = false;
  show_state();
}

void RaceReplay::replay_skip() {
  if (!replaying()) return;
  // Nothing is jumped over: the tape still plays every frame, only at kSkipPace, so the race
  // reaches its result the same way.
  skipping = true;
  paused = false;
  show_state();
}

void RaceReplay::replay_camera() {
  if (gameplayManager* manager = race.get(); manager != nullptr && replaying()) manager->camChanger();
}

bool RaceReplay::replaying() const { return frames > 0 && !ended; }

void RaceReplay::show_state() {
  if (!replaying()) return;
  // Pause outranks skipping, and skipping outranks the chosen speed. Pausing during a skip and
  // resuming therefore goes back to the skip's pace, and a speed picked meanwhile changes the
  // label but not the pace.
  engine().time().set_pace(paused ? 0.0f : skipping ? kSkipPace : speed);
  engine::Input* input = engine::Input::of(engine());
  const uint32_t step = input != nullptr ? input->tape_steps() : 0;
  if (engine::Slider* bar = replayProgress.get()) {
    // Step 450 of 1800 frames shows 0.25; the cap holds the bar at full if the step count passes
    // the tape's length. Setting it without notifying keeps the bar's listeners from taking this
    // for a player's drag.
    bar->set_value_without_notify(std::min(1.0f, static_cast<float>(step) / static_cast<float>(frames)));
  }
  if (engine::Text* text = replayTime.get(); text != nullptr && hud) text->text = RaceHud::clock(hud->race_time);
  if (engine::Text* text = replayPauseLabel.get()) text->text = paused ? "▶" : "Ⅱ";
  if (engine::Text* text = replaySpeedLabel.get()) {
    text->text = speed < 0.75f ? "×0.5" : speed < 1.5f ? "×1" : "×2";
  }
}

void RaceReplay::update() {
  if (!replaying()) return;
  // The keys the player presses are the viewer's, as the race's keys follow the tape: the
  // camera key switches the camera, Back skips to the end.
  if (const engine::Input* input = engine::Input::of(engine())) {
    if (input->live_key_down(engine::Key::Camera)) replay_camera();
    if (input->live_key_down(engine::Key::Back)) replay_skip();
  }
  show_state();
  if (is_shown(resultPanel)) {
    // The counter starts at -1, so the maximum lifts it to 0 first and the first frame with the
    // panel counts as one delta.
    result_shown_for_ = std::max(0.0f, result_shown_for_) + engine().time().delta();
    if (result_shown_for_ >= kResultSeconds) end_replay();
  }
}

void RaceReplay::end_replay() {
  // Reached both from update and from on_destroy; once ended is set, or in an ordinary race, a
  // further call stops here.
  if (!replaying()) return;
  ended = true;
  // The pace belongs to the engine, not the scene, so leaving it would carry a pause or the skip's
  // speed into whatever follows. With ended already set, show_state can no longer change it.
  engine().time().set_pace(1.0f);
  if (engine::Input* input = engine::Input::of(engine())) input->stop_tape();
  if (engine::GameObject* bar = replayControls.get()) bar->set_active(false);
  RaceRecordings* shelf = RaceRecordings::of(engine());
  if (shelf == nullptr) return;
  // The race's choice of level stays as the replayed race's end left it, as after the race
  // itself: Retry races it again, Next goes on to the next level.
  if (shelf->player_store) engine().exchange_prefs(std::move(shelf->player_store));
  // The replay went another way than its race: the game is not what recorded it.
  if (const auto& played = shelf->playing) {
    const wrongDirection* rules = wrongDirection::instance.get();
    const int position = rules != nullptr ? rules->pos : 0;
    // The race time is compared exactly, since the same steps from the same start should give the
    // same number. A difference is only logged and changes nothing else.
    if (position != played->position || (hud && hud->race_time != played->race_time)) {
      engine().log().warning("replays: the replay finished " + std::to_string(position) + " in " +
                             std::to_string(hud ? hud->race_time : 0) + " s, its race " +
                             std::to_string(played->position) + " in " + std::to_string(played->race_time) + " s");
    }
  }
  // Comes after the comparison, because played refers to this very pointer.
  shelf->playing.reset();
  engine().log().info("replays: the replay has ended");
}

// Covers a replay left before its end, so the player's store does not stay on the shelf.
void RaceReplay::on_destroy() { end_replay(); }

// --- headless ---

HeadlessRaceResult play_headless_replay(GameRuntime& game, const std::filesystem::path& file) {
  engine::Engine& engine = game.engine();
  HeadlessRaceResult result;
  if (std::string error = watch_replay(engine, file); !error.empty()) {
    result.error = error;
    return result;
  }
  const RaceRecordings* shelf = RaceRecordings::of(engine);
  // An empty error from watch_replay guarantees both a shelf and a pending recording, so neither
  // is tested again here.
  const HeadlessRace race{.level = shelf->pending_replay->level, .car = shelf->pending_replay->car};
  // The build empties pending_replay, but shelf->playing then shares the recording and keeps the
  // object behind this raw pointer alive until the replay ends.
  return run_headless_race(game, race, shelf->pending_replay.get());
}

}  // namespace vortelo
