// The advertising facade: one for the whole run, the rewards it pays by the pending-reward code
// exactly once, and the interstitial it asks for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_test_support.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "progress/keys.h"

namespace {

using vortelo::AdsAnswer;
using vortelo::adsManager;
using vortelo::testing::AdsWorld;
namespace keys = vortelo::keys;

// A stand-in for a controller that pays a reward of its own (the garage's steering part, the
// wheel's free spin): counts its calls and sets the code back to 0, as theirs do.
template <const char* Type, const char* Op>
class Payer : public engine::Behaviour {
 public:
  // The type name and the operation name are both template arguments, so one class can stand in
  // for two unrelated controllers.
  std::string_view type_name() const override { return Type; }
  const engine::Operations& operations() const override {
    // The table is a static inside a template, so each instantiation builds its own once, holding
    // its single operation under the name in Op.
    static const auto table = engine::Operations::of<Payer>({{Op, &Payer::pay}});
    return table;
  }
  void pay() {
    ++paid;
    // Needs a live menu record, which AdsWorld creates before any payer can run.
    vortelo::MenuManager::instance->rewadedint = 0;
  }
  int paid = 0;
};
// Named arrays with static storage, because a string literal can't be passed as a template
// argument.
constexpr char kGarage[] = "Garage";
constexpr char kSteering[] = "rewarded_video_callback_buySteering";
constexpr char kWheel[] = "FortuneWheelManager";
constexpr char kSpin[] = "spinnerRewaredVideoCallback";

TEST(AdsManager, AVideoPaysItsPendingRewardOnce) {
  struct Case {
    int code;
    int gems;
    int cash;
    int steering;
    int spins;
  };
  // Columns follow Case. Code 3 takes gems from 10 to 13 and code 4 takes cash from 100 to 1100,
  // while codes 1 and 2 only call a payer. 0 and 5 lie just outside the paying range.
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {2, 0, 0, 0, 1}, {3, 3, 0, 0, 0}, {4, 0, 1000, 0, 0}, {5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps balances, payer counts and the pending code from carrying
    // over.
    AdsWorld world;
    engine::GameObject& scene_object = world.engine.active_scene().create("payers");
    auto& steering = scene_object.add_component<Payer<kGarage, kSteering>>();
    auto& wheel = scene_object.add_component<Payer<kWheel, kSpin>>();
    world.engine.prefs().set_int(keys::gems, 10);
    world.engine.prefs().set_int(keys::cash, 100);
    world.code() = c.code;
    world.facade->WatchAdmobRewardedVideo();
    world.frame(2);
    // A second finished video without a new request pays nothing.
    world.answer(R"({"cmd":"8","flag":"1"})");
    world.frame(2);
    EXPECT_EQ(world.engine.prefs().get_int(keys::gems), 10 + c.gems) << "code " << c.code;
    EXPECT_EQ(world.engine.prefs().get_int(keys::cash), 100 + c.cash) << "code " << c.code;
    EXPECT_EQ(steering.paid, c.steering) << "code " << c.code;
    EXPECT_EQ(wheel.paid, c.spins) << "code " << c.code;
    // A paid code ends at 0, whoever paid it; an unknown code such as 5 is left as it was.
    EXPECT_EQ(world.code(), c.code >= 1 && c.code <= 4 ? 0 : c.code) << "code " << c.code;
  }
}

TEST(AdsManager, AVideoThatIsNotFinishedKeepsTheCodeAndPaysNothing) {
  for (const char* setting : {"fail", "refuse"}) {
    std::string error;
    AdsWorld world(*vortelo::parse_ads_answer(setting, error));
    // Code 3 would add gems if it were paid, so a balance still at 0 shows that nothing was.
    world.code() = 3;
    world.facade->WatchAdmobRewardedVideo();
    world.frame(3);
    EXPECT_EQ(world.engine.prefs().get_int(keys::gems), 0) << setting;
    EXPECT_EQ(world.code(), 3) << setting;
  }
}

TEST(AdsManager, TheInterstitialIsPlacementGame) {
  AdsWorld world(AdsAnswer{AdsAnswer::Mode::Refuse, 0});
  // Drops whatever start-up sent, so the exact comparison below sees the interstitial request
  // alone.
  world.host->clear_messages();
  world.facade->ShowInterstitail();
  EXPECT_EQ(world.sent(), std::vector<std::string>{R"({"cmd":"7","names":"game"})"});
  EXPECT_TRUE(world.engine.log().contains("aaaaaaaaaaaaaaaaaaaaa"));
}

TEST(AdsManager, BannersAreNeverRequested) {
  AdsWorld world(AdsAnswer{AdsAnswer::Mode::Refuse, 0});
  world.host->clear_messages();
  world.facade->showBanner();
  world.facade->hideBanner();
  // Unlike ShowInterstitail, which sends cmd 7, this similarly named call sends no message.
  world.facade->showInterstitialAd();
  EXPECT_TRUE(world.sent().empty());
  EXPECT_TRUE(world.facade->isRewardedVideoAvailable());
}

TEST(AdsManager, OneFacadeLivesThroughSceneChangesAndASecondDestroysItself) {
  AdsWorld world;
  EXPECT_EQ(adsManager::Instance(), world.facade);
  // Building this scene adds a second facade while the persistent one is alive, so each load
  // repeats the duplicate case.
  world.engine.scenes().register_scene(
      "a", {.prepare = {}, .build = [](engine::Scene& s, std::any&) { s.create("a").add_component<adsManager>(); }});
  ASSERT_TRUE(world.engine.scenes().load_now("a"));
  world.frame();
  EXPECT_EQ(adsManager::Instance(), world.facade);
  EXPECT_EQ(world.engine.find("a"), nullptr) << "the scene's own facade went at once";
  ASSERT_TRUE(world.engine.scenes().load_now("a"));
  world.frame();
  EXPECT_EQ(adsManager::Instance(), world.facade);
  // With a facade already present, ensure_ads must return that one and not make another.
  EXPECT_EQ(&vortelo::ensure_ads(world.engine), world.facade);
}

TEST(AdsManager, WithoutAFacadeInstanceIsEmpty) {
  {
    // The inner block destroys the engine before the last check, which therefore sees what
    // Instance gives once its facade is gone.
    AdsWorld world;
    EXPECT_NE(adsManager::Instance(), nullptr);
  }
  EXPECT_EQ(adsManager::Instance(), nullptr) << "the facade of an engine that is gone";
}

}  // namespace
