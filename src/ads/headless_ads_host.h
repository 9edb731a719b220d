#pragma once
// The native advertising library's stand-in where there is no window (the headless runner,
// tests) and the answering rule the desktop host shares: every rewarded video and interstitial
// is answered by a setting, so every path can be played and tested.
//
//   answer      answers {"cmd":"8","flag":"1"} (video) or {"cmd":"9","flag":"1"} (interstitial)
//   answer:N    the same, read on the Nth frame after the request (answer: on the next one)
//   refuse      never answers
//   fail        answers with "flag" "0"
//
// The setting comes from --ads or $VORTELO_ADS; the desktop also knows "show" (its cards).

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_host.h"

namespace vortelo {

// How a stand-in host answers.
struct AdsAnswer {
  enum class Mode {
    Show,    // the desktop's cards: the player watches or closes them
    Answer,  // success, `frames` frames after the request
    Refuse,  // never
    Fail,    // failure ("flag" "0"), `frames` frames after the request
  };
  Mode mode = Mode::Answer;  // see above
  int frames = 0;            // delay of an answer, in frames (0: at once)
};

// Reads a setting ("answer", "answer:3", "refuse", "fail", "fail:2", "show"); nullopt and
// `error` for anything else.
std::optional<AdsAnswer> parse_ads_answer(std::string_view text, std::string& error);

// The answer to `message` under `mode` (Answer or Fail): {"cmd":"8",...} for a video,
// {"cmd":"9",...} for an interstitial; empty for a message that needs no answer.
std::string stand_in_answer(std::string_view message, bool success);

class HeadlessAdsHost : public AdsHost {
 public:
  explicit HeadlessAdsHost(AdsAnswer answer = {});

  void setListener(std::shared_ptr<ExActivityListener> listener) override;
  void receiveGameMessage(const std::string& message) override;
  void frame() override;

  // Every message received, oldest first (what tests compare).
  std::vector<std::string> messages() const;
  void clear_messages();
  // Changes how later requests are answered.
  void set_answer(AdsAnswer answer);

 private:
  struct Pending {
    std::string text;  // the answer
    int frames;        // frames still to wait
  };
  mutable std::mutex mutex_;                      // the host may be asked from tests' threads
  AdsAnswer answer_;                              // how requests are answered
  std::shared_ptr<ExActivityListener> listener_;  // where answers go
  std::vector<std::string> messages_;             // what the game sent
  std::vector<Pending> pending_;                  // answers waiting for their frame
};

}  // namespace vortelo
