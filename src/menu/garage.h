#pragma once
// The garage of the main menu: the car page with the showroom, unlocking a car once its four
// parts are owned, the three upgrades of each car, the parts with their purchase panels and the
// paint page. It refreshes the car on show every frame, after the main menu's own work.
//
// The car on show is the main menu's `car_counter` (the race reads it there); the garage's panel
// and pages (`store`, `store_out`, `paint_shop`) and the way in and out of them are the main
// menu's too (menu_manager.h).

#include <array>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"
#include "menu/car_values.h"
#include "progress/game.h"

namespace vortelo {

class MenuManager;

class Garage : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Garage"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The menu's garage; empty once its scene is gone.
  static engine::Handle<Garage> instance;

  // The cars' own driving values, which the garage publishes for the car on show until its
  // upgrades take over; filled from the car catalogue when the scene is built.
  std::array<CarValues, kCarCount> carValues{};
  // How far the showroom's camera stands back for each car, as a share of its distance for an
  // ordinary car (1): the truck, taller and longer, is framed from further away.
  std::array<float, kCarCount> carFraming{1, 1, 1, 1, 1, 1, 1, 1};

  // --- the car page ---
  // The showroom's turntable, whose children 0..7 are the cars; the name on each is the car's.
  engine::Handle<engine::GameObject> cars;
  engine::Handle<engine::GameObject> car_locked;       // notice on a locked car
  engine::Handle<engine::GameObject> openit;           // unlock control, shown once all four parts are owned
  engine::Handle<engine::Button> GoButton;             // on to the level map
  engine::Handle<engine::Button> paintButton;          // opens the paint page
  engine::Handle<engine::GameObject> back;             // the garage's back control
  engine::Handle<engine::GameObject> base_for_truck;   // the truck's own stand
  engine::Handle<engine::GameObject> cars_properties;  // the stat bars of cars 0..6
  engine::Handle<engine::GameObject> upgrade_btn;      // opens the upgrade control
  engine::Handle<engine::GameObject> truck_desc;       // the truck's description instead of its stats

  // Upgrades: a stat bar shows the value, a progress bar the steps bought.
  engine::Handle<engine::Slider> speed_slider;       // maximum velocity
  engine::Handle<engine::Slider> speed_up_slider;    // speed steps, 0..3
  engine::Handle<engine::Button> speed_upgrade_btn;  // buys a speed step
  engine::Handle<engine::Slider> Mass_slider;        // acceleration
  engine::Handle<engine::Slider> mass_up_slider;     // acceleration steps, 0..3
  engine::Handle<engine::Button> mass_upgarde_btn;   // buys an acceleration step
  engine::Handle<engine::Slider> engin_slider;       // steering speed
  engine::Handle<engine::Slider> engin_up_slider;    // steering steps, 0..3
  engine::Handle<engine::Button> engin_upgrade_btn;  // buys a steering step
  int speedUpgrade_counter = 0;                      // speed steps last written
  int brakeUpgrade_counter = 0;                      // acceleration steps last written
  int enginUpgrade_counter = 0;                      // steering steps last written
  int open_close1 = 0;                               // presses of the upgrade control: 1 open, back to 0 closed

  // Parts: 1 engine, 2 turbo, 3 tyres, 4 steering.
  engine::Handle<engine::GameObject> finalPurchasedPanel;  // part bought
  engine::Handle<engine::GameObject> buyConfirmPanel;      // confirm a part purchase
  engine::Handle<engine::GameObject> not_enough_gems;      // a purchase the gems do not cover
  engine::Handle<engine::GameObject> buyFocus1;            // owned mark of the engine
  engine::Handle<engine::GameObject> buyFocus2;            // of the turbo
  engine::Handle<engine::GameObject> buyFocus3;            // of the tyres
  engine::Handle<engine::GameObject> buyFocus4;            // of the steering
  engine::Handle<engine::Text> engin_price;                // price text of the engine
  engine::Handle<engine::Text> turbo_price;                // of the turbo
  engine::Handle<engine::Text> tier_price;                 // of the tyres
  engine::Handle<engine::Text> steering_price;             // of the steering
  engine::Handle<engine::Text> steeringVideoCounter;       // videos watched toward the steering
  engine::Handle<engine::Image> partImg;                   // the part on the confirmation panel
  std::array<std::string, 4> partsImg;                     // the four parts' pictures
  int partNo = 0;                                          // part of the open confirmation, 1..4

