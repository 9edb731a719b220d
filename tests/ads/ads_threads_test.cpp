// The native library may answer from a thread of its own: the answers wait in the listener's
// queue and their callbacks run on the frame loop, once, in arrival order. Run under
// ThreadSanitizer in CI (label threads).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_host.h"
#include "ads/ads_manager.h"
#include "ads/ads_manager_info.h"
#include "engine/engine.h"
#include "menu/ads_rewards_connection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"

namespace {

using vortelo::AdsHost;
using vortelo::ExActivityListener;

// A host that answers every video from a thread of its own, as the native library may.
class ThreadedHost : public AdsHost {
 public:
  ~ThreadedHost() override {
    for (std::thread& thread : threads_) thread.join();
  }
  void setListener(std::shared_ptr<ExActivityListener> listener) override { listener_ = std::move(listener); }
  void receiveGameMessage(const std::string& message) override {
    if (message != R"({"cmd":"6"})") return;
    threads_.emplace_back([listener = listener_, this] {
      listener->sendToGame(R"({"cmd":"8","flag":"1"})");
      answered_.fetch_add(1);
    });
  }
  int answered() const { return answered_.load(); }

 private:
  std::shared_ptr<ExActivityListener> listener_;  // where the answers go
  std::vector<std::thread> threads_;              // one per answer
  std::atomic<int> answered_{0};                  // answers sent
};

TEST(AdsThreads, AVideoAnsweredFromAnotherThreadPaysOnceOnTheFrameLoop) {
  engine::Engine engine;
  engine.log().capture();
  vortelo::connect_ads_rewards();
  vortelo::MenuManager::instance = std::make_shared<vortelo::MenuManager>();
  auto host = std::make_shared<ThreadedHost>();
  vortelo::adsManager& facade = vortelo::ensure_ads(engine, host);

  vortelo::MenuManager::instance->rewadedint = 3;
  facade.WatchAdmobRewardedVideo();
  while (host->answered() < 1) std::this_thread::yield();
  EXPECT_EQ(engine.prefs().get_int(vortelo::keys::gems), 0) << "nothing is paid off the frame loop";
  engine.frame(1.0 / 70.0);
  engine.frame(1.0 / 70.0);
  EXPECT_EQ(engine.prefs().get_int(vortelo::keys::gems), 3);
  EXPECT_EQ(vortelo::MenuManager::instance->rewadedint, 0);
  vortelo::MenuManager::instance.reset();
}

TEST(AdsThreads, ManySendersKeepEveryAnswerInOrderPerSender) {
  auto listener = std::make_shared<ExActivityListener>();
  constexpr int kSenders = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([listener, s] {
      for (int i = 0; i < kEach; ++i) listener->sendToGame(std::to_string(s) + ":" + std::to_string(i));
    });
  }
  std::vector<std::string> taken;
  for (int round = 0; round < 1000 && taken.size() < size_t{kSenders * kEach}; ++round) {
    for (std::string& text : listener->take()) taken.push_back(std::move(text));
    std::this_thread::yield();
  }
  for (std::thread& sender : senders) sender.join();
  for (std::string& text : listener->take()) taken.push_back(std::move(text));
  ASSERT_EQ(taken.size(), size_t{kSenders * kEach});
  std::vector<int> next(kSenders, 0);
  for (const std::string& text : taken) {
    const int s = std::stoi(text.substr(0, text.find(':')));
    EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[static_cast<size_t>(s)]++) << text;
  }
}

}  // namespace
