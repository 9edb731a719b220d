// The car catalogue as a hand edit or a damaged disk may leave it: reading it never crashes or
// throws, and a catalogue that reads has eight cars the race can build.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scenes/car_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vortelo::CarCatalogueLoad result = vortelo::parse_car_catalogue(text, "fuzz.json");
  if (result.ok()) {
    for (int k = -1; k <= vortelo::kCarCount; ++k) {
      const vortelo::CarEntry& car = result.catalogue->car(k);
      // The race divides by sizes and drives with these values.
      if (!std::isfinite(car.maximum_velocity) || !std::isfinite(car.length) || !std::isfinite(car.mass)) {
        __builtin_trap();
      }
    }
  } else if (result.error.empty()) {
    __builtin_trap();  // a refused catalogue says why
  }
  return 0;
}