  // Paint: colours 1..6 green, red, blue, yellow, gray, magenta.
  engine::Handle<engine::GameObject> selector_color;  // marker on the chosen swatch
  engine::Handle<engine::GameObject> color_preset;    // its children 0..5 are the swatches
  engine::Handle<engine::GameObject> anim;            // the colour picker's animation
  int color_code = 0;                                 // last colour pressed
  int open_close = 0;                                 // presses of the picker: 1 open, back to 0 closed

  // Cars.
  void next_car();
  void previous_car();
  // Unlocks the current car for good and reports its achievement (none for car 2).
  void buyCar();
  // Upgrades of the current car, each at most three steps, paid in gems.
  void speed_upgrade();
  void brake_upgrade();
  void engin_upgrade();
  void open_close_upgrade_button();
  // Parts.
  void buy_confirm(int part);
  void buy_part();
  void buy_part_rewind();
  void buy_panel_close();
  void buy_panel_close_riwind();
  void buy_engin();
  void buy_turbo();
  void buy_tiers();
  void buy_steering();
  // The steering part's grant, after one rewarded video with the pending reward 1.
  void rewarded_video_callback_buySteering();
  void finalPurchasedPanel_open();
  void finalPurchasedPanel_open_rewind();
  void finalPurchasedPanel_close();
  void finalPurchasedPanel_close_rewind();
  // Back on the purchased panel: it goes at once.
  void finalPurchasedPanel_hide();
  void buyFocus_func();
  // Hides the not-enough-gems notice and the purchase confirmation; the turntable turns again.
  void close_purchase_notices();
  // Paint.
  void color1_paint();
  void color2_paint();
  void color3_paint();
  void color4_paint();
  void color5_paint();
  void color6_paint();
  void selectedColor();
  void getColor();
  void open_close_color_picker();

  // Turns the showroom's turntable on or off.
  void set_turntable(bool on);

  // The colour of paint number 1..6; nullopt for any other number (the model keeps its own).
  // The garage and the race both paint by it.
  static std::optional<engine::Color> paint_colour(int number);
  // The gems a part (1 engine, 2 turbo, 3 tyres) costs for a car 1..7; 0 for anything else.
  static int part_price(int part, int car);
  // The price text of a part (1..4) on the car page for a car 0..7: what a gem part is charged,
  // the table's text for car 0 and the steering.
  static std::string part_price_text(int part, int car);

 protected:
  void awake() override;
  void update() override;

 private:
  // The car on show (the main menu's), 0 without a main menu.
  int car_on_show() const;
  void set_car(int k);
  // The per-frame refresh of the garage for the car on show.
  void refresh();
  // The part price texts of the car on show.
  void part_price_texts();
  // One upgrade row of the current car: its stat bar, value and published key.
  void refresh_upgrade(int row, int car);
  // One upgrade step of the row, paid in gems.
  void upgrade(int row);
  // Whether `car` owns part 1..4.
  bool part_owned(int part, int car) const;
  // A gem purchase of part 1..3 for the current car.
  void buy_with_gems(int part);
  // Paints the body (child 0) of the current car.
  void paint_body(engine::Color colour);
  void paint(int number);
  // The car object of slot k in the showroom.
  engine::GameObject* showroom_car(int k) const;
  // Stops the turntable and poses the current car side on, for a part or an objective.
  void pose_showroom();
  bool car_page() const;
  // The owned mark of part 1..4.
  const engine::Handle<engine::GameObject>& owned_mark(int part) const;
  void restart_tweens();

  // Frames the car on show with the showroom's camera when it changes.
  void frame_car();

  bool confirm_answered_ = false;  // the open confirmation has been answered
  int framed_car_ = -1;            // the car the camera was last framed for
  float framed_share_ = 1;         // its framing share
};

}  // namespace vortelo
