#pragma once
// The shop's buttons and the main menu's offer pop-ups: each product button asks the purchaser
// for its product, the two watch buttons announce their reward (3 gems, 1000 cash) and ask the
// facade for a video, and the pop-ups offer single products on the main menu.

#include <memory>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class inappCallingFunc : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "inappCallingFunc"; }
  const engine::Operations& operations() const override;

  static std::shared_ptr<inappCallingFunc> instance;

  // The offer pop-ups: child 0 stays (the backdrop), children 1 to 5 are single offers.
  engine::Handle<engine::GameObject> popups;

  // --- product buttons ---
  void removeAds();
  void gemPack1();
  void gemPack2();
  void coinPack1();
  void coinPack2();
  void coisnOffer();
  void madTruck();
  void gemsOffer();
  void unlockALlLevels();
  void unlockAllCars();
  void unlockAllGame();
  // --- watch buttons: 3 gems, 1000 cash after one video ---
  void gemsWatch();
  void coinsWatch();
  // --- offer pop-ups ---
  // Shows the pop-ups and one offer chosen at random among 1 to 5; offers shown before stay.
  void showPopups();
  // Hides every offer, then the pop-ups.
  void closePopups();

 protected:
  void on_enable() override;

 private:
  bool activated_ = false;  // the first activation has run
};

}  // namespace vortelo
