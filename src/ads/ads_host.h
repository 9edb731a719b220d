#pragma once
// The seam between the game's advertising bridge and the native advertising library that
// shows the advertisements. On Android the host is the host activity, reached through JNI; on
// the desktop it is a stand-in that shows a card for each video and interstitial; headless it
// is a host that answers by a setting. The bridge sends each command as one JSON text to
// receiveGameMessage and registers its listener once through setListener; the host answers
// through the listener's sendToGame, from any thread it likes.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vortelo {

// The listener the bridge registers with the host. sendToGame may be called from any thread;
// the texts wait in a queue until the frame loop takes them (AdsManagerInfo does, every frame),
// so the callbacks they run change the game's state on the frame loop only, in arrival order.
class ExActivityListener {
 public:
  // A JSON text from the native library (thread-safe).
  void sendToGame(std::string text);
  // Every text that has arrived since the last call, oldest first (the frame loop's side).
  std::vector<std::string> take();

 private:
  std::mutex mutex_;               // guards queue_ between the host's threads and the frame loop
  std::deque<std::string> queue_;  // texts not yet taken by the frame loop
};

// What the native advertising library offers the game.
class AdsHost {
 public:
  virtual ~AdsHost() = default;
  // Registers the bridge's listener ("setListener" of the host activity).
  virtual void setListener(std::shared_ptr<ExActivityListener> listener) = 0;
  // One command of the game, a compact JSON object of strings ("receiveGameMessage").
  virtual void receiveGameMessage(const std::string& message) = 0;
  // Once a frame, on the frame loop: a host that answers after a number of frames counts here.
  virtual void frame() {}
};

}  // namespace vortelo
