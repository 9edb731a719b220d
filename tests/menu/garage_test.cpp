// The garage of the menu scene as the player meets it: stepping through the cars, the truck's
// page, buying parts with gems and the steering by its video, unlocking, the three upgrades and
// the values they publish for the race, and the paint shop.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/headless_ads_host.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "menu/ads_rewards_connection.h"
#include "menu/garage.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "scenes/car_catalogue.h"
#include "scenes/menu_scene.h"
#include "services/ui_script.h"

namespace {

using vortelo::MenuManager;
namespace keys = vortelo::keys;

// Seconds of game time per frame, 70 frames a second; a run(0.6) is therefore about 42 frames.
constexpr double kFrame = 1.0 / 70.0;

// The real menu scene on an in-memory store, opened on the garage's car page.
struct GarageFixture {
  engine::Engine engine;
  engine::Input input{engine};
  engine::Tweens tweens{engine};
  engine::PanelStack panels{engine};  // as in the game: modal panels take every tap

  GarageFixture() { engine.log().capture(); }

  // Opens the menu (the store as it is), runs its first frame and goes to the garage.
  void open() {
    vortelo::register_menu_scene(engine);
    ASSERT_TRUE(engine.scenes().load_now("Menu"));
    frame();
    tap("garageButton");
    run(0.6);
    ASSERT_TRUE(shown("store_out"));
  }
  void frame() { engine.frame(kFrame); }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) frame();
  }
  MenuManager& menu() { return *MenuManager::instance; }
  vortelo::Garage& garage() { return *vortelo::Garage::instance; }
  // Puts car k on show and lets the garage refresh it.
  void show(int k) {
    menu().car_counter = k;
    frame();
  }
  engine::GameObject& object(std::string_view name) {
    engine::GameObject* found = engine.find_including_hidden(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool shown(std::string_view name) { return object(name).active_self(); }
  bool usable(std::string_view name) { return object(name).get_component<engine::Button>()->interactable; }
  void tap(std::string_view name) { ASSERT_TRUE(input.press(name)) << name; }
  // An operation of the garage's, or else of the main menu's.
  void call(std::string_view op, int arg = 0) {
    if (const auto* fn = garage().operations().find(op)) return (*fn)(garage(), arg);
    const auto* fn = menu().operations().find(op);
    ASSERT_NE(fn, nullptr) << op;
    (*fn)(menu(), arg);
  }
  std::string text(std::string_view name) { return object(name).get_component<engine::Text>()->text; }
  float bar(std::string_view name) { return object(name).get_component<engine::Slider>()->value(); }
  int gems() { return engine.prefs().get_int(keys::gems); }
  void own_parts(int car, std::vector<std::string_view> parts) {
    for (std::string_view part : parts) engine.prefs().set_int(keys::indexed(part, car), 2);
  }
  engine::Color body_colour(int car) {
    engine::GameObject* body = object("cars").child(static_cast<size_t>(car))->child(0);
    return body->get_component<engine::Renderer>()->color;
  }
  const vortelo::CarEntry& car_spec(int car) {
    return vortelo::game_car_catalogue()->catalogue->cars[static_cast<size_t>(car)];
  }
  bool errors() {
    for (const std::string& line : engine.log().lines()) {
      if (line.find("menu scene") != std::string::npos) return true;
    }
    return false;
  }
};

// Walks all eight cars by the buttons, 0 to 7, where 7 is the truck, and then one step back to see
// that the truck's layout is undone.
TEST(Garage, TheStepButtonsStopAtTheEndsAndTheTruckHasItsOwnPage) {
  GarageFixture f;
  f.open();
  EXPECT_FALSE(f.errors());
  EXPECT_EQ(f.menu().car_counter, 0);
  EXPECT_FALSE(f.usable("Previous"));
  EXPECT_TRUE(f.usable("Next"));
  EXPECT_EQ(f.text("carNames"), f.car_spec(0).name);
  // Every step shows the next car alone, named from the catalogue.
  for (int k = 1; k <= 7; ++k) {
    f.tap("Next");
    // The name follows the car shown at the frame's start: one frame after the step.
    f.frame();
    f.frame();
    ASSERT_EQ(f.menu().car_counter, k);
    EXPECT_EQ(f.text("carNames"), f.car_spec(k).name) << k;
    // Checks all eight models, not just the new one, so a car left visible from the step before is
    // caught.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.object("cars").child(static_cast<size_t>(i))->active_self(), i == k);
    EXPECT_EQ(f.engine.prefs().get_int(keys::car_counter_is), k);
  }
  EXPECT_FALSE(f.usable("Next"));
  EXPECT_TRUE(f.usable("Previous"));
  EXPECT_TRUE(f.shown("base_for_truck"));
  EXPECT_TRUE(f.shown("truck_desc"));
  EXPECT_FALSE(f.shown("cars_properties"));
  EXPECT_FALSE(f.shown("upgrade_btn"));
  // The part buttons stay findable for the truck.
  EXPECT_NE(f.engine.find("Buy1"), nullptr);
  // Stepping back has to restore what the truck's page hid as well as hide what it showed.
  f.tap("Previous");
  f.frame();
  EXPECT_EQ(f.menu().car_counter, 6);
  EXPECT_FALSE(f.shown("base_for_truck"));
  EXPECT_FALSE(f.shown("truck_desc"));
  EXPECT_TRUE(f.shown("cars_properties"));
  EXPECT_TRUE(f.shown("upgrade_btn"));
}

// Uses the store as a new player has it: car 0 is open and the others are locked. The order of the
// cars matters, because the truck at the end inherits the button states of the car shown before
// it.
TEST(Garage, ALockedCarCannotRaceOrBePaintedAndTheStarterCarsPartsCountAsOwned) {
  GarageFixture f;
  f.open();
  f.show(3);
  EXPECT_TRUE(f.shown("car_locked"));
  EXPECT_FALSE(f.usable("garageGo"));
  EXPECT_FALSE(f.usable("garagePaint"));
  EXPECT_FALSE(f.usable("speed_upgrade_btn"));
  EXPECT_FALSE(f.usable("mass_upgarde_btn"));
  EXPECT_FALSE(f.usable("engin_upgrade_btn"));
  // Parts can be bought for a locked car, since owning them is the way to unlock it. buyFocus
  // marks a part that is already owned, and its buy button is then disabled.
  for (int part = 1; part <= 4; ++part) {
    EXPECT_TRUE(f.usable("Buy" + std::to_string(part))) << part;
    EXPECT_FALSE(f.shown("buyFocus" + std::to_string(part))) << part;
  }
  f.show(0);
  EXPECT_FALSE(f.shown("car_locked"));
  EXPECT_TRUE(f.usable("garageGo"));
  EXPECT_TRUE(f.usable("garagePaint"));
  EXPECT_TRUE(f.usable("speed_upgrade_btn"));
  for (int part = 1; part <= 4; ++part) {
    EXPECT_FALSE(f.usable("Buy" + std::to_string(part))) << part;
    EXPECT_TRUE(f.shown("buyFocus" + std::to_string(part))) << part;
  }
  // The locked truck keeps its upgrade buttons as they were: only the other cars lose them.
  f.show(7);
  // Car 0 was on show just before and left the upgrade buttons enabled. Coming here straight from
  // locked car 3 would find them disabled instead.
  EXPECT_TRUE(f.shown("car_locked"));
  EXPECT_TRUE(f.usable("speed_upgrade_btn"));
}

TEST(Garage, ALockThatIsNoLockKeepsTheCarLocked) {
  // A text or a 2 under "LockCar3" (a damaged or edited store) once read as 0: the car was open.
  for (const bool text : {true, false}) {
    SCOPED_TRACE(text ? "a text" : "the int 2");
    GarageFixture f;
    if (text) {
      f.engine.prefs().set_string(vortelo::keys::LockCar(3), "open");
    } else {
      f.engine.prefs().set_int(vortelo::keys::LockCar(3), 2);
    }
    f.open();
    f.show(3);
    EXPECT_TRUE(f.shown("car_locked"));
    EXPECT_FALSE(f.usable("garageGo"));
    f.run(1.0);
    int lines = 0;
    for (const std::string& line : f.engine.log().lines()) lines += line.find("\"LockCar3\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
  }
}

// Each case gets its own fixture and so its own empty store; otherwise the achievement of one car
// would still be recorded when the next is checked.
TEST(Garage, TheUnlockControlShowsOnceTheFourthPartIsOwnedAndUnlockingIsForGood) {
  struct Case {
    int car;
    const char* achievement;  // reported on unlocking; nullptr for none
  };
  const Case cases[] = {{1, "achievement_temper_car"},    {2, nullptr},
                        {3, "achievement_cosmos_car"},    {4, "achievement_expendition_car"},
                        {5, "achievement_mellenium_car"}, {6, "achievement_majestry_car"},
                        {7, "achievement_mad_truck"}};
  for (const Case& c : cases) {
    GarageFixture f;
    f.open();
    f.own_parts(c.car, {keys::prefix::engin, keys::prefix::turbo, keys::prefix::tiers});
    f.show(c.car);
    EXPECT_FALSE(f.shown("openit")) << c.car << ": three parts";
    // The last part is written straight to the store while the car is on show. One frame is enough
    // for the unlock control to appear, without showing the car again.
    f.own_parts(c.car, {keys::prefix::steering});
    f.frame();
    ASSERT_TRUE(f.shown("openit")) << c.car;
    f.tap("openit");
    f.frame();
    // 0 stands for unlocked, 1 for locked.
    EXPECT_EQ(f.engine.prefs().get_int(keys::LockCar(c.car)), 0) << c.car;
    EXPECT_FALSE(f.shown("openit")) << c.car;
    EXPECT_FALSE(f.shown("car_locked")) << c.car;
    EXPECT_TRUE(f.usable("garageGo")) << c.car;
    // The six car achievements (the stage ones follow them in the list).
    for (size_t n = 0; n < 6; ++n) {
      const auto& a = vortelo::kAchievements[n];
      const bool reported = f.engine.prefs().get_int(vortelo::achievement_key(a.id)) == 1;
      // Exactly the car's own achievement may be recorded. For car 2, which has none, the null
      // test comes first and makes the expectation false for all six.
      EXPECT_EQ(reported, c.achievement != nullptr && a.id == c.achievement) << c.car << " " << a.id;
    }
  }
}

TEST(Garage, PartsCostTheirGemsToTheLastGemAndTheNoticeOpensBelowThePrice) {
  struct Case {
    int car;
    int part;       // 1 engine, 2 turbo, 3 tyres
    int gems;       // balance before
    bool bought;    // the part is owned afterwards
    int gems_left;  // balance after
  };
  const Case cases[] = {
      {4, 1, 13, true, 0}, {4, 1, 12, false, 12}, {2, 1, 7, true, 0},    {2, 2, 6, true, 0},
      {2, 3, 6, true, 0},  {7, 3, 27, true, 0},   {7, 3, 26, false, 26}, {1, 2, 100, true, 96},
  };
  for (const Case& c : cases) {
    GarageFixture f;
    f.open();
    f.engine.prefs().set_int(keys::gems, c.gems);
    f.show(c.car);
    f.tap("Buy" + std::to_string(c.part));
    f.frame();
    ASSERT_TRUE(f.shown("buyConfirmPanel"));
    EXPECT_EQ(f.garage().partNo, c.part);
    f.tap("buyConfirmYes");
    f.run(0.4);
    const std::string key = keys::indexed(c.part == 1 ? "engin" : c.part == 2 ? "turbo" : "tiers", c.car);
    EXPECT_EQ(f.engine.prefs().get_int(key) == 2, c.bought) << c.car << " part " << c.part << " with " << c.gems;
    EXPECT_EQ(f.gems(), c.gems_left) << c.car << " part " << c.part;
    EXPECT_EQ(f.shown("not_enough_gems"), !c.bought);
    if (c.bought) {
      // The purchased panel replaces the confirmation for 3 s with the part's picture.
      EXPECT_TRUE(f.shown("finalPurchasedPanel"));
      EXPECT_FALSE(f.shown("buyConfirmPanel"));
      EXPECT_TRUE(f.shown("buyFocus" + std::to_string(c.part)));
      EXPECT_FALSE(f.usable("Buy" + std::to_string(c.part)));
      EXPECT_EQ(f.object("partofcar").get_component<engine::Image>()->sprite, f.garage().partsImg[c.part - 1]);
      f.run(3.8);
      EXPECT_FALSE(f.shown("finalPurchasedPanel"));
    } else {
      EXPECT_TRUE(f.shown("buyConfirmPanel"));
      f.tap("notEnoughGemsClose");
      f.run(0.6);
      EXPECT_FALSE(f.shown("not_enough_gems"));
      EXPECT_FALSE(f.shown("buyConfirmPanel"));
    }
  }
}

// Buys for car 5 and upgrades car 3, then looks at the cars next to them, where a key built with a
// wrong index would show up. The 100 gems cover it all: 16 for the engine and 5 + 3 + 2 for the
// upgrades.
TEST(Garage, APartOrAnUpgradeOfOneCarLeavesEveryOtherCarsKeysAlone) {
  GarageFixture f;
  f.open();
  f.engine.prefs().set_int(keys::gems, 100);
  f.engine.prefs().set_int(keys::LockCar(3), 0);
  f.show(5);
  f.call("buy_confirm", 1);
  f.call("buy_engin");
  f.show(3);
  f.call("speed_upgrade");
  f.call("brake_upgrade");
  f.call("engin_upgrade");
  f.frame();
  EXPECT_EQ(f.engine.prefs().get_int(keys::engin(5)), 2);
  EXPECT_EQ(f.engine.prefs().get_int(keys::SpeedUpgradeCounter(3)), 1);
  // Car 4 lies between the two cars that were changed, and car 6 on the far side of car 5.
  for (int other : {4, 6}) {
    EXPECT_EQ(f.engine.prefs().get_int(keys::engin(other)), 1) << other;
    EXPECT_EQ(f.engine.prefs().get_int(keys::SpeedUpgradeCounter(other)), 0) << other;
    EXPECT_EQ(f.engine.prefs().get_float(keys::SpeedUpgraded(other)), 0.0f) << other;
    EXPECT_EQ(f.engine.prefs().get_int(keys::MassUpgradeCounter(other)), 0) << other;
    EXPECT_EQ(f.engine.prefs().get_int(keys::EnginUpgradeCounter(other)), 0) << other;
  }
  // Car 4 was never shown: its published values stay 0.
  EXPECT_EQ(f.engine.prefs().get_float(keys::velocityIs(4)), 0.0f);
}

TEST(Garage, TheConfirmationPosesTheShowroomAndAnUnknownPartChangesNothingElse) {
  GarageFixture f;
  f.open();
  f.show(2);
  f.call("buy_confirm", 2);
  f.frame();
  EXPECT_EQ(f.garage().partNo, 2);
  EXPECT_EQ(f.object("partImg").get_component<engine::Image>()->sprite, "part_turbo");
  EXPECT_FALSE(f.object("cars").get_component<engine::Behaviour>()->enabled()) << "the turntable stops";
  // Angles compared the way round they are: -90 and 270 are one pose.
  auto turn = [](float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); };
  EXPECT_NEAR(turn(f.object("cars").transform().local_euler_angles().y), 180.0f, 0.01f);
  EXPECT_NEAR(turn(f.object("cars").child(2)->transform().local_euler_angles().y), 270.0f, 0.01f);
  f.tap("buyConfirmNo");
  f.run(0.5);
  EXPECT_FALSE(f.shown("buyConfirmPanel"));
  EXPECT_TRUE(f.object("cars").get_component<engine::Behaviour>()->enabled());
  f.call("buy_confirm", 5);
  f.frame();
  EXPECT_TRUE(f.shown("buyConfirmPanel"));
  EXPECT_EQ(f.garage().partNo, 2);
  EXPECT_EQ(f.object("partImg").get_component<engine::Image>()->sprite, "part_turbo");
}

// No ads are connected here, so there is no video to offer. The confirmation stays open under the
// notice.
TEST(Garage, WithoutAVideoToPlayTheSteeringShowsTheNoticeAndGrantsNothing) {
  GarageFixture f;
  f.open();
  f.show(3);
  f.call("buy_confirm", 4);
  f.tap("buyConfirmYes");
  f.run(0.3);
  EXPECT_TRUE(f.shown("videoNotAvail"));
  EXPECT_TRUE(f.shown("buyConfirmPanel"));
  // No reward may stay pending, or a video watched later for something else could pay out this
  // steering.
  EXPECT_EQ(f.menu().rewadedint, 0);
  EXPECT_EQ(f.engine.prefs().get_int(keys::steering(3)), 1);
  EXPECT_EQ(f.engine.prefs().get_int(keys::Steeringvideo(3)), 0);
}

TEST(Garage, TheSteeringComesWithTheFirstVideoAndLaterVideosOnlyCount) {
  GarageFixture f;
  vortelo::connect_ads_rewards();
  auto host = std::make_shared<vortelo::HeadlessAdsHost>();
  vortelo::ensure_ads(f.engine, host);
  f.open();
  f.show(3);
  f.call("buy_confirm", 4);
  f.tap("buyConfirmYes");
  f.run(0.3);
  // The video is watched at once: the facade pays the steering by the pending reward.
  EXPECT_FALSE(f.shown("videoNotAvail"));
  EXPECT_EQ(f.engine.prefs().get_int(keys::steering(3)), 2);
  EXPECT_EQ(f.engine.prefs().get_int(keys::Steeringvideo(3)), 1);
  EXPECT_EQ(f.menu().rewadedint, 0);
  EXPECT_EQ(f.text("steeringVideoCounter"), "1");
  EXPECT_TRUE(f.shown("buyFocus4"));
  EXPECT_FALSE(f.usable("Buy4"));
  // The video's reward ends on the purchased panel, as a gem purchase does.
  f.run(0.2);
  EXPECT_TRUE(f.shown("finalPurchasedPanel"));
  EXPECT_FALSE(f.shown("buyConfirmPanel"));
  // An owned steering asks for no video; a later video's reward for the same car only counts.
  f.call("buy_steering");
  f.run(0.1);
  EXPECT_EQ(f.engine.prefs().get_int(keys::Steeringvideo(3)), 1);
  f.call("rewarded_video_callback_buySteering");
  EXPECT_EQ(f.engine.prefs().get_int(keys::Steeringvideo(3)), 2);
  EXPECT_EQ(f.engine.prefs().get_int(keys::steering(3)), 2);
  // The starter car is granted nothing.
  f.show(0);
  f.call("rewarded_video_callback_buySteering");
  EXPECT_FALSE(f.engine.prefs().has_key(keys::steering(0)));
  EXPECT_FALSE(f.engine.prefs().has_key(keys::Steeringvideo(0)));
}

TEST(Garage, UpgradesCostTheirGemsAndStopAfterThreeSteps) {
  struct Case {
    const char* button;
    const char* op;
    std::string (*counter)(int);
    std::string (*value)(int);
    std::string (*published)(int);
    float vortelo::CarEntry::*base;
    float step;
    int price;
  };
  const Case cases[] = {
      {"speed_upgrade_btn", "speed_upgrade", keys::SpeedUpgradeCounter, keys::SpeedUpgraded, keys::velocityIs,
       &vortelo::CarEntry::maximum_velocity, 0.5f, 5},
      {"mass_upgarde_btn", "brake_upgrade", keys::MassUpgradeCounter, keys::MassUpgraded, keys::accelerationIs,
       &vortelo::CarEntry::acceleration, 1.0f, 3},
      {"engin_upgrade_btn", "engin_upgrade", keys::EnginUpgradeCounter, keys::EnginUpgraded, keys::steeringSpeedIs,
       &vortelo::CarEntry::steering_speed, 0.5f, 2},
  };
  for (const Case& c : cases) {
    GarageFixture f;
    f.open();
    const float base = f.car_spec(0).*c.base;
    // Not enough gems: the notice, and nothing else.
    f.engine.prefs().set_int(keys::gems, c.price - 1);
    f.tap(c.button);
    f.frame();
    EXPECT_TRUE(f.shown("not_enough_gems")) << c.op;
    EXPECT_EQ(f.engine.prefs().get_int(c.counter(0)), 0) << c.op;
    EXPECT_EQ(f.gems(), c.price - 1);
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(c.published(0)), base) << c.op << ": the car's own value";
    f.tap("notEnoughGemsClose");
    f.run(0.6);
    // Exactly the price: one step, no gems left.
    f.engine.prefs().set_int(keys::gems, c.price);
    f.tap(c.button);
    f.frame();
    EXPECT_EQ(f.gems(), 0) << c.op;
    EXPECT_EQ(f.engine.prefs().get_int(c.counter(0)), 1) << c.op;
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(c.value(0)), base + c.step) << c.op;
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(c.published(0)), base + c.step) << c.op;
    f.engine.prefs().set_int(keys::gems, 100);
    f.tap(c.button);
    f.frame();
    f.tap(c.button);
    f.frame();
    EXPECT_EQ(f.engine.prefs().get_int(c.counter(0)), 3) << c.op;
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(c.value(0)), base + 3 * c.step) << c.op;
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(c.published(0)), base + 3 * c.step) << c.op;
    EXPECT_EQ(f.gems(), 100 - 2 * c.price);
    EXPECT_FALSE(f.usable(c.button)) << c.op;
    // A fourth press, even past the disabled button, changes nothing.
    f.call(c.op);
    f.frame();
    EXPECT_EQ(f.engine.prefs().get_int(c.counter(0)), 3) << c.op;
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(c.value(0)), base + 3 * c.step) << c.op;
    EXPECT_EQ(f.gems(), 100 - 2 * c.price);
  }
}

