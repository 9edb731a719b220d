// Writes the game's models to data/models/ (or the folder given): one glTF 2.0 file per car of
// the catalogue (data/cars.json) and per kind of prop, and removes .gltf files there that no
// longer belong to any model. An artist's model made in a modelling tool can replace any file,
// as long as it keeps the parts' names (and, for a car, the "paint" material).
//
//   model_generator [DIR]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "model_generator/models.h"
#include "scenes/car_catalogue.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fputs("usage: model_generator [DIR]   (default: the game's data/models folder)\n", argc > 2 ? stderr : stdout);
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path dir =
      argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(VORTELO_ASSET_DIR) / "models";
  const vortelo::CarCatalogueLoad cars = vortelo::load_car_catalogue(vortelo::car_catalogue_path());
  if (!cars.ok()) {
    std::fprintf(stderr, "model_generator: %s\n", cars.error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "model_generator: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  std::set<std::string> written;
  for (const model_gen::Model& model : model_gen::all_models(*cars.catalogue)) {
    const std::filesystem::path path = dir / (model.name + ".gltf");
    std::ofstream out(path, std::ios::binary);
    out << model_gen::to_gltf(model);
    if (!out) {
      std::fprintf(stderr, "model_generator: cannot write %s\n", path.c_str());
      return 1;
    }
    written.insert(path.filename().string());
    std::printf("%s\n", path.filename().c_str());
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".gltf" && !written.count(entry.path().filename().string())) {
      std::filesystem::remove(entry.path(), ec);
      std::printf("removed %s\n", entry.path().filename().c_str());
    }
  }
  return 0;
}
