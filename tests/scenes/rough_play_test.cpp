// Whole races played roughly, as a player in a hurry would: the autopilot drives while seeded
// random presses hit every race control (the steering keys, nitro, camera, respawn), the pause
// key, Escape and the pad's focus keys, pausing, resuming and respawning all the way. Each race
// still ends, pays once, and leaves no driving control or pause panel over its result panel.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "progress/keys.h"
#include "race/gameplay_manager.h"
#include "race/player_pos_gui.h"
#include "rules/wrong_direction.h"
#include "scenes/race_pilot.h"
#include "support/race_game.h"

namespace {

using vortelo::gameplayManager;
using vortelo::wrongDirection;
namespace keys = vortelo::keys;

bool shown(const engine::Handle<engine::GameObject>& object) { return object && object->active_in_hierarchy(); }

// One rough player: every frame, now and then, one of the race's controls.
struct RoughHands {
  explicit RoughHands(unsigned seed) : random(seed) {}

  // `racing`: the race is still driven (after its end, the ways out are left alone, so the
  // result panel can be looked at).
  void act(test::RaceGame& game, bool racing) {
    engine::Input& in = game.input;
    std::uniform_int_distribution<int> pick(0, 99);
    if (pick(random) >= 12) return;  // most frames nothing
    const int what = pick(random) % (racing ? 11 : 8);
    switch (what) {
      case 0: toggle(in, engine::Key::Left); break;
      case 1: toggle(in, engine::Key::Right); break;
      case 2: toggle(in, engine::Key::Nitro); break;
      case 3: tap_key(in, engine::Key::Camera); break;
      case 4: tap_key(in, engine::Key::Pause); break;
      case 5: tap_key(in, engine::Key::Back); break;
      case 6: in.press("pauseBtn"); break;
      case 7: in.press("resumeBtn"); break;
      case 8:
        if (pick(random) < 15) tap_key(in, engine::Key::Respawn);  // not so often that no lap is ever done
        break;
      case 9: in.navigate(static_cast<engine::NavDirection>(pick(random) % 4)); break;
      default: {
        // Enter, or a controller's A: on the pause panel only on Resume (its Home and Retry
        // would end the race this test plays to its end).
        const engine::GameObject* focus = in.focused();
        if (!shown(gameplayManager::instance->pausePanel) || (focus != nullptr && focus->name() == "resumeBtn"))
          in.submit();
        break;
      }
    }
  }
  // Lets go of every key still held.
  void let_go(engine::Input& in) {
    for (size_t k = 0; k < held.size(); ++k) {
      if (held[k]) in.release_key(static_cast<engine::Key>(k));
      held[k] = false;
    }
  }

 private:
  void toggle(engine::Input& in, engine::Key key) {
    bool& down = held[static_cast<size_t>(key)];
    down ? in.release_key(key) : in.press_key(key);
    down = !down;
  }
  void tap_key(engine::Input& in, engine::Key key) {
    if (held[static_cast<size_t>(key)]) return;
    in.press_key(key);
    held[static_cast<size_t>(key)] = true;
    pending_release = key;
  }

 public:
  // A tapped key comes up on the next frame.
  void release_taps(engine::Input& in) {
    if (!pending_release) return;
    in.release_key(*pending_release);
    held[static_cast<size_t>(*pending_release)] = false;
    pending_release.reset();
  }

  std::mt19937 random;
  std::array<bool, engine::kKeyCount> held{};
  std::optional<engine::Key> pending_release;
};

TEST(RoughPlay, WholeRacesUnderRandomPressesEndPayOnceAndLeaveTheResultPanelClear) {
  for (const int level : {2, 5, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::RaceGame game(level);
    game.engine.prefs().set_int(keys::isSave, 1);
    game.frames(1);
    ASSERT_TRUE(vortelo::engage_autopilot(game.engine, 1.0f));
    RoughHands hands(static_cast<unsigned>(level) * 7919u);
    gameplayManager& race = *gameplayManager::instance;
    const int cash_before = game.engine.prefs().get_int(keys::cash);
    const int gems_before = game.engine.prefs().get_int(keys::gems);

    // Driven roughly until the result panel shows; paused frames do not count as race time, so
    // the frames are capped, not the time.
    long frames = 0;
    constexpr long kMostFrames = 70L * 900;
    while (!shown(race.completePanel1) && frames < kMostFrames) {
      hands.release_taps(game.input);
      hands.act(game, wrongDirection::instance->pos == 0);
      game.frames(1);
      ++frames;
      ASSERT_EQ(gameplayManager::instance.get(), &race) << "the race was left by a press: no way out was taken";
    }
    ASSERT_TRUE(shown(race.completePanel1))
        << "the race ended, after " << frames << " frames; game time " << game.now() << " s, checkpoints "
        << wrongDirection::instance->counter << ", lap " << wrongDirection::instance->positionObject->currentlap
        << ", put back by itself " << wrongDirection::instance->autoResets << " times, paused " << race.isPause;
    EXPECT_GE(wrongDirection::instance->pos, 1);

    // Still rough on the result panel: keys, pause and Escape, but no way out.
    for (int k = 0; k < 70 * 15; ++k) {
      hands.release_taps(game.input);
      hands.act(game, false);
      game.frames(1);
    }
    hands.let_go(game.input);
    game.frames(3);
    EXPECT_TRUE(shown(race.completePanel1));
    EXPECT_FALSE(shown(race.newGui)) << "no driving control over the result panel";
    EXPECT_FALSE(shown(race.HUD));
    EXPECT_FALSE(shown(race.pausePanel)) << "no pause over the result panel";
    EXPECT_FALSE(race.isPause);

    // Paid once: what the panel says the race paid, and no more however long it stands.
    const int cash = game.engine.prefs().get_int(keys::cash) - cash_before;
    const int gems = game.engine.prefs().get_int(keys::gems) - gems_before;
    EXPECT_EQ(std::to_string(cash), race.cashOnComplete->text);
    EXPECT_EQ(std::to_string(gems), race.gemsOnComplete->text);
    game.seconds(20);
    EXPECT_EQ(game.engine.prefs().get_int(keys::cash) - cash_before, cash);
    EXPECT_EQ(game.engine.prefs().get_int(keys::gems) - gems_before, gems);
  }
}

}  // namespace