TEST(Garage, TheBarsShowTheValuesAndTheUpgradedValuesAreKeptAcrossARestart) {
  GarageFixture f;
  f.open();
  const float base = f.car_spec(0).maximum_velocity;
  EXPECT_FLOAT_EQ(f.bar("speed_slider"), base);
  EXPECT_FLOAT_EQ(f.bar("Mass_slider"), f.car_spec(0).acceleration);
  EXPECT_FLOAT_EQ(f.bar("engin_slider"), f.car_spec(0).steering_speed);
  EXPECT_FLOAT_EQ(f.bar("speed_up_slider"), 0.0f);
  f.engine.prefs().set_int(keys::gems, 10);
  f.tap("speed_upgrade_btn");
  f.frame();
  f.tap("speed_upgrade_btn");
  f.frame();
  EXPECT_FLOAT_EQ(f.bar("speed_slider"), base + 1.0f);
  EXPECT_FLOAT_EQ(f.bar("speed_up_slider"), 2.0f);
  EXPECT_FLOAT_EQ(f.engine.prefs().get_float(keys::speedupslider(0)), 2.0f);
  EXPECT_EQ(f.garage().speedUpgrade_counter, 2);
  // The menu again, as after a race: the saved steps and values come back.
  ASSERT_TRUE(f.engine.scenes().load_now("Menu"));
  f.frame();
  f.tap("garageButton");
  f.run(0.6);
  EXPECT_FLOAT_EQ(f.bar("speed_slider"), base + 1.0f);
  EXPECT_FLOAT_EQ(f.bar("speed_up_slider"), 2.0f);
  EXPECT_FLOAT_EQ(f.engine.prefs().get_float(keys::velocityIs(0)), base + 1.0f);
  EXPECT_FLOAT_EQ(f.engine.prefs().get_float(keys::accelerationIs(0)), f.car_spec(0).acceleration);
}

