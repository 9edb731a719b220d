/*
 * Carries the game's advertising requests to the host and brings the host's answers back as
 * callbacks. A request stores its callback in a slot and sends a command; the answer waits in the
 * listener until update drains it, and ReceiveJavaMessage then chooses the slot by command and
 * flag. start_bridge has to come before the requests, because sendToNative drops messages while no
 * host is held. The switch request runs beside this as a sequence that waits across frames.
 */
#include "ads/ads_manager_info.h"

#include <utility>

#include "ads/const.h"
#include "ads/lang_mgr.h"
#include "ads/switch_reply.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace vortelo {

engine::Handle<AdsManagerInfo> AdsManagerInfo::Instance;

const engine::Fields& AdsManagerInfo::fields() const {
  static const auto table = engine::Fields::of<AdsManagerInfo>({
      {"hasInit", &AdsManagerInfo::hasInit},
      {"isAds", &AdsManagerInfo::isAds},
  });
  return table;
}

const engine::Operations& AdsManagerInfo::operations() const {
  static const auto table = engine::Operations::of<AdsManagerInfo>({
      {"checkInit", &AdsManagerInfo::checkInit},
      {"ReceiveVideoReward", &AdsManagerInfo::ReceiveVideoReward},
      {"ReceiveVideoFail", &AdsManagerInfo::ReceiveVideoFail},
      {"RequestServer", &AdsManagerInfo::RequestServer},
  });
  return table;
}

void AdsManagerInfo::awake() { Instance = this; }

// The comparison matters when a second bridge has awakened and taken over Instance: destroying the
// older one must not clear the newer one's handle.
void AdsManagerInfo::on_destroy() {
  // The host may still hold the listener; what it sends from now on is never read.
  if (Instance.get() == this) Instance = nullptr;
}

void AdsManagerInfo::start_bridge(std::shared_ptr<AdsHost> host) {
  if (!isAds) return;
  jo = std::move(host);
  if (!jo) return;
  // The listener is registered before the init message goes out, so a host that answers from
  // inside receiveGameMessage already has somewhere to send.
  jo->setListener(listener_);
  checkInit();
}

// The word table is filled on the bridge's first frame, before any later scene shows a
// translated text.
void AdsManagerInfo::start() { LangMgr::Instance().init(); }

void AdsManagerInfo::update() {
  // The host's frame comes before the drain, so an answer that falls due in this frame also runs
  // its callback in this frame.
  if (jo) jo->frame();
  drain();
}

void AdsManagerInfo::drain() {
  for (const std::string& text : listener_->take()) {
    engine().log().info("==============" + text);
    ReceiveJavaMessage(text);
  }
}

void AdsManagerInfo::sendToNative(const NativeFields& fields) {
  if (jo) jo->receiveGameMessage(compact_message(fields));
}

void AdsManagerInfo::checkInit() {
  engine().log().info(std::string("==================================checkInit ") + (hasInit ? "True" : "False"));
  if (hasInit) return;
  hasInit = true;
  // "exit" carries the value forceToExit has at this moment. The init message goes out once, so a
  // switch reply that changes the value later does not alter what was sent.
  sendToNative({{"cmd", std::to_string(Const::NATIVE_CMD_INIT_AD)}, {"exit", Const::forceToExit ? "1" : "0"}});
}

// Even a host that answers at once does not run the callback inside this call, because the answer
// stays queued until drain reads it. The failure slot is left as it was.
void AdsManagerInfo::PlayAdsVideo(Callback onSuccessful) {
  if (!isAds) return;
  onRewardedSuccessful = std::move(onSuccessful);
  sendToNative({{"cmd", std::to_string(Const::CMD_SHOW_VIEDO)}});
}

void AdsManagerInfo::PlayAdsVideoFail(Callback onFail) {
  if (!isAds) return;
  onRewardedFail = std::move(onFail);
  sendToNative({{"cmd", std::to_string(Const::CMD_SHOW_VIEDO_FAIL)}});
}

