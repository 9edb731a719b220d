// The switch server's reply as an attacker may send it: reading it never crashes or throws, a
// refused reply changes no switch value and says why, and a read one leaves every value a
// value the document could set.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/const.h"
#include "ads/switch_reply.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  static engine::Log log;
  static const bool silent = (log.set_sink(nullptr), true);
  (void)silent;
  vortelo::Const::reset_switches();
  const vortelo::SwitchReplyResult result = vortelo::apply_switch_reply(body, log);
  using vortelo::Const;
  if (!result.applied) {
    if (result.error.empty()) __builtin_trap();
    if (Const::adShow || Const::permanent_banner || Const::table_screen || Const::forceToExit || Const::autoVedio ||
        Const::table_screen_rate != 50 || Const::table_screen_rate1 != 50) {
      __builtin_trap();
    }
  } else if (!Const::adShow) {
    __builtin_trap();
  }
  return 0;
}