// Three presses for each control: open, close and open again, so that a toggle which works only
// once is caught.
TEST(Garage, TheUpgradeControlAndTheColourPickerOpenAndCloseByTurns) {
  struct Case {
    const char* button;  // what the player presses
    const char* object;  // what plays
    const char* open;    // the first press's state
    const char* close;   // the second's
  };
  const Case cases[] = {{"upgrade_btn", "anim1", "upgrade_animation", "upgrade_close"},
                        {"colorPickerButton", "anim", "colorPicker", "closepicker"}};
  for (const Case& c : cases) {
    GarageFixture f;
    f.open();
    // The colour picker is inside the paint shop, which has to be opened first. Wrapping the name
    // in a string compares the text; comparing two char pointers would compare addresses.
    if (std::string(c.object) == "anim") {
      f.tap("garagePaint");
      f.run(0.5);
      ASSERT_TRUE(f.shown("paint_shop"));
    }
    auto* animator = f.object(c.object).get_component<engine::Animator>();
    for (const char* state : {c.open, c.close, c.open}) {
      f.tap(c.button);
      f.frame();
      EXPECT_EQ(animator->current_state(), state) << c.button;
      // Lets the animation play out before the next press.
      f.run(0.4);
    }
  }
}

TEST(Garage, PaintIsSavedPerCarAndComesBackWithTheSelectorOnItsSwatch) {
  GarageFixture f;
  f.open();
  f.engine.prefs().set_int(keys::LockCar(2), 0);
  f.show(2);
  f.tap("garagePaint");
  f.run(0.5);
  f.tap("colorPickerButton");
  f.run(0.4);
  f.tap("colorSwatch4");
  f.frame();
  EXPECT_EQ(f.engine.prefs().get_int(keys::color_selected(2)), 4);
  EXPECT_EQ(f.garage().color_code, 4);
  for (int other : {0, 1, 3}) EXPECT_FALSE(f.engine.prefs().has_key(keys::color_selected(other))) << other;
  // The menu again: car 2 is yellow, with the selector on the fourth swatch.
  ASSERT_TRUE(f.engine.scenes().load_now("Menu"));
  f.frame();
  f.show(2);
  const engine::Color yellow = engine::Color::yellow();
  EXPECT_FLOAT_EQ(f.body_colour(2).g, yellow.g);
  EXPECT_FLOAT_EQ(f.body_colour(2).b, yellow.b);
  const auto* selector = f.object("selector_color").get_component<engine::RectTransform>();
  const auto* swatch = f.object("colorSwatch4").get_component<engine::RectTransform>();
  EXPECT_EQ(selector->anchored_position.x, swatch->anchored_position.x);
  EXPECT_EQ(selector->anchored_position.y, swatch->anchored_position.y);
}

