#pragma once
// The shop panel of rewarded-video products: opening it (from the main menu, the top bar's gem
// and coin balances, the wheel and the not-enough-gems notice), its three tabs and their scroll
// positions, and closing it. The products themselves and their watch buttons are the shop's
// purchaser's (iap_purchaser.h), the offers that pop up the calling function's
// (inapp_calling_func.h).

#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"

namespace vortelo {

class Shop : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Shop"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The menu's shop; empty once its scene is gone.
  static engine::Handle<Shop> instance;

  engine::Handle<engine::GameObject> inappPanel;                    // the shop panel
  std::array<engine::Handle<engine::GameObject>, 3> inappPackages;  // shop entries: offer, gems, coins
  engine::Handle<engine::Text> RecommendedinappText;                // tab label: recommended
  engine::Handle<engine::Text> gemsinappText;                       // tab label: gems
  engine::Handle<engine::Text> coinsinappText;                      // tab label: coins
  float inappScrololerValue = 1;  // scroll position to apply when the shop opens (1 = top)
  bool IsTopinappbtns = false;    // the shop was opened from a top-bar balance button

  // Opening and closing (each a panel switch: the tweens play out, then the second step).
  void inAppPanelFunc();
  void inAppPanelFunc_rewind();
  void inAppPanelClose();
  void inAppPanelClose_rewind();
  // Back on the shop: it closes as its close button would, after a shorter exit.
  void escape_inapp();
  void escape_inappRewind();

  // The tabs, and the top bar's balance buttons that open the shop on a tab.
  void gems_btn_topMenu();
  void coins_btn_topMenu();
  void recommended_btn();
  void gems_btn();
  void coins_btn();
  void recommend_anim();
  void gems_anim();
  void coins_anim();

  // The shop's switch; false when it did not begin (the wheel turns, or a switch is under way).
  bool open_shop();

 protected:
  void awake() override;

 private:
  void set_tab_labels(int yellow);
  void switch_package(size_t index, bool on);
  // Sets the shop's scroll bar, found by its name.
  void scroll_to(float value);
  void restart_tweens();
};

}  // namespace vortelo
