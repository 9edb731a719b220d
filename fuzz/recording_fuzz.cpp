// A race recording as a damaged disk or a hand at the keyboard may leave it: reading it never
// crashes or throws; a refused one says why; one that is read gives values a race could have,
// and written again it reads back as the same recording.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "progress/game.h"
#include "progress/race_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vortelo::RecordingRead read = vortelo::read_recording(text);
  if (!read.recording) {
    if (read.error.empty()) __builtin_trap();
    return 0;
  }
  const vortelo::RaceRecording& r = *read.recording;
  if (!vortelo::is_level(r.level) || !vortelo::is_car(r.car) || r.position < 1 || r.position > 4) __builtin_trap();
  for (const auto& change : r.changes) {
    if (change.frame >= r.frames) __builtin_trap();
  }
  const std::string again = vortelo::write_recording(r);
  const vortelo::RecordingRead back = vortelo::read_recording(again);
  if (!back.recording || vortelo::write_recording(*back.recording) != again) __builtin_trap();
  return 0;
}
