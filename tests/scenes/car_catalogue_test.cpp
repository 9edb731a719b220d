// The car catalogue: the shipped file, the mistakes a hand-edited file can make, and the race
// building its cars from it.

#include "scenes/car_catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/pref_store.h"
#include "kit/vehicle_controller.h"
#include "progress/keys.h"
#include "scenes/json_fields.h"
#include "support/race_game.h"

namespace {

using vortelo::CarBody;

// Each set drops repeats, so a size of 8 means eight different values: two cars sharing a name
// would leave 7.
TEST(CarCatalogue, TheShippedFileHasEightDistinctCarsWithTheTruckLast) {
  const auto loaded = vortelo::load_car_catalogue(vortelo::car_catalogue_path());
  // ASSERT rather than EXPECT, because the rest of the test dereferences the catalogue.
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  std::set<std::string> names, english;
  std::set<CarBody> bodies;
  for (const auto& car : loaded.catalogue->cars) {
    names.insert(car.name);
    english.insert(car.name_en);
    bodies.insert(car.body);
  }
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(english.size(), 8u);
  EXPECT_EQ(bodies.size(), 8u) << "every car has a shape of its own";
  EXPECT_EQ(loaded.catalogue->cars[7].body, CarBody::Truck);
  // A stray index still names a car rather than reading past the table.
  EXPECT_EQ(&loaded.catalogue->car(-3), &loaded.catalogue->cars[0]);
  // Indexes are clamped to the nearest end: -3 gives car 0 and 99 gives car 7. Comparing addresses
  // shows that the table's own entry comes back, not an equal copy.
  EXPECT_EQ(&loaded.catalogue->car(99), &loaded.catalogue->cars[7]);
}

// The shipped file, changed by `edit`, must be refused with `message` in the error.
struct BrokenCatalogue {
  const char* what;
  // Changes the parsed JSON in place. A plain function pointer is enough because the lambdas below
  // capture nothing.
  void (*edit)(nlohmann::json&);
  // Looked for anywhere in the error, so a case may give only the stable part of it, as "expected
  // one of" does without the list that follows.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description when a test
// fails, instead of the struct's raw bytes.
void PrintTo(const BrokenCatalogue& broken, std::ostream* out) { *out << broken.what; }

class CarCatalogueMistakes : public testing::TestWithParam<BrokenCatalogue> {};

TEST_P(CarCatalogueMistakes, AreRefusedWithTheirPlace) {
  std::string text;
  // read_file returns its error as text and fills `text`, so an empty result means success.
  ASSERT_TRUE(vortelo::json_fields::read_file(vortelo::car_catalogue_path(), text, vortelo::json_fields::kCatalogueFileLimit, "the car catalogue").empty());
  auto json = nlohmann::json::parse(text);
  // The file is read and parsed afresh for each case, so an edit starts from the shipped data and
  // cannot leak into the next case.
  GetParam().edit(json);
  const auto loaded = vortelo::parse_car_catalogue(json.dump(), "cars.json");
  EXPECT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error.find(GetParam().message), std::string::npos) << loaded.error;
  // rfind with position 0 can match only at the very start, so this checks that the error opens
  // with the file name passed to the parser.
  EXPECT_EQ(loaded.error.rfind("cars.json: ", 0), 0u) << loaded.error;
}

// Each case makes one mistake and leaves the rest valid, so the expected message is the one
// reached. Swapping cars 7 and 0, for instance, keeps eight cars with distinct names and only
// moves the truck off the end; a repeated name is reported at the later car, 3, and points back to
// car 1.
INSTANTIATE_TEST_SUITE_P(
    Files, CarCatalogueMistakes,
    testing::Values(
        BrokenCatalogue{"seven cars", [](nlohmann::json& j) { j["cars"].erase(3); }, "cars: expected 8 cars, found 7"},
        BrokenCatalogue{"a missing field", [](nlohmann::json& j) { j["cars"][2].erase("mass"); },
                        "cars[2].mass: missing field"},
        BrokenCatalogue{"a misspelt field",
                        [](nlohmann::json& j) {
                          // The braces make a JSON array of two numbers, one short of a colour's
                          // three.
                          j["cars"][1]["colour"] = {1, 1};
                        },
                        "cars[1].colour: expected 3 numbers"},
        BrokenCatalogue{"an unknown field", [](nlohmann::json& j) { j["cars"][0]["topspeed"] = 3; },
                        "cars[0].topspeed: unknown field"},
        BrokenCatalogue{"an unknown body", [](nlohmann::json& j) { j["cars"][4]["body"] = "van"; },
                        "cars[4].body: expected one of"},
        BrokenCatalogue{"a colour out of range", [](nlohmann::json& j) { j["cars"][5]["colour"][1] = 2.0; },
                        "cars[5].colour[1]: expected 0 to 1"},
        BrokenCatalogue{"a speed of zero", [](nlohmann::json& j) { j["cars"][6]["maximum_velocity"] = 0; },
                        "cars[6].maximum_velocity: expected a number above 0"},
        BrokenCatalogue{"an absurd speed", [](nlohmann::json& j) { j["cars"][6]["maximum_velocity"] = 1e30; },
                        "cars[6].maximum_velocity: expected a number of sensible size"},
        BrokenCatalogue{"an empty name", [](nlohmann::json& j) { j["cars"][3]["name"] = ""; },
                        "cars[3].name: expected a name that is not empty"},
        BrokenCatalogue{"two cars of one name", [](nlohmann::json& j) { j["cars"][3]["name"] = j["cars"][1]["name"]; },
                        "cars[3].name: the name of car 1 again"},
        BrokenCatalogue{"no truck last", [](nlohmann::json& j) { std::swap(j["cars"][7], j["cars"][0]); },
                        "cars[7].body: expected truck"},
        BrokenCatalogue{"another format", [](nlohmann::json& j) { j["format"] = 2; }, "format: expected 1, found 2"},
        BrokenCatalogue{"not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); },
                        "expected a JSON object at the top level"}),
    [](const testing::TestParamInfo<BrokenCatalogue>& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        // Test names may hold only letters, digits and underscores, so "a speed of zero" becomes
        // "a_speed_of_zero". The cast matters because isalnum is undefined for negative char
        // values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(CarCatalogue, TextThatIsNotJsonOrNoFileIsAClearError) {
  // The text breaks off after a comma, so it fails as JSON before any field is checked.
  EXPECT_NE(vortelo::parse_car_catalogue("{\"format\": 1,", "cars.json").error.find("cars.json: not valid JSON"),
            std::string::npos);
  EXPECT_NE(vortelo::load_car_catalogue("/nonexistent/cars.json").error.find("/nonexistent/cars.json: no such file"),
            std::string::npos);
}

// The race's cars are the catalogue's: names, bodies, masses and the values published for the
// chosen car before any upgrade.
TEST(CarCatalogue, TheRaceBuildsEveryCarFromIt) {
  const auto catalogue = vortelo::game_car_catalogue();
  ASSERT_TRUE(catalogue->ok());
  // The first car, one from the middle and the last, which covers both ends of the table.
  for (int k : {0, 3, 7}) {
    SCOPED_TRACE(k);
    test::RaceGame race(2, k);
    const vortelo::CarEntry& car_spec = catalogue->catalogue->cars[static_cast<size_t>(k)];
    engine::GameObject& player = race.player();
    EXPECT_EQ(player.name(), car_spec.name);
    // Read before any frame is run here: building the race is enough to publish the values.
    EXPECT_FLOAT_EQ(race.engine.prefs().get_float(vortelo::keys::velocityIs(k)), car_spec.maximum_velocity);
    EXPECT_FLOAT_EQ(race.engine.prefs().get_float(vortelo::keys::accelerationIs(k)), car_spec.acceleration);
    EXPECT_FLOAT_EQ(race.engine.prefs().get_float(vortelo::keys::steeringSpeedIs(k)), car_spec.steering_speed);
    // The controller is checked after two frames, so the comparison is with the speed it holds
    // once the race is running.
    race.frames(2);
    const auto* vehicle = player.get_component<kit::VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FLOAT_EQ(vehicle->maximum_velocity, car_spec.maximum_velocity);
    engine::GameObject* cars = race.engine.find("PlayerCars");
    ASSERT_NE(cars, nullptr);
    // Whichever car was chosen, all of them stand under PlayerCars in catalogue order, so child 5
    // must carry the name of car 5.
    for (int other = 0; other < vortelo::kCarCount; ++other) {
      EXPECT_EQ(cars->child(static_cast<size_t>(other))->name(),
                catalogue->catalogue->cars[static_cast<size_t>(other)].name);
    }
  }
}

}  // namespace
