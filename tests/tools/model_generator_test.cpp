// The generated models: committed and fresh, read back by the game's glTF reader, and shaped as
// the game needs them (a car's painted body first and four wheels on the ground, props standing
// on the ground inside their unit box).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/model_file.h"
#include "model_generator/models.h"
#include "scenes/car_catalogue.h"
#include "scenes/level_data.h"

namespace {

// Measures the model files against three sources: the generator's own output, the car catalogue
// and the levels' lists of props. One test compares text byte for byte, and the rest load files
// through the engine's reader and check names, materials and sizes. Sizes of whole models come
// from bounds_of, which walks the node tree and feeds each corner to a Bounds. The load is
// asserted before a model is used, since a failed read gives a null model.
const std::filesystem::path kModelDir = std::filesystem::path(VORTELO_ASSET_DIR) / "models";

// Read on the first call and kept until the process ends, so the reference stays good and each
// test sees the same cars.
const vortelo::CarCatalogue& catalogue() {
  static const vortelo::CarCatalogueLoad load = vortelo::load_car_catalogue(vortelo::car_catalogue_path());
  EXPECT_TRUE(load.ok()) << load.error;
  return *load.catalogue;
}

// Binary mode keeps line endings as they are on disk, which an exact comparison needs. A file that
// can't be opened gives an empty string.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The box starts inside out, so the first corner sets both ends: after adding (1, 2, 3) alone, lo
// and hi are both (1, 2, 3). With no corner added, lo stays at 1e9 and hi at -1e9, which fails the
// limits the tests set instead of passing as a tiny model.
struct Bounds {
  engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  void add(engine::Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

// The bounds of a model's parts in its own space (places only: the generator turns no part).
Bounds bounds_of(const engine::ModelData& model) {
  Bounds b;
  // Adds up translations from the root down. A part at y 0.3 with a child at y 0 and a corner at y
  // -0.3 puts that corner at 0. It is a std::function because the lambda has to call itself.
  std::function<void(int, engine::Vec3)> walk = [&](int index, engine::Vec3 offset) {
    const engine::ModelNode& node = model.nodes[static_cast<size_t>(index)];
    const engine::Vec3 at = offset + node.translation;
    // A negative mesh index marks a node that only groups others; it adds no corners, but its
    // children are still walked.
    if (node.mesh >= 0) {
      for (const auto& primitive : model.meshes[static_cast<size_t>(node.mesh)])
        for (engine::Vec3 p : primitive.positions) b.add(at + p);
    }
    for (int child : node.children) walk(child, at);
  };
  for (int root : model.roots) walk(root, {});
  return b;
}

// Checks both ways: each generated model has its file with the same text, and each entry in the
// folder belongs to a model, so a file left behind after a rename fails too.
TEST(ModelFiles, CommittedFilesMatchTheGenerator) {
  const std::string regenerate = " is stale: run the model_generator tool and commit data/models/";
  std::set<std::string> expected;
  for (const model_gen::Model& model : model_gen::all_models(catalogue())) {
    const std::filesystem::path path = kModelDir / (model.name + ".gltf");
    expected.insert(path.filename().string());
    ASSERT_TRUE(std::filesystem::exists(path)) << path << regenerate;
    // Comparing inside EXPECT_TRUE makes a failure print the path and the advice, not both files
    // in full.
    EXPECT_TRUE(read_text(path) == model_gen::to_gltf(model)) << path << regenerate;
  }
  for (const auto& entry : std::filesystem::directory_iterator(kModelDir)) {
    EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path() << " belongs to no model";
  }
}

TEST(ModelFiles, EveryCarHasAPaintedBodyFirstAndFourWheelsOnTheGround) {
  std::set<std::string> names;
  std::vector<Bounds> shapes;
  for (const vortelo::CarEntry& car : catalogue().cars) {
    const std::string name = "car_" + std::string(vortelo::body_name(car.body));
    SCOPED_TRACE(name);
    names.insert(name);
    const engine::ModelLoad load = engine::read_model_file(kModelDir / (name + ".gltf"));
    ASSERT_NE(load.model, nullptr) << load.error;
    const engine::ModelData& model = *load.model;
    // The order of the roots is fixed: 0 the body, 1 to 4 the wheels, 5 the tail lights. The count
    // is asserted because the code below indexes up to 5.
    ASSERT_EQ(model.roots.size(), 6u);
    const engine::ModelNode& body = model.nodes[static_cast<size_t>(model.roots[0])];
    EXPECT_EQ(body.name, "body");
    ASSERT_GE(body.mesh, 0);
    // The first three flags are gathered from the body's materials and the last from the separate
    // tail light part, so a rear lamp built into the body alone does not count.
    bool painted = false, glass = false, head = false, tail = false;
    for (const auto& primitive : model.meshes[static_cast<size_t>(body.mesh)]) {
      const engine::ModelMaterial& m = model.materials[static_cast<size_t>(primitive.material)];
      painted |= m.paint;
      glass |= m.name == "glass";
      head |= m.lamp && m.name == "lamp_head";
    }
    // The tail lights are the last part, so the game can light them alone when the car brakes.
    const engine::ModelNode& lights = model.nodes[static_cast<size_t>(model.roots[5])];
    EXPECT_EQ(lights.name, "tail_lights");
    ASSERT_GE(lights.mesh, 0);
    for (const auto& primitive : model.meshes[static_cast<size_t>(lights.mesh)]) {
      const engine::ModelMaterial& m = model.materials[static_cast<size_t>(primitive.material)];
      tail |= m.lamp && m.name == "lamp_tail";
    }
    EXPECT_TRUE(painted && glass && head && tail) << "paint, windows, head and tail lights";

    const char* wheels[4] = {"wheel_front_left", "wheel_front_right", "wheel_rear_left", "wheel_rear_right"};
    // Wheel w is root w + 1, past the body. Odd w means right and w below 2 means front: w = 2 is
    // the rear left, so neither its x nor its z may be above 0.
    for (int w = 0; w < 4; ++w) {
      const engine::ModelNode& wheel = model.nodes[static_cast<size_t>(model.roots[static_cast<size_t>(w + 1)])];
      EXPECT_EQ(wheel.name, wheels[w]);
      EXPECT_NEAR(wheel.translation.y, car.wheel_radius, 1e-3f) << "the wheel stands on the ground at its axle";
      EXPECT_EQ(wheel.translation.x > 0, w % 2 == 1) << "right wheels on the right (+x) after reading";
      EXPECT_EQ(wheel.translation.z > 0, w < 2) << "front wheels ahead";
      ASSERT_EQ(wheel.children.size(), 1u) << "the tyre that rolls";
      const engine::ModelNode& tyre = model.nodes[static_cast<size_t>(wheel.children[0])];
      EXPECT_EQ(tyre.name, std::string(wheels[w]) + "_tyre");
      // Measured in the tyre's own space, without the wheel's translation, so the lowest corner
      // should lie one radius below the axle.
      Bounds b;
      for (const auto& primitive : model.meshes[static_cast<size_t>(tyre.mesh)])
        for (engine::Vec3 p : primitive.positions) b.add(p);
      EXPECT_NEAR(b.lo.y, -car.wheel_radius, 0.02f) << "the tyre is as round as the catalogue says";
      // Round, not a prism: the tread's normals point out from the axle, each its own way.
      std::set<std::pair<int, int>> directions;
      for (const auto& primitive : model.meshes[static_cast<size_t>(tyre.mesh)]) {
        for (engine::Vec3 n : primitive.normals) {
          // The axle runs along x, so normals with a larger x belong to the sides and are left
          // out. Rounding to hundredths merges near-equal ones: y and z of 0.707 become (71, 71).
          // A tread of 8 flat faces would give only 8 directions.
          if (std::abs(n.x) < 0.1f) directions.insert({std::lround(n.y * 100), std::lround(n.z * 100)});
        }
      }
      EXPECT_GE(directions.size(), 16u) << "the tyre's tread is shaded round";
    }
    const Bounds b = bounds_of(model);
    EXPECT_NEAR(b.hi.z - b.lo.z, car.length, 0.2f);
    EXPECT_NEAR(b.hi.x - b.lo.x, car.width, 0.1f);
    EXPECT_NEAR(b.lo.y, 0.0f, 0.01f) << "on its wheels, not floating";
    shapes.push_back(b);
  }
  // The set drops repeats, so two cars sharing a body would leave fewer than 8 names.
  EXPECT_EQ(names.size(), 8u) << "each car its own model";
  for (size_t i = 0; i < shapes.size(); ++i) {
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      // Height and front end are compared together: tops 0.03 apart and noses 0.02 apart give
      // 0.05, which passes. Cars that differ only at the rear or in width would count as the same.
      const float differ = std::abs(shapes[i].hi.y - shapes[j].hi.y) + std::abs(shapes[i].hi.z - shapes[j].hi.z);
      EXPECT_GT(differ, 0.04f) << "cars " << i << " and " << j << " have the same outline";
    }
  }
}

TEST(ModelFiles, EveryPropTheLevelsPlaceStandsOnTheGroundInItsBox) {
  // A set, so a kind placed many times or in several levels is checked once.
  std::set<std::string> kinds;
  for (int l = 1; l <= vortelo::kLevelCount; ++l) {
    const vortelo::LevelLoadResult level = vortelo::load_level(l);
    ASSERT_TRUE(level.ok()) << level.error;
    for (const vortelo::Prop& prop : level.level->props) kinds.insert(prop.kind);
    for (const vortelo::Hurdle& hurdle : level.level->hurdles) kinds.insert(hurdle.kind);
  }
  // Added by hand, so these two are checked even if no level names them among its props or
  // hurdles.
  kinds.insert("parked_car");
  kinds.insert("ramp");  // every ramp's look
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const engine::ModelLoad load = engine::read_model_file(kModelDir / ("prop_" + kind + ".gltf"));
    ASSERT_NE(load.model, nullptr) << load.error;
    const Bounds b = bounds_of(*load.model);
    EXPECT_LE(b.lo.y, 0.02f) << "stands on the ground, not floating";
    EXPECT_GE(b.lo.y, -0.15f) << "rocks may sink in a little, nothing more";
    // Rejects a model that is flat on the ground; the other limits are the unit box, centred in x
    // and z, with a small margin.
    EXPECT_GT(b.hi.y, 0.05f);
    EXPECT_LE(b.hi.y, 1.05f);
    EXPECT_GE(b.lo.x, -0.56f);
    EXPECT_LE(b.hi.x, 0.56f);
    EXPECT_GE(b.lo.z, -0.56f);
    // A flag's cloth flies beyond its pole's footprint.
    EXPECT_LE(b.hi.z, kind == "flag" ? 4.1f : 0.56f);
  }
}

TEST(ModelFiles, TheRampRisesFromItsFootToItsLipAndTheEffectsGlowWhereTheGamePutsThem) {
  {
    const engine::ModelLoad load = engine::read_model_file(kModelDir / "prop_ramp.gltf");
    ASSERT_NE(load.model, nullptr) << load.error;
    // The slope: the highest corner at the front (+z), the foot's edge on the ground at the back.
    float foot = 1e9f, lip = -1e9f;
    for (const auto& primitive : load.model->meshes[0]) {
      for (engine::Vec3 p : primitive.positions) {
        // Keeps the highest corner of the back edge, as 1 - y: a corner at y 0.2 gives 0.8 and
        // fails. If no corner lies in that strip, foot stays at 1e9 and fails as well.
        if (p.z < -0.49f) foot = std::min(foot, 1.0f - p.y);
        if (p.z > 0.49f) lip = std::max(lip, p.y);
      }
    }
    EXPECT_NEAR(foot, 1.0f, 1e-3f) << "the foot lies on the ground";
    EXPECT_NEAR(lip, 1.0f, 1e-3f) << "the lip is the ramp's full height";
  }
  struct Case {
    const char* file;
    float lo_z, hi_z;  // how far back and forward of its origin it reaches
    float lo_y;        // its lowest point
  };
  const Case cases[] = {
      {"fx_nitro_flame.gltf", -1.05f, 0.01f, -0.14f},  // blows back from the exhaust
      {"fx_arrow.gltf", -0.2f, 0.2f, 0.0f},            // points down at the car with its tip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const engine::ModelLoad load = engine::read_model_file(kModelDir / c.file);
    ASSERT_NE(load.model, nullptr) << load.error;
    const Bounds b = bounds_of(*load.model);
    EXPECT_GE(b.lo.z, c.lo_z);
    EXPECT_LE(b.hi.z, c.hi_z);
    // With the check above, this holds the back end to a 0.2 band: the flame must end between
    // -1.05 and -0.85, so it can be neither too long nor too short.
    EXPECT_LT(b.lo.z, c.lo_z + 0.2f);
    EXPECT_NEAR(b.lo.y, c.lo_y, 0.02f);
    for (const engine::ModelMaterial& m : load.model->materials) {
      EXPECT_GT(m.emissive.x + m.emissive.y + m.emissive.z, 0.5f) << m.name << " glows by itself";
      EXPECT_FALSE(m.lamp) << m.name << " glows by day too";
    }
  }
}

TEST(ModelFiles, TheShowroomStandsOnTheFloorRoundTheTurntableWithSixLampsOverTheCar) {
  // The floor mirrors the set: anything under the floor would show above it in the reflection.
  for (const char* file : {"set_showroom.gltf", "set_truck_base.gltf"}) {
    SCOPED_TRACE(file);
    const engine::ModelLoad load = engine::read_model_file(kModelDir / file);
    ASSERT_NE(load.model, nullptr) << load.error;
    EXPECT_GE(bounds_of(*load.model).lo.y, -1e-4f);
  }
  const engine::ModelLoad set = engine::read_model_file(kModelDir / "set_showroom.gltf");
  ASSERT_NE(set.model, nullptr) << set.error;
  // Negating the low sides turns all four into distances from the centre, and the smallest must
  // pass: reaches of 40, 36, 38 and 41 give 36, which is above 35.
  const Bounds b = bounds_of(*set.model);
  // Round the truck framed from furthest (the orbit's 16 m times its size) with room to spare.
  EXPECT_GT(std::min({-b.lo.x, b.hi.x, -b.lo.z, b.hi.z}), 35.0f);
  int lamps = 0;
  for (const engine::ModelNode& node : set.model->nodes) {
    // A match at position 0 means the name begins with "spot_"; other nodes are not counted.
    if (node.name.rfind("spot_", 0) != 0) continue;
    ++lamps;
    EXPECT_GT(node.translation.y, 6.0f) << node.name << " hangs over the car";
    EXPECT_LT(std::hypot(node.translation.x, node.translation.z), 10.0f) << node.name << " is near enough to aim at it";
  }
  EXPECT_EQ(lamps, 6);
  // The base stays within the turntable's glowing ring (4.2 m out) as the truck turns on it.
  const engine::ModelLoad base = engine::read_model_file(kModelDir / "set_truck_base.gltf");
  ASSERT_NE(base.model, nullptr) << base.error;
  // The farthest side must stay under 4.2 and the nearest beyond 3.2, so a plate reaching 3.9 each
  // way passes both.
  const Bounds plate = bounds_of(*base.model);
  EXPECT_LT(std::max({-plate.lo.x, plate.hi.x, -plate.lo.z, plate.hi.z}), 4.2f);
  EXPECT_GT(std::min({-plate.lo.x, plate.hi.x, -plate.lo.z, plate.hi.z}), 3.2f) << "wider than the truck is long";
}

TEST(ModelFiles, TheReaderRefusesWhatIsNotAModel) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vortelo_model_reader_test";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    const char* text;
  };
  // A null text writes no file, so that case tests a path that does not exist. In the last one,
  // node 0 names child 7 though there is only one node.
  const Case cases[] = {
      {"missing.gltf", nullptr},
      {"not_json.gltf", "this is no model"},
      {"no_scene.gltf", R"({"asset": {"version": "2.0"}})"},
      {"bad_child.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
                             "nodes": [{"name": "a", "children": [7]}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir / c.name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens it.
    if (c.text != nullptr) std::ofstream(path) << c.text;
    const engine::ModelLoad load = engine::read_model_file(path);
    EXPECT_EQ(load.model, nullptr);
    // The error has to name the file, so a failed load can be traced to it. These checks don't
    // stop the test, so the folder is still removed at the end.
    EXPECT_NE(load.error.find(path.string()), std::string::npos) << load.error;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
