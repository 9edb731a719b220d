#pragma once
// The video-reward shop's products: the player gets a product by watching one rewarded video.
// BuyProductID keeps the product asked for and requests the video with ProcessPurchase as its
// success callback; ProcessPurchase grants the product kept last (a later request replaces it).

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/behaviour.h"

namespace vortelo {

class iap_purchaser : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "iap_purchaser"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  static std::shared_ptr<iap_purchaser> instance;

  // --- the eleven product identifiers ---
  static constexpr std::string_view removeads = "removeads";
  static constexpr std::string_view gempackone = "gempackone";
  static constexpr std::string_view gempacktwo = "gempacktwo";
  static constexpr std::string_view gemsoffer = "gemsoffer";
  static constexpr std::string_view coinpackone = "coinpackone";
  static constexpr std::string_view coinpacktwo = "coinpacktwo";
  static constexpr std::string_view coinsoffer = "coinsoffer";
  static constexpr std::string_view unlockalllevels = "unlockalllevels";
  static constexpr std::string_view unlockallcars = "unlockallcars";
  static constexpr std::string_view unlockallgame = "unlockallgame";
  static constexpr std::string_view madtruck = "madtruck";
  // All of them, in the order ProcessPurchase compares them.
  static constexpr std::array<std::string_view, 11> kProducts = {
      removeads,  gempackone,      gempacktwo,    gemsoffer,     coinpackone, coinpacktwo,
      coinsoffer, unlockalllevels, unlockallcars, unlockallgame, madtruck,
  };

  std::string _buyID;  // the product whose video runs

  void P_removeads();
  void P_gempackone();
  void P_gempacktwo();
  void P_gemsoffer();
  void P_coinpackone();
  void P_coinpacktwo();
  void P_coinsoffer();
  void P_unlockalllevels();
  void P_unlockallcars();
  void P_unlockallgame();
  void P_madtruck();
  // Keeps `productId` and asks for a rewarded video that grants it once watched.
  void BuyProductID(std::string_view productId);
  // Grants the product kept in _buyID, or logs the FAIL line for an identifier it does not know.
  void ProcessPurchase();

 protected:
  void awake() override;
};

}  // namespace vortelo
