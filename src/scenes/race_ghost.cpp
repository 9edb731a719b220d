/*
 * Builds the ghost of a level's best run and drives it while the player races. The setup function
 * checks the layout, the settings and the recording, makes a pale car, and gives its behaviour the
 * merged track, the checkpoint times and the HUD. From then on the behaviour reads the HUD's race
 * clock, looks the place up in the track and moves the car there. It also watches the player's
 * checkpoint counter to work out the gap. The lookup is a binary search, so the track has to be in
 * time order.
 */
#include "scenes/race_ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "progress/keys.h"
#include "progress/race_recordings.h"
#include "race/shown.h"
#include "rules/wrong_direction.h"
#include "scenes/car_catalogue.h"
#include "scenes/race_replay.h"
#include "scenes/race_visuals.h"
#include "scenes/ui_layout.h"

namespace vortelo {

namespace {

// How see-through the ghost is, and the pale paint that tells it from the cars racing.
constexpr float kGhostOpacity = 0.42f;
constexpr engine::Color kGhostPaint{0.72f, 0.9f, 1.0f, 1.0f};
// The gap stays on the HUD this long after a checkpoint.
constexpr float kGapSeconds = 3.0f;

// Reaches only the renderers that exist when it is called, so the car's look has to be added
// first.
void make_see_through(engine::GameObject& object) {
  for (engine::Renderer* renderer : object.get_components<engine::Renderer>()) renderer->opacity = kGhostOpacity;
  for (size_t i = 0; i < object.child_count(); ++i) make_see_through(*object.child(i));
}

}  // namespace

// Finds the two samples around `time` and blends them: with samples at 1.0 and 1.5, time 1.2 gives
// f = 0.4. An empty track gives a default sample.
GhostSample ghost_at(const std::vector<GhostSample>& track, float time) {
  if (track.empty()) return {};
  // The last sample at or before `time`: a checkpoint's sample is met exactly at its time.
  const auto after = std::upper_bound(track.begin(), track.end(), time,
                                      [](float t, const GhostSample& s) { return t < s.time; });
  // Before the first sample there is no earlier one, and `after - 1` would step out of the vector.
  if (after == track.begin()) return track.front();
  const GhostSample& a = *(after - 1);
  if (after == track.end() || a.time == time) return a;
  const GhostSample& b = *after;
  const float span = b.time - a.time;
  const float f = span > 0 ? (time - a.time) / span : 0.0f;
  return {time, engine::lerp(a.position, b.position, f), engine::slerp(a.rotation, b.rotation, f)};
}

// Of samples with equal times, ghost_at takes the last. With a path sample and a checkpoint both
// at 12.0, the stable sort leaves the checkpoint second, so time 12.0 returns the checkpoint's
// place.
std::vector<GhostSample> ghost_track(const RaceRecording& recording) {
  std::vector<GhostSample> track = recording.ghost;
  track.insert(track.end(), recording.checkpoints.begin(), recording.checkpoints.end());
  // The checkpoints come after the path's samples of the same time, so a checkpoint's time
  // gives the checkpoint's place.
  std::stable_sort(track.begin(), track.end(), [](const GhostSample& a, const GhostSample& b) { return a.time < b.time; });
  return track;
}

const engine::Fields& RaceGhost::fields() const {
  static const auto table = engine::Fields::of<RaceGhost>({
      {"gap", &RaceGhost::gap},
      {"checkpoints_passed", &RaceGhost::checkpoints_passed},
  });
  return table;
}

// Rounds before choosing the sign, so the sign fits the figure shown: -0.004 becomes "+0.00", not
// a minus zero. The sign is written apart from the number, hence the fabs.
std::string RaceGhost::gap_text(float seconds) {
  char text[32];
  const float rounded = std::round(seconds * 100.0f) / 100.0f;
  std::snprintf(text, sizeof text, "%s%.2f", rounded < 0 ? "−" : "+", std::fabs(rounded));
  return text;
}

// Places the car from the race clock instead of adding up frame times, so the ghost cannot drift
// from the time the gap is measured with.
void RaceGhost::late_update() {
  const RaceHud* clock = hud.get();
  if (clock == nullptr) return;
  const GhostSample at = ghost_at(track, clock->race_time);
  transform()->set_position_and_rotation(at.position, at.rotation);

  // The gap at each checkpoint the player passes in order.
  const engine::GameObject* car = player.get();
  const wrongDirection* rules = car != nullptr ? car->get_component<wrongDirection>() : nullptr;
  if (rules != nullptr) {
    // Only a rise counts. If the counter falls from 5 to 0, nothing is added, but the fall is
    // remembered below, so the next rise to 1 counts again and the total runs on.
    if (rules->counter > last_counter_) {
      checkpoints_passed += rules->counter - last_counter_;
      // The first checkpoint passed has index 0. If the counter rises by two in one frame, only
      // the later checkpoint's gap is told; past the end of the best run's list the old gap stays.
      const auto k = static_cast<size_t>(checkpoints_passed - 1);
      if (k < checkpoint_times.size()) {
        // Passing at 31.2 what the best run passed at 30.0 gives +1.2, behind; an exact tie takes
        // the green colour.
        gap = clock->race_time - checkpoint_times[k];
        if (engine::Text* text = gapText.get()) {
          text->text = gap_text(gap);
          text->color = gap <= 0 ? engine::Color{0.45f, 0.95f, 0.5f, 1} : engine::Color{1, 0.55f, 0.45f, 1};
        }
        set_shown(gapPanel, true);
        // Starts the time over, so a checkpoint passed while the panel is still up gets its full
        // showing.
        gap_shown_for = 0;
      }
    }
    last_counter_ = rules->counter;
  }
  if (is_shown(gapPanel)) {
    gap_shown_for += engine().time().delta();
    if (gap_shown_for >= kGapSeconds) set_shown(gapPanel, false);
  }
}

int add_race_ghost(engine::Scene& scene, const UiLayout& ui, engine::GameObject& player, RaceHud& hud, int level) {
  engine::Engine& engine = scene.engine();
  engine::GameObject* panel = ui.object("ghostGap");
  engine::Text* text = ui.component<engine::Text>("ghostGapText");
  if (panel == nullptr || text == nullptr) {
    engine.log().error("race scene: the ghost: the layout " + ui.source() + " has no ghostGap with its ghostGapText");
    return 1;
  }
  // Hidden before the early returns below, so the panel does not stay up in a race without a
  // ghost.
  panel->set_active(false);
  RaceRecordings* shelf = RaceRecordings::of(engine);
  if (shelf == nullptr || !shelf->dir() || engine.prefs().get_int(keys::ghostCar, 1) == 0) return 0;
  const std::filesystem::path best = shelf->best_file(level);
  std::error_code ec;
  // With the error code passed in, a failed file check does not throw; it counts as no best run.
  if (!std::filesystem::exists(best, ec)) return 0;
  std::string why;
  const std::optional<RaceRecording> run = shelf->open(best, engine.log(), why);
  if (!run) return 0;
  // A path recorded on a different layout of the level would not fit this one, and its checkpoint
  // times would not compare.
  if (run->level != level || run->level_fingerprint != level_fingerprint(level)) {
    engine.log().info("the ghost: the best run of level " + std::to_string(level) +
                      " was driven on another version of the level; no ghost");
    return 0;
  }
  const auto catalogue = game_car_catalogue();
  if (!catalogue->ok()) return 0;
  // The ghost is the car that ran the best run, painted pale.
  const CarEntry& car = catalogue->catalogue->car(run->car);
  engine::GameObject& ghost = scene.create("ghostCar");
  add_car_look(ghost, car, kGhostPaint, engine.log(), /*steer=*/false);
  make_see_through(ghost);
  auto& driver = ghost.add_component<RaceGhost>();
  driver.track = ghost_track(*run);
  // Kept apart from the merged track because the gap looks them up by checkpoint number.
  for (const GhostSample& c : run->checkpoints) driver.checkpoint_times.push_back(c.time);
  driver.hud = &hud;
  driver.player = &player;
  driver.gapPanel = panel;
  driver.gapText = text;
  // Puts the car at its starting place now, ahead of the behaviour's first late update.
  const GhostSample start = ghost_at(driver.track, 0.0f);
  ghost.transform().set_position_and_rotation(start.position, start.rotation);
  engine.log().info("the ghost: racing the best run of level " + std::to_string(level) + " (" +
                    RaceHud::clock(run->race_time) + ")");
  return 0;
}

}  // namespace vortelo
