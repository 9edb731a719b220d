// A level file as a hand edit or a damaged disk may leave it: reading it never crashes or
// throws, and a level that reads is put through the checks the race relies on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scenes/level_data.h"
#include "scenes/level_validation.h"
#include "track_generator/level_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vortelo::LevelLoadResult result = vortelo::parse_level(text, "fuzz.json");
  if (result.ok()) {
    // What the race builds from must be checkable, whatever the numbers in it.
    static_cast<void>(vortelo::validate_level(*result.level));
    static_cast<void>(vortelo::level_to_json(*result.level));
  }
  return 0;
}
