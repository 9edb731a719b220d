#pragma once
// The advertising bridge: the one way the game talks to the native advertising library. Every
// command goes out as one compact JSON object of strings to the host's receiveGameMessage; the
// library answers through the listener registered at the bridge's start, and the bridge keeps
// one success and one failure callback, each replaced by the next request that takes one, for
// the answer to run. Answers may arrive on any thread: they wait in the listener's queue and
// are read here, on the frame loop, every frame, in arrival order.
//
// The bridge sits on the advertising object, made once per run and kept through scene changes
// (ensure_ads in ads/ads_manager.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ads_host.h"
#include "ads/native_message.h"
#include "ads/switch_request.h"
#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace vortelo {

class AdsManagerInfo : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "AdsManagerInfo"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  using Callback = std::function<void()>;

  // The bridge; set when the bridge object is created. Empty once it is destroyed.
  static engine::Handle<AdsManagerInfo> Instance;

  std::shared_ptr<AdsHost> jo;    // the host of the native library
  bool hasInit = false;           // the init message has been sent
  Callback onRewardedSuccessful;  // the success slot
  Callback onRewardedFail;        // the failure slot
  bool isAds = true;              // talks to the native library at all

  // Starts the bridge with `host`: holds it, registers the listener through setListener and
  // sends the init message. With isAds false it holds nothing and sends nothing.
  void start_bridge(std::shared_ptr<AdsHost> host);

  // --- commands to the library (each stores its callback, then sends) ---
  void checkInit();
  void PlayAdsVideo(Callback onSuccessful);
  void PlayAdsVideoFail(Callback onFail);
  void AddInsertScreenAds(Callback onSuccessful, std::string_view names);
  void ShowBanner(Callback onSuccessful);
  void HideBanner(Callback onSuccessful);
  void Click_Yinsi(Callback onSuccessful);
  // Writes `fields` as compact JSON and hands the text to the host.
  void sendToNative(const NativeFields& fields);

  // --- entry points for the library ---
  // A message of the library, on the frame loop: runs a callback by "cmd" and "flag".
  void ReceiveJavaMessage(std::string_view text);
  // Run the success (failure) callback, if any, and empty its slot.
  void ReceiveVideoReward();
  void ReceiveVideoFail();
  // Fetches the switch values from `switch_server` off the frame loop (a timed sequence that
  // waits for the transfer without holding a frame) and sets them as the reply says. Without a
  // server configured, nothing is asked. Every failure is one log line and changes nothing.
  void RequestServer();
  SwitchServer switch_server;  // where RequestServer asks; an empty url: nowhere
  bool switch_request_running() const { return switch_request_ != nullptr; }

  // The listener the host answers through (for a host that wants it again).
  const std::shared_ptr<ExActivityListener>& listener() const { return listener_; }

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  // Takes what the host sent since the last frame and reads each text, oldest first.
  void drain();
  engine::Sequence fetch_switches();
  std::shared_ptr<SwitchRequest> switch_request_;  // the request under way, if any
  std::shared_ptr<ExActivityListener> listener_ = std::make_shared<ExActivityListener>();  // answers' queue
};

}  // namespace vortelo
