#pragma once
// The eight cars of the garage as data: data/cars.json, read once and shared by the race and the
// garage. Each car has its display name (the one name the whole game shows for it), its English
// form for the word table, the vehicle controller's base values (what the garage shows and
// publishes before any upgrade), its own paint and what its model looks like.
//
// File outline (every field is required; any other field is refused):
//
//   {
//     "format": 1,
//     "cars": [                                exactly eight, car 0 first; car 7 is the truck
//       {"name": "飞燕", "name_en": "Swiftlet", "body": "sports",
//        "colour": [r, g, b],                  0..1, the model's own paint
//        "length": 4.2, "width": 1.9, "height": 1.15, "wheel_radius": 0.35,   metres
//        "mass": 1000,                         kg
//        "maximum_velocity": 24, "acceleration": 7, "steering_speed": 3}, ...]
//   }

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/widgets.h"
#include "progress/game.h"

namespace vortelo {

inline constexpr int kCarCatalogueFormat = 1;

// What a car's model is: its shape family. The truck has its own garage layout.
enum class CarBody { Sports, Coupe, Muscle, Suv, Pickup, Hatchback, Supercar, Truck };

// The names the file uses for the body kinds ("sports", ..., "truck").
std::string_view body_name(CarBody body);

// One car of the garage.
struct CarEntry {
  std::string name;                // display name, shown in the garage, the objective and the race
  std::string name_en;             // its English form, for the word table
  CarBody body = CarBody::Sports;  // the model's shape family
  engine::Color colour;            // the model's own paint, kept unless the player paints the car
  float length = 4.2f;             // body length in metres (along the car)
  float width = 1.9f;              // body width in metres
  float height = 1.2f;             // roof height in metres, for the model
  float wheel_radius = 0.35f;      // metres, for the model
  float mass = 1000.0f;            // kg, for the rigid body
  float maximum_velocity = 0;      // m/s, before upgrades
  float acceleration = 0;          // m/s^2, before upgrades
  float steering_speed = 0;        // steering amount per second, before upgrades
};

struct CarCatalogue {
  std::array<CarEntry, kCarCount> cars;  // index = car index

  // Car `k`, clamped into 0..7 so that a stray index still names a car.
  const CarEntry& car(int k) const;
};

// The result of reading a catalogue file: the catalogue, or the one message of what is wrong.
struct CarCatalogueLoad {
  std::optional<CarCatalogue> catalogue;  // set when the file was read
  std::string error;                      // set when it was not

  bool ok() const { return catalogue.has_value(); }
};

CarCatalogueLoad parse_car_catalogue(std::string_view text, std::string_view source);
CarCatalogueLoad load_car_catalogue(const std::filesystem::path& file);

// data/cars.json in the game's data folder.
std::filesystem::path car_catalogue_path();

// The catalogue of the game's data folder, read on first use (and again when the data folder
// changes) and shared from then on; safe to call from a background load.
std::shared_ptr<const CarCatalogueLoad> game_car_catalogue();

// Puts the cars' names into the word table, the English one as their English form, so every
// text that names a car shows it in the player's language. On the main thread (a scene's build).
void add_car_names_to_words(const CarCatalogue& catalogue);

}  // namespace vortelo
