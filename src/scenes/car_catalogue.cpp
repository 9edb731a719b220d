/*
 * Turns the JSON list of cars into a checked CarCatalogue and keeps one shared copy of the
 * outcome. Text goes from load_car_catalogue through parse_car_catalogue to read_catalogue, which
 * has read_car check each entry. The first broken rule ends the reading through fail, and its
 * message comes back as the load's error in place of a catalogue. game_car_catalogue wraps this
 * path with a cache behind a mutex, while add_car_names_to_words is a separate step for a
 * catalogue that has loaded.
 */
#include "scenes/car_catalogue.h"

#include <algorithm>
#include <mutex>

#include "ads/lang_mgr.h"
#include "scenes/json_fields.h"
#include "scenes/level_data.h"

namespace vortelo {

using json_fields::fail;
using json_fields::Fields;
using json_fields::Json;
using json_fields::read_float;

namespace {

constexpr std::array<std::pair<CarBody, std::string_view>, 8> kBodyNames = {{
    {CarBody::Sports, "sports"},
    {CarBody::Coupe, "coupe"},
    {CarBody::Muscle, "muscle"},
    {CarBody::Suv, "suv"},
    {CarBody::Pickup, "pickup"},
    {CarBody::Hatchback, "hatchback"},
    {CarBody::Supercar, "supercar"},
    {CarBody::Truck, "truck"},
}};

// A size or value that must be above zero and below `limit`.
float read_positive(Fields& f, std::string_view key, double limit) {
  const float value = read_float(f.at(key), f.path(key), limit);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with 0 and negative numbers.
  if (!(value > 0.0f)) fail(f.path(key), "expected a number above 0");
  return value;
}

std::string read_name(Fields& f, std::string_view key) {
  std::string name = json_fields::read_string(f.at(key), f.path(key));
  if (name.empty()) fail(f.path(key), "expected a name that is not empty");
  return name;
}

CarEntry read_car(const Json& j, const std::string& path) {
  Fields f(j, path);
  CarEntry car;
  car.name = read_name(f, "name");
  car.name_en = read_name(f, "name_en");
  const std::string body = json_fields::read_string(f.at("body"), f.path("body"));
  const auto kind = std::find_if(kBodyNames.begin(), kBodyNames.end(), [&](const auto& e) { return e.second == body; });
  // fail must not return here: kind is dereferenced below, and end() points at no entry.
  if (kind == kBodyNames.end()) {
    fail(f.path("body"), "expected one of sports, coupe, muscle, suv, pickup, hatchback, supercar, truck");
  }
  car.body = kind->first;
  const Json& colour = f.at("colour");
  // The size is checked before the loop, which indexes elements 0 to 2 without looking again.
  if (!colour.is_array() || colour.size() != 3) fail(f.path("colour"), "expected 3 numbers");
  float rgb[3];
  for (size_t i = 0; i < 3; ++i) {
    rgb[i] = read_float(colour[i], json_fields::index_path(f.path("colour"), i));
    if (rgb[i] < 0.0f || rgb[i] > 1.0f) fail(json_fields::index_path(f.path("colour"), i), "expected 0 to 1");
  }
  // The file carries no alpha, so the paint is given 1, fully opaque.
  car.colour = {rgb[0], rgb[1], rgb[2], 1.0f};
  car.length = read_positive(f, "length", 30);
  car.width = read_positive(f, "width", 10);
  car.height = read_positive(f, "height", 10);
  car.wheel_radius = read_positive(f, "wheel_radius", 3);
  car.mass = read_positive(f, "mass", 100000);
  car.maximum_velocity = read_positive(f, "maximum_velocity", 1000);
  car.acceleration = read_positive(f, "acceleration", 1000);
  car.steering_speed = read_positive(f, "steering_speed", 100);
  // Comes after the last read, because a field not asked for by now is refused; a new field must
  // be read above this line.
  f.finish();
  return car;
}

CarCatalogue read_catalogue(const Json& root) {
  Fields f(root, "");
  // Checked before the cars, so a file in another format is reported as that and not as some
  // broken car field.
  const int format = json_fields::read_int(f.at("format"), "format");
  if (format != kCarCatalogueFormat) {
    fail("format", "expected " + std::to_string(kCarCatalogueFormat) + ", found " + std::to_string(format));
  }
  const auto cars = json_fields::read_list<CarEntry>(f.at("cars"), "cars", read_car);
  // The fixed array has kCarCount slots, so a longer list would make the copy below write past its
  // end, and a shorter one would leave default cars in it.
  if (cars.size() != kCarCount) {
    fail("cars", "expected " + std::to_string(kCarCount) + " cars, found " + std::to_string(cars.size()));
  }
  CarCatalogue catalogue;
  std::copy(cars.begin(), cars.end(), catalogue.cars.begin());
  for (size_t i = 0; i < cars.size(); ++i) {
    // Comparing only with earlier cars puts the error on the later one: if cars 2 and 5 share a
    // name, cars[5].name is reported as the name of car 2 again.
    for (size_t j = 0; j < i; ++j) {
      if (cars[i].name == cars[j].name)
        fail(json_fields::index_path("cars", i) + ".name", "the name of car " + std::to_string(j) + " again");
    }
  }
  if (catalogue.cars[kTruck].body != CarBody::Truck) fail("cars[7].body", "expected truck: car 7 is the truck");
  f.finish();
  return catalogue;
}

}  // namespace

std::string_view body_name(CarBody body) {
  for (const auto& [kind, name] : kBodyNames) {
    if (kind == body) return name;
  }
  // Reached only by a value outside the enum, since the table lists all eight kinds.
  return "sports";
}

// The clamp works on the signed index before the cast, so -1 gives car 0 and 12 gives car 7; cast
// first, -1 would become a huge index.
const CarEntry& CarCatalogue::car(int k) const { return cars[static_cast<size_t>(std::clamp(k, 0, kCarCount - 1))]; }

CarCatalogueLoad parse_car_catalogue(std::string_view text, std::string_view source) {
  CarCatalogueLoad result;
  result.error =
      json_fields::parse_object(text, source, [&](const Json& root) { result.catalogue = read_catalogue(root); });
  // Keeps ok() and error in step: a result with a message never carries a catalogue.
  if (!result.error.empty()) result.catalogue.reset();
  return result;
}

CarCatalogueLoad load_car_catalogue(const std::filesystem::path& file) {
  std::string text;
  if (std::string error = json_fields::read_file(file, text, json_fields::kCatalogueFileLimit, "the car catalogue");
      !error.empty())
    return {std::nullopt, std::move(error)};
  return parse_car_catalogue(text, file.string());
}

std::filesystem::path car_catalogue_path() { return asset_dir() / "cars.json"; }

std::shared_ptr<const CarCatalogueLoad> game_car_catalogue() {
  static std::mutex mutex;
  static std::shared_ptr<const CarCatalogueLoad> cache;
  static std::filesystem::path cached_from;
  // Held through the file read, so threads that ask at the same moment wait for one load.
  const std::lock_guard lock(mutex);
  const std::filesystem::path file = car_catalogue_path();
  // A failed load is cached too, and is not retried until the path changes. Replacing the cache
  // leaves earlier callers' results alive through their own shared_ptr.
  if (!cache || cached_from != file) {
    cache = std::make_shared<const CarCatalogueLoad>(load_car_catalogue(file));
    cached_from = file;
  }
  return cache;
}

void add_car_names_to_words(const CarCatalogue& catalogue) {
  LangMgr& words = LangMgr::Instance();
  for (const CarEntry& car : catalogue.cars) words.add_word(car.name, car.name, car.name_en);
}

}  // namespace vortelo
