
/*
 * Runs the showroom where cars are browsed, upgraded, unlocked part by part and painted. The car
 * number lives in MenuManager and purchases live in the pref store; update rebuilds the controls
 * from both on every frame, so a press handler mainly writes keys and the next frame settles the
 * rest. Buying a part goes through buy_confirm, buy_part and a delayed buy_part_rewind, then a gem
 * payment or a rewarded video, and ends on the purchased panel. The delayed steps are bracketed by
 * begin_switch and end_switch, while partNo and confirm_answered_ carry the player's choice
 * between them.
 */
#include "menu/garage.h"

#include <algorithm>
#include <array>
#include <string>

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/panels.h"
#include "engine/pref_store.h"
#include "engine/transform.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "menu/cam_orbit.h"
#include "menu/menu_manager.h"
#include "menu/shown.h"
#include "progress/balance.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "services/ui_script.h"

namespace vortelo {

using menu::is_shown;
using menu::set_shown;

namespace {

// Part key values: 1 not owned, 2 owned.
constexpr int kOwned = 2;
// The steps of each upgrade.
constexpr int kUpgradeLimit = 3;

// One of the three upgrades: what it raises, by how much, for how many gems, and where it keeps
// its steps and shows them.
struct UpgradeRow {
  std::string_view counter;                              // steps bought, 0..3
  std::string_view value;                                // the value after the last step
  std::string_view progress;                             // the progress bar's position
  std::string_view published;                            // the value the race gives the car
  float step;                                            // added by one step
  int price;                                             // gems per step
  // This and the following fields are pointers to members, so one constant table serves every car
  // and the controller itself: `carValues[car].*row.own` picks the number, `this->*row.button` the
  // control.
  float CarValues::*own;                                 // the car's own value
  int Garage::*last_written;                             // the count this controller wrote last
  engine::Handle<engine::Slider> Garage::*stat_bar;      // shows the value
  engine::Handle<engine::Slider> Garage::*progress_bar;  // shows the steps
  engine::Handle<engine::Button> Garage::*button;        // buys a step
};

// The speed upgrade raises the maximum velocity; the "brake" one the acceleration (its keys say
// "Mass"); the "engine" one the steering speed (its keys say "Engin").
const std::array<UpgradeRow, 3> kUpgrades = {{
    {keys::prefix::SpeedUpgradeCounter, keys::prefix::SpeedUpgraded, keys::prefix::speedupslider,
     keys::prefix::velocityIs, 0.5f, 5, &CarValues::maximum_velocity, &Garage::speedUpgrade_counter,
     &Garage::speed_slider, &Garage::speed_up_slider, &Garage::speed_upgrade_btn},
    {keys::prefix::MassUpgradeCounter, keys::prefix::MassUpgraded, keys::prefix::massupslider,
     keys::prefix::accelerationIs, 1.0f, 3, &CarValues::acceleration, &Garage::brakeUpgrade_counter,
     &Garage::Mass_slider, &Garage::mass_up_slider, &Garage::mass_upgarde_btn},
    {keys::prefix::EnginUpgradeCounter, keys::prefix::EnginUpgraded, keys::prefix::enginupslider,
     keys::prefix::steeringSpeedIs, 0.5f, 2, &CarValues::steering_speed, &Garage::enginUpgrade_counter,
     &Garage::engin_slider, &Garage::engin_up_slider, &Garage::engin_upgrade_btn},
}};

// The part keys, in part order 1..4.
constexpr std::array<std::string_view, 4> kPartKeys = {keys::prefix::engin, keys::prefix::turbo, keys::prefix::tiers,
                                                       keys::prefix::steering};

// Gems charged for the engine, turbo and tyres of cars 1..7.
constexpr int kPartPrices[3][7] = {
    {6, 7, 9, 13, 16, 20, 25},
    {4, 6, 9, 12, 17, 20, 20},
    {3, 6, 9, 12, 16, 20, 27},
};

// The price texts of the four parts on the car page, cars 0..6. The gem parts of cars 1..7 show
// what they are charged (part_price) and their steering its one video, so only car 0's row (its
// parts are its own from the start) is read from here.
constexpr int kPartPriceTexts[4][7] = {
    {5, 6, 7, 9, 13, 16, 20},
    {5, 4, 6, 9, 12, 17, 20},
    {4, 3, 6, 9, 12, 16, 20},
    {3, 2, 6, 8, 13, 16, 20},
};

void set_text(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

template <class T>
void set_interactable(T* control, bool on) {
  if (control != nullptr) control->interactable = on;
}

// A GameObject pointer picks this overload over the template, so the result of a find by name can
// be passed straight in. An object without a Button hands null to the template, which ignores it.
void set_interactable(engine::GameObject* object, bool on) {
  if (object == nullptr) return;
  set_interactable(object->get_component<engine::Button>(), on);
}

// The bars are outputs here: they are set from code on every frame, and going without the
// notification keeps that from counting as a player's change.
void set_slider(const engine::Handle<engine::Slider>& slider, float value) {
  if (engine::Slider* s = slider.get()) s->set_value_without_notify(value);
}

}  // namespace

engine::Handle<Garage> Garage::instance;

const engine::Fields& Garage::fields() const {
  static const auto table = engine::Fields::of<Garage>({
      {"speedUpgrade_counter", &Garage::speedUpgrade_counter},
      {"brakeUpgrade_counter", &Garage::brakeUpgrade_counter},
      {"enginUpgrade_counter", &Garage::enginUpgrade_counter},
      {"open_close1", &Garage::open_close1},
      {"partNo", &Garage::partNo},
      {"color_code", &Garage::color_code},
      {"open_close", &Garage::open_close},
  });
  return table;
}

// The strings are a contract: delayed steps and the rewarded video find their method by name.
// run_callback in ads_rewards_connection.cpp looks up "rewarded_video_callback_buySteering" here,
// and a renamed entry would leave only a log line and no reward.
const engine::Operations& Garage::operations() const {
  static const auto table = engine::Operations::of<Garage>({
      {"next_car", &Garage::next_car},
      {"previous_car", &Garage::previous_car},
      {"buyCar", &Garage::buyCar},
      {"speed_upgrade", &Garage::speed_upgrade},
      {"brake_upgrade", &Garage::brake_upgrade},
      {"engin_upgrade", &Garage::engin_upgrade},
      {"open_close_upgrade_button", &Garage::open_close_upgrade_button},
      {"buy_confirm", &Garage::buy_confirm},
      {"buy_part", &Garage::buy_part},
      {"buy_part_rewind", &Garage::buy_part_rewind},
      {"buy_panel_close", &Garage::buy_panel_close},
      {"buy_panel_close_riwind", &Garage::buy_panel_close_riwind},
      {"buy_engin", &Garage::buy_engin},
      {"buy_turbo", &Garage::buy_turbo},
      {"buy_tiers", &Garage::buy_tiers},
      {"buy_steering", &Garage::buy_steering},
      {"rewarded_video_callback_buySteering", &Garage::rewarded_video_callback_buySteering},
      {"finalPurchasedPanel_open", &Garage::finalPurchasedPanel_open},
      {"finalPurchasedPanel_open_rewind", &Garage::finalPurchasedPanel_open_rewind},
      {"finalPurchasedPanel_close", &Garage::finalPurchasedPanel_close},
      {"finalPurchasedPanel_close_rewind", &Garage::finalPurchasedPanel_close_rewind},
      {"finalPurchasedPanel_hide", &Garage::finalPurchasedPanel_hide},
      {"buyFocus_func", &Garage::buyFocus_func},
      {"color1_paint", &Garage::color1_paint},
      {"color2_paint", &Garage::color2_paint},
      {"color3_paint", &Garage::color3_paint},
      {"color4_paint", &Garage::color4_paint},
      {"color5_paint", &Garage::color5_paint},
      {"color6_paint", &Garage::color6_paint},
      {"selectedColor", &Garage::selectedColor},
      {"getColor", &Garage::getColor},
      {"open_close_color_picker", &Garage::open_close_color_picker},
  });
  return table;
}

void Garage::awake() { instance = this; }

void Garage::update() {
  // After the main menu's work: the car it settled on this frame is the one refreshed.
  refresh();
  part_price_texts();
  frame_car();
}

// Rescales the orbit camera once per change of car. framed_car_ is set only after the camera was
// found, so while "MainCamera" or its CamOrbit is absent the next frame tries again.
void Garage::frame_car() {
  const int car = car_on_show();
  if (car == framed_car_ || !is_car(car)) return;
  engine::GameObject* camera = engine().find("MainCamera");
  CamOrbit* orbit = camera != nullptr ? camera->get_component<CamOrbit>() : nullptr;
  if (orbit == nullptr) return;
  // The orbit's range and its distance now scale together, so the player's zoom carries over.
  const float share = carFraming[static_cast<size_t>(car)];
  // The change is relative to the share already applied. Going from share 1 to 1.5 turns a range
  // of 10..15 into 15..22.5 and a distance of 12.5 into 18.75; going back multiplies by 1 / 1.5
  // and restores them. Each share becomes the next divisor, so no entry of carFraming may be 0.
  const float change = share / framed_share_;
  orbit->distanceMin *= change;
  orbit->distanceMax *= change;
  orbit->distanceCurrent *= change;
  framed_car_ = car;
  framed_share_ = share;
}

// Without a menu the answer is car 0, the car that is unlocked from the start.
int Garage::car_on_show() const {
  const MenuManager* menu = MenuManager::instance.get();
  return menu != nullptr ? menu->car_counter : 0;
}

// Stores the number as given. The ends of the range are held by refresh, which disables "Previous"
// at car 0 and "Next" at the truck while the car page shows.
void Garage::set_car(int k) {
  if (MenuManager* menu = MenuManager::instance.get()) menu->car_counter = k;
}

// Restarts the tweens of the whole engine, not just those of the panel that changed.
void Garage::restart_tweens() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

// The turntable is started only while the store is showing; elsewhere in the menu it is left in
// the state it has.
void Garage::close_purchase_notices() {
  set_shown(not_enough_gems, false);
  set_shown(buyConfirmPanel, false);
  // The turntable stopped for the part turns again.
  if (const MenuManager* menu = MenuManager::instance.get(); menu != nullptr && is_shown(menu->store)) {
    set_turntable(true);
  }
}

// The numbers are what color_selected saves and also the swatch order (number - 1 is the child
// index), so all three must change together. A car with no saved colour reads 0 and gets nullopt,
// which leaves its look alone.
std::optional<engine::Color> Garage::paint_colour(int number) {
  switch (number) {
    case 1: return engine::Color::green();
    case 2: return engine::Color::red();
    case 3: return engine::Color::blue();
    case 4: return engine::Color::yellow();
    case 5: return engine::Color::gray();
    case 6: return engine::Color::magenta();
    default: return std::nullopt;
  }
}

// Parts count from 1 and so do the cars with a price, hence both subtractions: the turbo (2) of
// car 3 is kPartPrices[1][2], 9 gems. 0 means there is no gem price, as for the steering and for
// car 0.
int Garage::part_price(int part, int car) {
  if (part < 1 || part > 3 || car < 1 || car > 7) return 0;
  return kPartPrices[part - 1][car - 1];
}

std::string Garage::part_price_text(int part, int car) {
  if (part < 1 || part > 4 || car < 0 || car > kTruck) return {};
  if (const int charged = part_price(part, car); charged > 0) return std::to_string(charged);
  // The steering of a car to unlock costs one rewarded video (the row's ▶): it says 1.
  if (part == 4 && car >= 1) return "1";
  // Car 0 is what arrives here, since every gem price is positive and the other cars' steering has
  // returned: its engine reads kPartPriceTexts[0][0], "5".
  return std::to_string(kPartPriceTexts[part - 1][std::min(car, kTruck - 1)]);
}

// The turntable's child order is the car numbering, so reordering the children in the scene would
// show and paint the wrong cars.
engine::GameObject* Garage::showroom_car(int k) const {
  engine::GameObject* turntable = cars.get();
  return turntable != nullptr && is_car(k) ? turntable->child(static_cast<size_t>(k)) : nullptr;
}

bool Garage::car_page() const {
  const MenuManager* menu = MenuManager::instance.get();
  return menu != nullptr && is_shown(menu->store) && is_shown(menu->store_out);
}

// Anything but 1..3 falls to the steering's mark, so there is a handle to return a reference to;
// callers pass 1..4.
const engine::Handle<engine::GameObject>& Garage::owned_mark(int part) const {
  switch (part) {
    case 1: return buyFocus1;
    case 2: return buyFocus2;
    case 3: return buyFocus3;
    default: return buyFocus4;
  }
}

// Asks for the base type Behaviour, so this code need not know which component turns the table.
// Disabling it leaves the table at its present angle.
void Garage::set_turntable(bool on) {
  if (engine::GameObject* turntable = cars.get()) {
    if (auto* behaviour = turntable->get_component<engine::Behaviour>()) behaviour->set_enabled(on);
  }
}

// The turning stops first, or it would carry the table out of the pose again. The two yaws add up,
// since the car is a child of the table: 180 - 90 leaves the car at 90 degrees.
void Garage::pose_showroom() {
  set_turntable(false);
  if (engine::GameObject* turntable = cars.get()) turntable->transform().set_local_euler_angles({0, 180, 0});
  if (engine::GameObject* car = showroom_car(car_on_show())) car->transform().set_local_euler_angles({0, -90, 0});
}

// --- the every-frame refresh ---

void Garage::refresh() {
  // Works in two passes, and the later write wins. The first lays out the car page by car number
  // alone; the second, for the car on show, applies what is saved. So GoButton, switched on for
  // car 0 in the first pass, still follows the lock in the second.
  auto& prefs = engine().prefs();
  engine::Log& log = engine().log();
  // Read once so that both passes agree on the page within the frame.
  const bool on_car_page = car_page();
  // The truck's base stands under the truck alone, wherever the showroom shows.
  set_shown(base_for_truck, car_on_show() == kTruck);

  // Step buttons and the truck's layout, on the car page only.
  if (on_car_page) {
    engine::GameObject* previous = engine().find("Previous");
    engine::GameObject* next = engine().find("Next");
    if (car_on_show() >= 0 && car_on_show() <= 6) {
      // Every car but the truck stands on the turntable with its stat bars.
      set_shown(cars_properties, true);
      set_shown(upgrade_btn, true);
      set_shown(truck_desc, false);
    }
    if (car_on_show() == 0) {
      set_interactable(previous, false);
      set_interactable(next, true);
      set_shown(car_locked, false);
      set_shown(openit, false);
      for (int part = 1; part <= 4; ++part) set_interactable(engine().find("Buy" + std::to_string(part)), false);
      set_interactable(GoButton.get(), true);
      set_interactable(paintButton.get(), true);
    } else if (car_on_show() >= 1 && car_on_show() <= 6) {
      set_interactable(previous, true);
      set_interactable(next, true);
    } else if (car_on_show() == kTruck) {
      set_shown(cars_properties, false);
      set_shown(upgrade_btn, false);
      set_shown(truck_desc, true);
      set_interactable(next, false);
      set_interactable(previous, true);
    }
  }

  // Visits all cars to hide the others, but everything after the `continue` is for the car on
  // show. The race values of the other cars therefore stay as they were last published.
  for (int i = 0; i < kCarCount; ++i) {
    engine::GameObject* car = showroom_car(i);
    if (i != car_on_show()) {
      if (car != nullptr && car->active_self()) car->set_active(false);
      continue;
    }
    set_text(steeringVideoCounter, std::to_string(prefs.get_int(keys::Steeringvideo(i))));
    if (car != nullptr && !car->active_self()) car->set_active(true);
    // Loads the saved values into carValues before the buttons are judged; upgrade() adds its step
    // to what this leaves there.
    for (int row = 0; row < static_cast<int>(kUpgrades.size()); ++row) refresh_upgrade(row, i);
    for (const UpgradeRow& row : kUpgrades) {
      if (saved::read_int(prefs, keys::indexed(row.counter, i), saved::kUpgradeSteps, log) >= kUpgradeLimit) {
        set_interactable((this->*row.button).get(), false);
      }
    }
    if (saved::car_locked(prefs, i, log)) {
      set_shown(car_locked, true);
      set_interactable(GoButton.get(), false);
      set_interactable(paintButton.get(), false);
      // On the car page the truck's upgrade controls are hidden by the layout above, so its step
      // buttons are left as they are.
      if (i != kTruck) {
        for (const UpgradeRow& row : kUpgrades) set_interactable((this->*row.button).get(), false);
      }
    } else {
      // Repaints from the saved key in every frame the car is unlocked, so a colour that was not
      // saved would last no longer than one frame.
      getColor();
      set_shown(openit, false);
      set_shown(car_locked, false);
      set_interactable(GoButton.get(), true);
      set_shown(back, true);
      set_interactable(paintButton.get(), true);
      // The three buttons are shared by all cars. One switched off for a car with 3 steps has to
      // come back on when a car with, say, 1 step is shown; at the limit it is left off.
      for (const UpgradeRow& row : kUpgrades) {
        if (saved::read_int(prefs, keys::indexed(row.counter, i), saved::kUpgradeSteps, log) != kUpgradeLimit) {
          set_interactable((this->*row.button).get(), true);
        }
      }
    }
    if (on_car_page) {
      // One missing part clears this. Car 0 has no part keys, so it ends up false there and openit
      // stays hidden, although its marks are shown.
      bool all_owned = true;
      for (int part = 1; part <= 4; ++part) {
        engine::GameObject* button = engine().find("Buy" + std::to_string(part));
        const bool owned = prefs.get_int(keys::indexed(kPartKeys[static_cast<size_t>(part - 1)], i)) == kOwned;
        all_owned = all_owned && owned;
        // Car 0's parts count as owned although it has no part keys.
        set_interactable(button, !owned && i != 0);
        set_shown(owned_mark(part), owned || i == 0);
      }
      // Offered between owning the fourth part and opening the car: once buyCar has cleared the
      // lock, the next frame hides it.
      set_shown(openit, all_owned && saved::car_locked(prefs, i, log));
    } else {
      set_shown(openit, false);
    }
  }
}

void Garage::refresh_upgrade(int row_index, int car) {
  const UpgradeRow& row = kUpgrades[static_cast<size_t>(row_index)];
  auto& prefs = engine().prefs();
  engine::Log& log = engine().log();
  // A reference into carValues, so the assignment below replaces the car's current value. With a
  // base of 30 and two speed steps of 0.5, the key holds 31; each frame sets 31 again rather than
  // adding to it, so running every frame does no harm.
  float& vehicle = carValues[static_cast<size_t>(car)].*row.own;
  const int steps = saved::read_int(prefs, keys::indexed(row.counter, car), saved::kUpgradeSteps, log);
  const float progress = prefs.get_float(keys::indexed(row.progress, car));
  if (steps != 0) {
    // A value no garage could have saved counts as missing: the car keeps its own value.
    const float value = saved::read_float(prefs, keys::indexed(row.value, car), saved::kCarValue, log, vehicle);
    set_slider(this->*row.stat_bar, value);
    vehicle = value;
    set_slider(this->*row.progress_bar, progress);
    // Published with or without upgrades, because the race reads this key and not the step count.
    prefs.set_float(keys::indexed(row.published, car), value);
  } else {
    set_slider(this->*row.stat_bar, vehicle);
    prefs.set_float(keys::indexed(row.published, car), vehicle);
    set_slider(this->*row.progress_bar, progress);
  }
}

void Garage::part_price_texts() {
  // An out-of-range number would give empty strings; returning here keeps the last prices on
  // screen instead.
  if (!is_car(car_on_show())) return;
  set_text(engin_price, part_price_text(1, car_on_show()));
  set_text(turbo_price, part_price_text(2, car_on_show()));
  set_text(tier_price, part_price_text(3, car_on_show()));
  set_text(steering_price, part_price_text(4, car_on_show()));
}

// --- cars ---

void Garage::next_car() { set_car(car_on_show() + 1); }

void Garage::previous_car() { set_car(car_on_show() - 1); }

// Takes no gems: the car has been paid for through its four parts, and refresh shows openit only
// when all of them are owned.
void Garage::buyCar() {
  engine().prefs().set_int(keys::LockCar(car_on_show()), 0);
  UIScript* achievements = UIScript::Instance.get();
  // The lock is already written at this point, so the car opens even when there is nobody to
  // report the achievement to.
  if (achievements == nullptr) return;
  switch (car_on_show()) {
    case 1: achievements->achievement_temper_car(); break;
    case 3: achievements->achievement_cosmos_car(); break;
    case 4: achievements->achievement_expendition_car(); break;
    case 5: achievements->achievement_mellenium_car(); break;
    case 6: achievements->achievement_majestry_car(); break;
    case 7: achievements->achievement_mad_truck(); break;
    default: break;  // car 2 has no achievement of its own
  }
}

// --- upgrades ---

void Garage::speed_upgrade() { upgrade(0); }

void Garage::brake_upgrade() { upgrade(1); }

void Garage::engin_upgrade() { upgrade(2); }

void Garage::upgrade(int row_index) {
  if (!is_car(car_on_show())) return;
  const UpgradeRow& row = kUpgrades[static_cast<size_t>(row_index)];
  auto& prefs = engine().prefs();
  engine::Log& log = engine().log();
  const int car = car_on_show();
  int steps = saved::read_int(prefs, keys::indexed(row.counter, car), saved::kUpgradeSteps, log);
  // Checked before the gems, so a press on a full upgrade neither charges nor shows the shortage
  // notice.
  if (steps == kUpgradeLimit) return;
  if (prefs.get_int(keys::gems) < row.price) {
    set_shown(not_enough_gems, true);
    return;
  }
  // From here the step is certain. A second speed step with 12 gems saves count 2, raises the
  // value by 0.5, moves the bar by 1 and leaves 7 gems.
  ++steps;
  this->*row.last_written = steps;
  prefs.set_int(keys::indexed(row.counter, car), steps);
  float& vehicle = carValues[static_cast<size_t>(car)].*row.own;
  // Builds on the value refresh last loaded, which already includes the earlier steps; the sum is
  // then saved whole, not as a difference.
  vehicle += row.step;
  set_slider(this->*row.stat_bar, vehicle);
  prefs.set_float(keys::indexed(row.value, car), vehicle);
  // The bar's own range limits the steps it shows; the key keeps what the bar shows.
  if (engine::Slider* bar = (this->*row.progress_bar).get()) {
    bar->set_value_without_notify(bar->value() + 1.0f);
    prefs.set_float(keys::indexed(row.progress, car), bar->value());
  } else {
    prefs.set_float(keys::indexed(row.progress, car), prefs.get_float(keys::indexed(row.progress, car)) + 1.0f);
  }
  // The price goes in as a negative amount; the check above has made sure the balance covers it.
  add_to_balance(prefs, keys::gems, -row.price, log);
}

void Garage::open_close_upgrade_button() {
  // Counts presses as a two-step toggle: 0 becomes 1 and opens, 1 becomes 2, closes and goes back
  // to 0. The count moves even without an animator.
  ++open_close1;
  // The upgrade control's animation is the main menu's: its garage switch stills it.
  const MenuManager* menu = MenuManager::instance.get();
  engine::GameObject* control = menu != nullptr ? menu->anim1.get() : nullptr;
  engine::Animator* animator = control != nullptr ? control->get_component<engine::Animator>() : nullptr;
  if (animator != nullptr) animator->set_enabled(true);
  if (open_close1 == 1) {
    if (animator != nullptr) animator->play("upgrade_animation");
  } else if (open_close1 == 2) {
    if (animator != nullptr) animator->play("upgrade_close");
    open_close1 = 0;
  }
}

// --- parts ---

bool Garage::part_owned(int part, int car) const {
  // Reads the key alone, so car 0 answers false for parts it has from the start; the buying
  // methods turn car 0 away themselves.
  if (part < 1 || part > 4) return false;
  return engine().prefs().get_int(keys::indexed(kPartKeys[static_cast<size_t>(part - 1)], car)) == kOwned;
}

void Garage::buy_confirm(int part) {
  // An owned part asks nothing: it cannot be bought twice.
  if (part_owned(part, car_on_show()) || engine::switching(engine())) return;
  restart_tweens();
  pose_showroom();
  set_shown(buyConfirmPanel, true);
  // Arms the confirmation for one answer; buy_part and buy_panel_close use it up.
  confirm_answered_ = false;
  if (part < 1 || part > 4) return;
  // Remembered for later steps: buy_part_rewind picks the purchase by it and the purchased panel
  // its picture.
  partNo = part;
  if (engine::Image* picture = partImg.get()) picture->sprite = partsImg[static_cast<size_t>(part - 1)];
}

void Garage::buy_part() {
  // The confirmation pays once: a second press before its panel closes does nothing.
  if (confirm_answered_ || !is_shown(buyConfirmPanel)) return;
  // The answer counts only if the switch was accepted. When another one is under way the press is
  // dropped and the player can press again.
  if (engine::begin_switch(*this, "buy_part_rewind", 0.2)) confirm_answered_ = true;
}

void Garage::buy_part_rewind() {
  // Ended before the purchase, because a gem purchase opens the purchased panel with a switch of
  // its own, which would be refused while this one still counted as under way.
  engine::end_switch(engine());
  switch (partNo) {
    case 1: buy_engin(); break;
    case 2: buy_turbo(); break;
    case 3: buy_tiers(); break;
    case 4: buy_steering(); break;
    default: break;
  }
}

void Garage::buy_panel_close() {
  // Closing uses up the answer too, so a press on buy while the panel is on its way out does not
  // pay.
  if (engine::begin_switch(*this, "buy_panel_close_riwind", 0.4)) confirm_answered_ = true;
}

void Garage::buy_panel_close_riwind() {
  engine::end_switch(engine());
  set_turntable(true);
  set_shown(buyConfirmPanel, false);
  restart_tweens();
}

void Garage::buy_engin() { buy_with_gems(1); }

void Garage::buy_turbo() { buy_with_gems(2); }

void Garage::buy_tiers() { buy_with_gems(3); }

// Checks car, ownership and price itself, since buy_engin, buy_turbo and buy_tiers are also
// operations that can run without the confirmation. The engine of car 2 costs 7: with 10 gems 3
// are left, with 6 nothing is written and the notice appears.
void Garage::buy_with_gems(int part) {
  const int car = car_on_show();
  if (car < 1 || car > kTruck) return;
  auto& prefs = engine().prefs();
  if (part_owned(part, car)) return;
  const int price = part_price(part, car);
  if (prefs.get_int(keys::gems) < price) {
    set_shown(not_enough_gems, true);
    return;
  }
  add_to_balance(prefs, keys::gems, -price, engine().log());
  prefs.set_int(keys::indexed(kPartKeys[static_cast<size_t>(part - 1)], car), kOwned);
  // Gives the result at once; the next refresh of the car page derives the same state from the key
  // just saved.
  set_interactable(engine().find("Buy" + std::to_string(part)), false);
  set_shown(owned_mark(part), true);
  finalPurchasedPanel_open();
  invoke("finalPurchasedPanel_close", 3.0);
}

void Garage::buy_steering() {
  const int car = car_on_show();
  if (car < 1 || car > kTruck || part_owned(4, car)) return;
  // The reward is announced before the video is asked for; the facade pays it once watched.
  MenuManager* menu = MenuManager::instance.get();
  if (menu == nullptr) return;
  // Code 1 tells the reward hooks to run this controller's callback; 2 would be the wheel's. With
  // no video available it goes back to 0 below, so that no steering reward stays pending.
  menu->rewadedint = 1;
  if (adsManager* ads = adsManager::Instance(); ads != nullptr && ads->isRewardedVideoAvailable()) {
    // The confirmation gives way to the video; its reward ends on the purchased panel.
    set_shown(buyConfirmPanel, false);
    set_turntable(true);
    ads->WatchAdmobRewardedVideo();
  } else {
    // The notice comes over the confirmation, which stays for another try.
    set_shown(menu->videoNotAvail, true);
    menu->rewadedint = 0;
  }
}

void Garage::rewarded_video_callback_buySteering() {
  // The car is read when the reward arrives, so the one on show at that moment receives it.
  const int car = car_on_show();
  if (car >= 1 && car <= kTruck) {
    auto& prefs = engine().prefs();
    // The first video grants the steering, later ones only raise the count. The test has to come
    // before the increment, after which the count is no longer 0.
    if (prefs.get_int(keys::Steeringvideo(car)) == 0) {
      prefs.set_int(keys::steering(car), kOwned);
      set_interactable(engine().find("Buy4"), false);
      set_shown(buyFocus4, true);
    }
    const int videos =
        add_saturating(prefs.get_int(keys::Steeringvideo(car)), 1, keys::Steeringvideo(car), engine().log());
    prefs.set_int(keys::Steeringvideo(car), videos);
    set_text(steeringVideoCounter, std::to_string(videos));
    // The steering flow ends as a gem purchase does, on the purchased panel.
    if (const MenuManager* menu = MenuManager::instance.get(); menu != nullptr && is_shown(menu->store)) {
      // Set here because the callback can run without a confirmation having chosen a part; the
      // panel would then show another picture or none.
      partNo = 4;
      finalPurchasedPanel_open();
      invoke("finalPurchasedPanel_close", 3.0);
    }
  }
  // Cleared whether or not a car was paid, so the same reward is not left pending.
  if (MenuManager* menu = MenuManager::instance.get()) menu->rewadedint = 0;
}

void Garage::finalPurchasedPanel_open() {
  // Shown at once should another switch be under way: the purchase has been made either way.
  if (!engine::begin_switch(*this, "finalPurchasedPanel_open_rewind", 0.1)) finalPurchasedPanel_open_rewind();
}

void Garage::finalPurchasedPanel_open_rewind() {
  engine::end_switch(engine());
  set_shown(finalPurchasedPanel, true);
  set_shown(buyConfirmPanel, false);
  restart_tweens();
  if (partNo >= 1 && partNo <= 4) {
    if (engine::GameObject* shown = engine().find("partofcar")) {
      if (auto* picture = shown->get_component<engine::Image>())
        picture->sprite = partsImg[static_cast<size_t>(partNo - 1)];
    }
  }
}

void Garage::finalPurchasedPanel_close() {
  // The delayed close may arrive after finalPurchasedPanel_hide has already put the panel away; it
  // then has nothing to do and starts no switch.
  if (!is_shown(finalPurchasedPanel)) return;
  // The panel has no button of its own: should another switch be under way, it tries again.
  if (!engine::begin_switch(*this, "finalPurchasedPanel_close_rewind", 0.6)) invoke("finalPurchasedPanel_close", 0.2);
}

// The immediate way out, without a switch or a tween restart.
void Garage::finalPurchasedPanel_hide() {
  set_shown(finalPurchasedPanel, false);
  set_turntable(true);
}

void Garage::finalPurchasedPanel_close_rewind() {
  engine::end_switch(engine());
  set_shown(finalPurchasedPanel, false);
  set_turntable(true);
  restart_tweens();
}

// Clears the marks for the moment only: on the car page the next refresh shows those of owned
// parts again.
void Garage::buyFocus_func() {
  for (int part = 1; part <= 4; ++part) set_shown(owned_mark(part), false);
}

// --- paint ---

void Garage::paint_body(engine::Color colour) {
  // The body is the car's first child by scene order. Only the renderer changes here; saving is
  // left to selectedColor.
  engine::GameObject* car = showroom_car(car_on_show());
  engine::GameObject* body = car != nullptr ? car->child(0) : nullptr;
  if (body == nullptr) return;
  if (auto* renderer = body->get_component<engine::Renderer>()) renderer->color = colour;
}

// Paints first for an instant result, then saves, because refresh repaints an unlocked car from
// the key on the next frame. A number outside 1..6 neither paints nor gets saved.
void Garage::paint(int number) {
  if (const auto colour = paint_colour(number)) paint_body(*colour);
  color_code = number;
  selectedColor();
}

void Garage::color1_paint() { paint(1); }
void Garage::color2_paint() { paint(2); }
void Garage::color3_paint() { paint(3); }
void Garage::color4_paint() { paint(4); }
void Garage::color5_paint() { paint(5); }
void Garage::color6_paint() { paint(6); }

void Garage::selectedColor() {
  if (color_code < 1 || color_code > 6 || !is_car(car_on_show())) return;
  engine().prefs().set_int(keys::color_selected(car_on_show()), color_code);
}

void Garage::getColor() {
  if (!is_car(car_on_show())) return;
  const int number = engine().prefs().get_int(keys::color_selected(car_on_show()));
  const auto colour = paint_colour(number);
  if (!colour) return;
  engine::GameObject* swatches = color_preset.get();
  engine::GameObject* swatch = swatches != nullptr ? swatches->child(static_cast<size_t>(number - 1)) : nullptr;
  engine::GameObject* selector = selector_color.get();
  if (swatch != nullptr && selector != nullptr) {
    auto* to = selector->get_component<engine::RectTransform>();
    const auto* from = swatch->get_component<engine::RectTransform>();
    // Anchored positions are relative to the parent, so copying one is right only between
    // siblings; otherwise the selector takes the swatch's world position.
    if (to != nullptr && from != nullptr && selector->parent() == swatch->parent()) {
      to->anchored_position = from->anchored_position;
    } else {
      selector->transform().set_position(swatch->transform().position());
    }
  }
  paint_body(*colour);
}

void Garage::open_close_color_picker() {
  // The same two-press toggle as the upgrade control, with its own counter: the first press opens,
  // the second closes and returns to 0.
  ++open_close;
  engine::Animator* animator = anim.get() != nullptr ? anim->get_component<engine::Animator>() : nullptr;
  if (animator != nullptr) animator->set_enabled(true);
  if (open_close == 1) {
    if (animator != nullptr) animator->play("colorPicker");
  } else if (open_close == 2) {
    if (animator != nullptr) animator->play("closepicker");
    open_close = 0;
  }
}

}  // namespace vortelo