// Shares the success slot with the rewarded video, so a request made while a video is still open
// replaces that video's callback. Passing {} empties the slot, and the closing message then finds
// nothing to run.
void AdsManagerInfo::AddInsertScreenAds(Callback onSuccessful, std::string_view names) {
  if (!isAds) return;
  onRewardedSuccessful = std::move(onSuccessful);
  sendToNative({{"cmd", std::to_string(Const::CMD_SHOW_INTERSTITIAL)}, {"names", std::string(names)}});
}

void AdsManagerInfo::ShowBanner(Callback onSuccessful) {
  engine().log().info("显示banner");
  if (!isAds) return;
  onRewardedSuccessful = std::move(onSuccessful);
  sendToNative({{"cmd", std::to_string(Const::CMD_SHOW_BANNER)}});
}

void AdsManagerInfo::HideBanner(Callback onSuccessful) {
  if (!isAds) return;
  onRewardedSuccessful = std::move(onSuccessful);
  sendToNative({{"cmd", std::to_string(Const::CMD_HIDE_BANNER)}});
}

void AdsManagerInfo::Click_Yinsi(Callback onSuccessful) {
  if (!isAds) return;
  onRewardedSuccessful = std::move(onSuccessful);
  sendToNative({{"cmd", std::to_string(Const::CMD_CLICK_YINSI)}});
}

// Emptying the slot also means that a repeated success message cannot pay the same request twice.
void AdsManagerInfo::ReceiveVideoReward() {
  // Taken out of its slot first: the callback may make a new request, which keeps its own.
  Callback callback = std::exchange(onRewardedSuccessful, nullptr);
  if (callback) callback();
}

void AdsManagerInfo::ReceiveVideoFail() {
  Callback callback = std::exchange(onRewardedFail, nullptr);
  if (callback) callback();
}

// For example, {"cmd":"8","flag":"1"} runs the success callback and {"cmd":"9","flag":"0"} the
// failure callback. A video that closes without success runs neither, and its success callback
// stays in the slot.
void AdsManagerInfo::ReceiveJavaMessage(std::string_view text) {
  if (!isAds) return;
  const NativeMessage message = parse_native_message(text);
  if (message.status == NativeMessage::Status::Null) {
    engine().log().info("======================ReceiveJavaMessage erro " + std::string(text));
    return;
  }
  if (message.status == NativeMessage::Status::Invalid) {
    // The text is shown only in part: a broken message may be any size.
    engine().log().warning("advertising bridge: a message was dropped (" + message.error +
                           "): " + std::string(text.substr(0, 200)));
    return;
  }
  if (!message.cmd) return;
  // A missing flag counts as no success, and the comparison is on the exact text: "1" succeeds,
  // "01" or "true" does not.
  const bool success = message.flag && *message.flag == Const::FLAG_TRUE;
  if (*message.cmd == Const::CMD_CLOSE_VIEDO) {
    if (success) ReceiveVideoReward();
  } else if (*message.cmd == Const::CMD_CLOSE_INTERSTITIAL) {
    if (success) {
      ReceiveVideoReward();
    } else {
      ReceiveVideoFail();
    }
  }
}

void AdsManagerInfo::RequestServer() {
  if (switch_server.url.empty()) {
    engine().log().info("advertising switches: no switch server is configured; nothing asked");
    return;
  }
  // One request at a time: a second ask while one is under way waits for the first's answer.
  if (switch_request_) return;
  start_sequence("RequestServer", fetch_switches());
}

engine::Sequence AdsManagerInfo::fetch_switches() {
  // The request lives in switch_request_ until its answer has been read; the sequence only
  // looks at it there.
  switch_request_ = std::make_shared<SwitchRequest>(switch_server);
  co_await engine::until([this] { return switch_request_->done(); });
  // Emptying the member before the answer is read lets RequestServer ask again whether or not this
  // request succeeded; the local pointer keeps the request alive while its error and body are
  // used.
  const std::shared_ptr<SwitchRequest> request = std::exchange(switch_request_, nullptr);
  if (!request->error().empty()) {
    engine().log().warning("advertising switches: " + request->error() + "; nothing changed");
    co_return;
  }
  const SwitchReplyResult result = apply_switch_reply(request->body(), engine().log());
  if (!result.applied) engine().log().warning("advertising switches: " + result.error + "; nothing changed");
}

}  // namespace vortelo
