// The fortune wheel's part of the menu: the wheel's controller on an object of its own (so a
// spin goes on, and pays, when the player closes the panel while it turns), its sounds, its
// wiring to the spinner panel and the prize panel, the car names of its part texts from the car
// catalogue, and its hooks into the main menu.

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "menu/menu_manager.h"
#include "menu/shop.h"
#include "menu/shown.h"
#include "scenes/car_catalogue.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"
#include "services/fortune_wheel_manager.h"

namespace vortelo {

namespace {

constexpr std::string_view kWho = "menu scene";

const UiWiring<FortuneWheelManager> kWheelWiring = {
    wire("nedel", &FortuneWheelManager::nedel),
    wire("coinsMove", &FortuneWheelManager::coinsMove),
    wire("dimondsMove", &FortuneWheelManager::dimondsMove),
    wire("selector", &FortuneWheelManager::selector),
    wire("light1", &FortuneWheelManager::light1),
    wire("light2", &FortuneWheelManager::light2),
    wire("TurnButton", &FortuneWheelManager::TurnButton),
    wire("Circle", &FortuneWheelManager::Circle),
    wire("CoinsDeltaText", &FortuneWheelManager::CoinsDeltaText),
    wire("CurrentCoinsText", &FortuneWheelManager::CurrentCoinsText),
    wire("winPanel", &FortuneWheelManager::winPanel),
    wire("winPanelImage", &FortuneWheelManager::winPanelImage),
    wire("winningText", &FortuneWheelManager::winningText),
    wire("winCarpartName", &FortuneWheelManager::winCarpartName),
    wire("steer", "steering", &FortuneWheelManager::steer),
    wire("turbo", &FortuneWheelManager::turbo),
    wire("engin", &FortuneWheelManager::engin),
    wire("tier", "tiers", &FortuneWheelManager::tier),
    wire("CoinsEndedPanel", &FortuneWheelManager::CoinsEndedPanel),
    wire("SpinnerRewardedVideoCounter", &FortuneWheelManager::SpinnerRewardedVideoCounter),
};

engine::AudioSource& sound(engine::GameObject& holder, std::string name, std::string clip) {
  auto& source = holder.create_child(std::move(name)).add_component<engine::AudioSource>();
  source.set_clip(std::move(clip));
  return source;
}

}  // namespace

void build_menu_wheel(MenuBuild& build) {
  engine::GameObject& holder = build.scene.create("FortuneWheelManager");
  auto& wheel = holder.add_component<FortuneWheelManager>();
  build.unwired += apply_wiring(kWheelWiring, wheel, build.ui, build.scene.engine().log(), kWho);
  wheel.turnWheelSound = &sound(holder, "turnWheel Sound", "wheel_spin");
  wheel.emptyAudio = &sound(holder, "emptyAudio", "prize_empty");
  wheel.winAudio = &sound(holder, "winAudio", "prize_cash");
  wheel.winpanelSprites = {"prize_engine", "prize_nitro", "prize_steering", "prize_tyres", "prize_gems", "prize_cash"};
  wheel.audioWinning = {"prize_nitro", "prize_cash", "prize_gems", "prize_empty", "prize_parts"};
  // The part texts name the cars as the whole game does.
  for (size_t car = 1; car < wheel.carNames.size() && car < build.catalogue.cars.size(); ++car) {
    wheel.carNames[car] = build.catalogue.cars[car].name;
  }

  engine::Handle<MenuManager> menu(&build.menu);
  wheel.hooks.set_pending_reward = [menu](int code) {
    if (menu) menu->rewadedint = code;
  };
  wheel.hooks.show_video_not_available = [menu] {
    if (menu) menu::set_shown(menu->videoNotAvail, true);
  };
  wheel.hooks.set_shop_scroll = [](float value) {
    if (Shop* shop = Shop::instance.get()) shop->inappScrololerValue = value;
  };
  wheel.hooks.open_shop = [] {
    if (Shop* shop = Shop::instance.get()) shop->inAppPanelFunc();
  };
  wheel.hooks.refresh_cash_text = [menu] {
    if (menu && menu->cash) menu->cash->text = std::to_string(menu->engine().prefs().get_int("cash"));
  };
}

}  // namespace vortelo
