// The whole menu under random hands: seeded taps on whatever is shown (by finger and by name),
// taps at random points, drags and Back presses, with a few frames between them, as a player in
// a hurry would. After every step the test checks what must always hold:
// - at most one family of pages is shown, and every modal panel shown is in the panel stack;
// - the balances never go below zero, a part is never taken back, gems are charged at most once
//   for each opening of the purchase confirmation and once for each upgrade tap, cash only by the
//   price of a spin the wheel started, and nothing is paid without a payer shortly before;
// - no error line is written.
// VORTELO_MONKEY_STEPS sets the number of steps (20,000 by default).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "progress/keys.h"
#include "scenes/game_runtime.h"
#include "services/fortune_wheel_manager.h"

namespace {

namespace keys = vortelo::keys;

constexpr double kFrame = 1.0 / 70.0;

// What the saved progress says of money and parts at one moment.
struct Holdings {
  int gems = 0;
  int cash = 0;
  std::array<int, 28> parts{};  // engine, turbo, tyres and steering of cars 1..7
  std::array<int, 7> locks{};   // "LockCar" 1..7

  static Holdings of(const engine::PrefStore& prefs) {
    Holdings h;
    h.gems = prefs.get_int(keys::gems);
    h.cash = prefs.get_int(keys::cash);
    size_t i = 0;
    for (int car = 1; car <= 7; ++car) {
      for (const std::string& key : {keys::engin(car), keys::turbo(car), keys::tiers(car), keys::steering(car)}) {
        h.parts[i++] = prefs.get_int(key);
      }
      h.locks[static_cast<size_t>(car - 1)] = prefs.get_int(keys::LockCar(car));
    }
    return h;
  }
};

struct Monkey {
  std::vector<std::string> errors;  // error lines of the log
  std::deque<std::string> recent;   // the last lines of the log, for a failure's message
  vortelo::GameRuntime game{{.seed = 7, .log_sink = [this](engine::LogLevel level, std::string_view line) {
                               if (level == engine::LogLevel::Error) errors.emplace_back(line);
                               recent.emplace_back(line);
                               if (recent.size() > 30) recent.pop_front();
                             }}};
  std::string last_lines() const {
    std::string text = "\nthe log's last lines:\n";
    for (const std::string& line : recent) text += "  " + line + "\n";
    return text;
  }
  engine::Engine& engine = game.engine();
  engine::Input& input = game.input();
  engine::PanelStack& panels = game.panels();
  std::mt19937 random{20270104};

  // Buttons the monkey leaves alone: quitting the game and starting a race leave the menu.
  const std::regex kLeaves{"^(quitYes|objective[0-9]+Play)$"};
  // Controls that pay or grant something, at once or a little later.
  const std::regex kPayers{".*(Buy|buy|Claim|Video|video|Accept|Turn|openit|Watch|watch|Go|product).*"};
  // Upgrade buttons, each tap of which may charge once.
  const std::regex kUpgrades{"^(speed_upgrade_btn|mass_upgarde_btn|engin_upgrade_btn)$"};

  void frames(int n) {
    for (int k = 0; k < n; ++k) engine.frame(kFrame);
  }

  // Every shown, usable button of the menu, in scene order.
  std::vector<engine::Button*> buttons() {
    std::vector<engine::Button*> found;
    auto walk = [&](auto& self, engine::GameObject& o) -> void {
      if (!o.active_in_hierarchy()) return;
      if (auto* b = o.get_component<engine::Button>();
          b != nullptr && b->usable() && !std::regex_match(o.name(), kLeaves)) {
        found.push_back(b);
      }
      for (size_t i = 0; i < o.child_count(); ++i) self(self, *o.child(i));
    };
    for (engine::Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
      for (size_t i = 0; i < scene->root_count(); ++i) walk(walk, *scene->root(i));
    }
    return found;
  }

