#include "kit/hold_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/pedal_button.h"

namespace {

constexpr double kFrame = 1.0 / 70.0;

// Reads the pedal in its fixed update, as the vehicle does, and writes down what it saw.
class FixedReader : public engine::Behaviour {
 public:
  engine::Handle<kit::PedalButton> pedal;  // what it reads
  std::vector<bool> seen;                  // pressed flag at each fixed step

 protected:
  void fixed_update() override {
    if (pedal) seen.push_back(pedal->pressed());
  }
};

struct Fixture {
  engine::Engine engine;
  engine::Input input{engine};
  // Created first, so it runs before the pedal in every phase.
  FixedReader& reader = engine.active_scene().create("reader").add_component<FixedReader>();
  engine::GameObject& gas_object = control("Gas", {1100, 40});
  engine::Button& gas_widget = *gas_object.get_component<engine::Button>();
  kit::PedalButton& gas = gas_object.add_component<kit::PedalButton>();

  Fixture() {
    engine.log().capture();
    reader.pedal = gas;
  }

  // A button widget at `corner`, 100 x 100 canvas pixels.
  engine::GameObject& control(std::string name, engine::Vec2 corner) {
    auto& object = engine.active_scene().create(std::move(name));
    auto& rt = object.add_component<engine::RectTransform>();
    rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
    rt.anchored_position = corner;
    rt.size_delta = {100, 100};
    object.add_component<engine::Image>();
    object.add_component<engine::Button>();
    return object;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
};

TEST(HoldButton, PressedFollowsFingerAndKey) {
  Fixture f;
  f.frames(1);
  EXPECT_FALSE(f.gas.pressed());

  f.input.begin_touch(1, {1150, 90});
  f.frames(1);
  EXPECT_TRUE(f.gas.pressed()) << "finger down on the pedal";
  f.frames(5);
  EXPECT_TRUE(f.gas.pressed()) << "held";
  f.input.end_touch(1, {1150, 90});
  f.frames(1);
  EXPECT_FALSE(f.gas.pressed()) << "finger lifted";

  f.input.press_key(engine::Key::Gas);
  f.frames(1);
  EXPECT_TRUE(f.gas.pressed()) << "the keyboard stands in for the pedal";
  // The finger comes down as well; letting go of the key keeps it held by the finger.
  f.input.hold(f.gas_widget);
  f.frames(1);
  f.input.release_key(engine::Key::Gas);
  f.frames(1);
  EXPECT_TRUE(f.gas.pressed()) << "still held by the finger";
  f.input.release(f.gas_widget);
  f.frames(1);
  EXPECT_FALSE(f.gas.pressed());

  f.input.press_key(engine::Key::Nitro);
  f.frames(1);
  EXPECT_FALSE(f.gas.pressed()) << "another key";
}

TEST(HoldButton, FlagSetByCodeHoldsUntilThePlayerLetsGo) {
  Fixture f;
  f.frames(1);
  f.gas.set_pressed(true);  // the race start holds the gas down for the player
  f.frames(20);
  EXPECT_TRUE(f.gas.pressed()) << "no input: it stays pressed";

  // The pause hides the driving controls and the resume shows them again.
  f.gas_object.set_active(false);
  f.frames(3);
  f.gas_object.set_active(true);
  f.frames(3);
  EXPECT_TRUE(f.gas.pressed()) << "hiding does not let go of it";

  f.input.hold(f.gas_widget);
  f.frames(2);
  EXPECT_TRUE(f.gas.pressed());
  f.input.release(f.gas_widget);
  f.frames(1);
  EXPECT_FALSE(f.gas.pressed()) << "the player's own release clears it";
}

TEST(HoldButton, ReaderInAFixedStepSeesThisFramesPress) {
  Fixture f;
  f.frames(3);
  f.reader.seen.clear();
  f.input.hold(f.gas_widget);
  f.engine.frame(engine::Time::kFixedDelta);
  ASSERT_FALSE(f.reader.seen.empty());
  EXPECT_TRUE(f.reader.seen.front()) << "the press of the input step, not the frame after";
}

TEST(PedalButton, AmountRampsWithGameTime) {
  Fixture f;
  f.gas.press_rate = 4.0f;
  f.gas.release_rate = 8.0f;
  f.frames(1);
  f.input.hold(f.gas_widget);
  f.frames(1);
  EXPECT_FLOAT_EQ(f.gas.amount(), 0.0f) << "the pedal starts going down from the press on";
  f.frames(7);  // 0.1 s held
  EXPECT_NEAR(f.gas.amount(), 0.4f, 1e-3f);
  f.frames(70);
  EXPECT_FLOAT_EQ(f.gas.amount(), 1.0f) << "never beyond fully down";
  f.input.release(f.gas_widget);
  f.frames(1 + 7);  // 0.1 s released
  EXPECT_NEAR(f.gas.amount(), 0.2f, 1e-3f);
  f.frames(70);
  EXPECT_FLOAT_EQ(f.gas.amount(), 0.0f);
}

}  // namespace
