#pragma once
// The desktop's stand-in for the native advertising library, behind the same host interface the
// Android host activity implements. A rewarded video is a full-screen card in the game's look
// with a countdown and a progress bar; when it has run its few seconds the host answers
// {"cmd":"8","flag":"1"}, and a press of its skip button answers "flag" "0". An interstitial is
// a brief card with a close button, answered {"cmd":"9","flag":"1"} when it closes. Answers go
// to the game from the host's own thread, as the native library's do; the cards are drawn and
// counted on the frame loop. The privacy command opens the privacy page in the browser.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ads/ads_host.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace vortelo::app {

class DesktopAdsHost : public AdsHost, public std::enable_shared_from_this<DesktopAdsHost> {
 public:
  // How long the cards show, in frames of the game's 70 a second.
  static constexpr int kVideoFrames = 5 * 70;
  static constexpr int kInterstitialFrames = 3 * 70;

  DesktopAdsHost();
  ~DesktopAdsHost() override;
  DesktopAdsHost(const DesktopAdsHost&) = delete;
  DesktopAdsHost& operator=(const DesktopAdsHost&) = delete;

  // The engine whose persistent scene shows the cards; until then requests show nothing.
  void attach(engine::Engine& engine);

  void setListener(std::shared_ptr<ExActivityListener> listener) override;
  void receiveGameMessage(const std::string& message) override;
  void frame() override;

  // The card's skip or close button (the frame loop's side).
  void close_card();

  // Whether interstitials show their card too. Without: each is answered at once as one with
  // nothing to show, as a real network most often answers, so panel switches are not covered
  // by a card; the rewarded videos the player asks for keep theirs.
  bool interstitial_cards = true;

 private:
  enum class Kind { Video, Interstitial };
  // Builds the card for `kind` over whatever the game shows; a card showing goes without answer.
  void show_card(Kind kind);
  void end_card(bool finished);
  // Sends the closing answer of a card of `kind` from the host's thread.
  void answer_now(Kind kind, bool finished);
  // The host's thread: sends each answer handed to it.
  void run();

  engine::Engine* engine_ = nullptr;         // where the cards are drawn
  engine::Handle<engine::GameObject> card_;  // the card on show, if any
  engine::Handle<engine::Text> countdown_;   // its seconds left
  engine::Handle<engine::Image> progress_;   // its bar
  Kind kind_ = Kind::Video;                  // what the card shows
  int elapsed_ = 0;                          // frames it has shown
  bool close_asked_ = false;                 // its button was pressed

  std::mutex mutex_;                              // guards the answers and the listener
  std::condition_variable wake_;                  // an answer to send, or the end
  std::deque<std::string> answers_;               // to send from the host's thread
  std::shared_ptr<ExActivityListener> listener_;  // the game's listener
  bool stopping_ = false;                         // the host is going
  std::thread thread_;                            // the host's own thread
};

// Sits on a card's button: its press reaches the host.
class AdCardButton : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "AdCardButton"; }
  const engine::Operations& operations() const override;

  std::weak_ptr<DesktopAdsHost> host;  // the host that showed the card

  void close();
};

}  // namespace vortelo::app