  engine::Vec2 centre_on_screen(const engine::GameObject& o) {
    // The screen is the reference canvas (1280 x 720), so canvas points are screen points.
    return engine::drawn_quad(o).center();
  }
  engine::Vec2 random_point() {
    return {std::uniform_real_distribution<float>(0, 1280)(random),
            std::uniform_real_distribution<float>(0, 720)(random)};
  }
  // Whether a paying control lies under a point (a touch there may be a purchase).
  bool payer_at(engine::Vec2 at) {
    for (engine::Button* b : buttons()) {
      if (std::regex_match(b->game_object()->name(), kPayers) && engine::hit_test(*b->game_object(), at)) return true;
    }
    return false;
  }
  void touch(engine::Vec2 at) {
    input.begin_touch(1, at);
    frames(1);
    input.end_touch(1, at);
    frames(1);
  }
};

TEST(MenuMonkey, RandomHandsNeverBreakThePanelsOrTheMoney) {
  int steps = 20000;
  if (const char* env = std::getenv("VORTELO_MONKEY_STEPS")) steps = std::max(1, std::atoi(env));
  Monkey m;
  auto& prefs = m.engine.prefs();
  prefs.set_int(keys::gems, 40);
  prefs.set_int(keys::cash, 6000);
  ASSERT_TRUE(m.engine.scenes().load_now("Menu"));
  m.frames(3);

  Holdings before = Holdings::of(prefs);
  int confirm_credit = 0;             // charges the open confirmation may still make (0 or 1)
  bool confirm_was_shown = false;     // the confirmation was up after the last step
  bool was_turning = false;           // the wheel turned after the last step
  int spins_unpaid = 0;               // spins started whose price has not been charged yet
  double last_payer = -100.0;         // game time of the last tap on a paying control or spin
  std::map<std::string, int> tapped;  // how often each control was reached for, for the report
  int reloads = 0;                    // the menu had to be loaded again (a path that left it)

  for (int step = 0; step < steps; ++step) {
    std::string what;
    int upgrade_taps = 0;
    const int dice = std::uniform_int_distribution<int>(0, 99)(m.random);
    if (dice < 70) {
      std::vector<engine::Button*> shown = m.buttons();
      if (!shown.empty()) {
        engine::Button* b = shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(m.random)];
        const std::string name = b->game_object()->name();
        what = "tap " + name;
        ++tapped[name];
        if (std::regex_match(name, m.kPayers)) last_payer = m.engine.time().time();
        if (std::regex_match(name, m.kUpgrades)) ++upgrade_taps;
        if (dice < 50) {
          m.touch(m.centre_on_screen(*b->game_object()));
        } else {
          m.input.press(name);
          m.frames(1);
        }
      }
    } else if (dice < 80) {
      const engine::Vec2 at = m.random_point();
      what = "touch " + std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
      if (m.payer_at(at)) last_payer = m.engine.time().time();
      m.touch(at);
    } else if (dice < 85) {
      const engine::Vec2 from = m.random_point(), to = m.random_point();
      what = "drag";
      m.input.begin_touch(2, from);
      m.frames(1);
      for (int k = 1; k <= 5; ++k) {
        m.input.move_touch(2, from + (to - from) * (static_cast<float>(k) / 5.0f));
        m.frames(1);
      }
      m.input.end_touch(2, to);
      m.frames(1);
    } else if (dice < 93) {
      what = "back";
      m.input.press_key(engine::Key::Back);
      m.frames(1);
      m.input.release_key(engine::Key::Back);
      m.frames(1);
    } else {
      what = "wait";
      m.frames(std::uniform_int_distribution<int>(5, 60)(m.random));
    }
    m.frames(std::uniform_int_distribution<int>(0, 6)(m.random));
    if (m.engine.active_scene().name() != "Menu") {
      // A way out of the menu the monkey did not exclude (the tutorial from the profile): back in.
      ++reloads;
      ASSERT_TRUE(m.engine.scenes().load_now("Menu"));
      m.frames(3);
      before = Holdings::of(prefs);
      confirm_credit = 0;
      continue;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);

    // The panels.
    const std::vector<std::string> families = m.panels.shown_families();
    ASSERT_LE(families.size(), 1u) << families.front() << " and " << families.back() << " are shown together";
    const std::vector<engine::Panel*> modals = m.panels.modals();
    auto walk = [&](auto& self, engine::GameObject& o) -> void {
      if (!o.active_in_hierarchy()) return;
      if (const auto* p = o.get_component<engine::Panel>(); p != nullptr && p->modal) {
        ASSERT_NE(std::find(modals.begin(), modals.end(), p), modals.end()) << o.name() << " is up outside the stack";
      }
      for (size_t i = 0; i < o.child_count(); ++i) self(self, *o.child(i));
    };
    for (size_t i = 0; i < m.engine.active_scene().root_count(); ++i) walk(walk, *m.engine.active_scene().root(i));

    // The money.
    const bool confirm_shown = m.engine.find("buyConfirmPanel") != nullptr;
    if (confirm_shown && !confirm_was_shown) confirm_credit = 1;
    confirm_was_shown = confirm_shown;
    const vortelo::FortuneWheelManager* wheel = vortelo::FortuneWheelManager::instance.get();
    const bool turning = wheel != nullptr && wheel->isturn;
    if (turning && !was_turning) {
      ++spins_unpaid;
      last_payer = m.engine.time().time();
    }
    if (turning) last_payer = m.engine.time().time();
    was_turning = turning;

    const Holdings now = Holdings::of(prefs);
    ASSERT_GE(now.gems, 0);
    ASSERT_GE(now.cash, 0);
    const bool payer_near = m.engine.time().time() - last_payer < 15.0;
    if (now.gems < before.gems) {
      ASSERT_GT(confirm_credit + upgrade_taps, 0)
          << "gems " << before.gems << " -> " << now.gems << " with no purchase";
      if (upgrade_taps == 0) --confirm_credit;
    }
    if (now.gems > before.gems) {
      ASSERT_TRUE(payer_near) << "gems " << before.gems << " -> " << now.gems;
    }
    if (now.cash < before.cash) {
      ASSERT_EQ(before.cash - now.cash, 1000 * spins_unpaid) << "cash goes only to the spins the wheel started" << m.last_lines();
    }
    if (now.cash != before.cash || !turning) spins_unpaid = 0;
    if (now.cash > before.cash) {
      ASSERT_TRUE(payer_near) << "cash " << before.cash << " -> " << now.cash;
    }
    const bool charged = now.gems < before.gems;
    for (size_t i = 0; i < now.parts.size(); ++i) {
      if (now.parts[i] == before.parts[i]) continue;
      ASSERT_EQ(before.parts[i], 1) << "part " << i << " taken back";
      ASSERT_EQ(now.parts[i], 2) << "part " << i;
      ASSERT_TRUE(payer_near || charged) << "part " << i << " given by nothing";
    }
    for (size_t i = 0; i < now.locks.size(); ++i) {
      if (now.locks[i] == before.locks[i]) continue;
      ASSERT_EQ(now.locks[i], 0) << "car " << i + 1 << " locked again";
      ASSERT_TRUE(payer_near) << "car " << i + 1 << " opened by nothing";
    }
    ASSERT_TRUE(m.errors.empty()) << m.errors.front();
    before = now;
    // Keep the game going: money runs out under a random player.
    if (step % 500 == 499) {
      prefs.set_int(keys::gems, std::max(prefs.get_int(keys::gems), 30));
      prefs.set_int(keys::cash, std::max(prefs.get_int(keys::cash), 3000));
      before = Holdings::of(prefs);
    }
  }
  // The monkey went everywhere: the main controls of each panel were reached for.
  for (const char* name : {"levelsButton", "garageButton", "wheelButton", "dailyButton", "shopButton", "settingsButton",
                           "profileButton", "TurnButton", "buyConfirmYes", "levelsNext"}) {
    if (steps >= 20000) {
      EXPECT_GT(tapped[name], 0) << name;
    }
  }
  RecordProperty("reloads", reloads);
}

}  // namespace