// Colours are numbered 1 to 6. The cases take one number above the range, one below it, and a
// valid one on a car that is still locked; each must leave the catalogue colour and the selector
// where they were.
TEST(Garage, AStoredColourOutsideTheSixOrOnALockedCarLeavesTheModelColour) {
  struct Case {
    int stored;
    bool unlocked;
  };
  for (const Case c : {Case{7, true}, Case{0, true}, Case{3, false}}) {
    GarageFixture f;
    // Both values are stored before the menu opens, so they are met as something saved in an
    // earlier session.
    f.engine.prefs().set_int(keys::color_selected(4), c.stored);
    f.engine.prefs().set_int(keys::LockCar(4), c.unlocked ? 0 : 1);
    f.open();
    // Taken while car 0 is on show, to be compared after car 4 has come up.
    const engine::Vec2 before = f.object("selector_color").get_component<engine::RectTransform>()->anchored_position;
    f.show(4);
    const engine::Color own = f.car_spec(4).colour;
    EXPECT_FLOAT_EQ(f.body_colour(4).r, own.r) << c.stored;
    EXPECT_FLOAT_EQ(f.body_colour(4).b, own.b) << c.stored;
    const engine::Vec2 after = f.object("selector_color").get_component<engine::RectTransform>()->anchored_position;
    EXPECT_EQ(before.x, after.x) << c.stored;
  }
}

