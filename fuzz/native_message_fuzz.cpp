// A message from the native advertising library, whatever its bytes: reading it never crashes
// or throws, a text read as a message keeps only string values, and the bridge that receives it
// runs at most the callback its "cmd" and "flag" name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/ads_manager.h"
#include "ads/ads_manager_info.h"
#include "ads/headless_ads_host.h"
#include "ads/native_message.h"
#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vortelo::NativeMessage message = vortelo::parse_native_message(text);
  if (message.status == vortelo::NativeMessage::Status::Invalid && message.error.empty()) __builtin_trap();
  if (message.status != vortelo::NativeMessage::Status::Ok && (message.cmd || !message.fields.empty()))
    __builtin_trap();
  // Written again, a message reads back as the same fields.
  if (message.status == vortelo::NativeMessage::Status::Ok) {
    const vortelo::NativeMessage again = vortelo::parse_native_message(vortelo::compact_message(message.fields));
    if (again.status != vortelo::NativeMessage::Status::Ok || again.cmd != message.cmd) __builtin_trap();
  }

  static engine::Engine engine;
  static vortelo::AdsManagerInfo* bridge = [] {
    engine.log().set_sink(nullptr);
    vortelo::ensure_ads(
        engine, std::make_shared<vortelo::HeadlessAdsHost>(vortelo::AdsAnswer{vortelo::AdsAnswer::Mode::Refuse, 0}));
    return vortelo::AdsManagerInfo::Instance.get();
  }();
  int successes = 0;
  int failures = 0;
  bridge->PlayAdsVideoFail([&] { ++failures; });
  bridge->PlayAdsVideo([&] { ++successes; });
  bridge->ReceiveJavaMessage(text);
  if (successes + failures > 1) __builtin_trap();
  if (successes == 1 && !(message.cmd && (*message.cmd == 8 || *message.cmd == 9) && message.flag == "1")) {
    __builtin_trap();
  }
  if (failures == 1 && !(message.cmd && *message.cmd == 9 && message.flag != "1")) __builtin_trap();
  bridge->onRewardedSuccessful = nullptr;
  bridge->onRewardedFail = nullptr;
  return 0;
}