// Only cars 0 and 2 are open. Leaving on car 5 passes the locked 4 and 3 and stops at 2, not at
// the starter car.
TEST(Garage, LeavingTheGarageOnALockedCarStepsDownToTheNearestOpenOne) {
  GarageFixture f;
  f.engine.prefs().set_int(keys::LockCar(2), 0);
  f.open();
  f.show(5);
  EXPECT_EQ(f.engine.prefs().get_int(keys::car_counter_is), 5);
  f.tap("garageBack");
  f.run(0.45);
  ASSERT_TRUE(f.shown("menu"));
  // The menu page is already up at this point; the short extra run gives the step down to an open
  // car time to happen and be saved.
  f.run(0.1);
  EXPECT_EQ(f.menu().car_counter, 2);
  EXPECT_EQ(f.engine.prefs().get_int(keys::car_counter_is), 2);
}

TEST(Garage, ThePriceTextsShowWhatEachCarIsCharged) {
  // The steering of a car to unlock is one video.
  const char* expected[7][4] = {{"5", "5", "4", "3"},   {"6", "4", "3", "1"},    {"7", "6", "6", "1"},
                                {"9", "9", "9", "1"},   {"13", "12", "12", "1"}, {"16", "17", "16", "1"},
                                {"20", "20", "20", "1"}};
  GarageFixture f;
  f.open();
  const char* texts[4] = {"engin_price", "turbo_price", "tier_price", "steering_price"};
  for (int car = 0; car < 7; ++car) {
    f.show(car);
    for (int part = 0; part < 4; ++part) EXPECT_EQ(f.text(texts[part]), expected[car][part]) << car << " " << part;
  }
  // The truck's gem parts show their own prices, its steering its one video.
  const char* truck[4] = {"25", "20", "27", "1"};
  f.show(7);
  for (int part = 0; part < 4; ++part) EXPECT_EQ(f.text(texts[part]), truck[part]) << "truck " << part;
  for (int part = 1; part <= 3; ++part) {
    for (int car = 1; car <= 7; ++car) {
      EXPECT_EQ(vortelo::Garage::part_price_text(part, car), std::to_string(vortelo::Garage::part_price(part, car)));
    }
  }
}

}  // namespace

namespace {

TEST(Garage, TheTrucksBaseStandsUnderTheTruckAloneAndLeavesWithIt) {
  GarageFixture f;
  f.open();
  f.show(7);
  EXPECT_TRUE(f.shown("base_for_truck"));
  f.show(3);
  EXPECT_FALSE(f.shown("base_for_truck"));
  // Leaving the garage on the locked truck: the main menu steps down to an open car, and the
  // truck's base and page go with the truck.
  f.show(7);
  f.tap("garageBack");
  f.run(1.0);
  ASSERT_TRUE(f.shown("menu"));
  EXPECT_EQ(f.menu().car_counter, 0);
  EXPECT_FALSE(f.shown("base_for_truck"));
  // An offer may pop up on the way home; Back closes it, as a player would.
  if (f.shown("popups")) {
    f.input.press_key(engine::Key::Back);
    f.frame();
    f.input.release_key(engine::Key::Back);
    f.run(0.3);
  }
  f.tap("garageButton");
  f.run(0.8);
  ASSERT_TRUE(f.shown("store_out"));
  EXPECT_FALSE(f.shown("base_for_truck"));
  EXPECT_FALSE(f.shown("truck_desc"));
  EXPECT_TRUE(f.shown("cars_properties"));
}

}  // namespace
