/*
 * Turns ad requests from the game into timed cards and sends back the closing answers a native
 * library would give. A request comes in through receiveGameMessage, which builds a card or
 * answers at once; frame() then counts the card down and ends it when its time is up or its button
 * was pressed. Each answer goes into a queue that a separate thread empties into the listener. The
 * mutex covers the queue, the listener and the stop flag, while the card's own state has no lock
 * and must stay on one thread. attach must come first, since requests before it are dropped.
 */
#include "app/desktop/desktop_ads_host.h"

#include <algorithm>
#include <cmath>

#include "ads/const.h"
#include "ads/lang_mgr.h"
#include "ads/native_message.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace vortelo::app {

namespace {

// The game's panel colour, its amber and its green, as the menu draws them.
constexpr engine::Color kPanel{0.11f, 0.14f, 0.21f, 0.97f};
constexpr engine::Color kAmber{1, 0.71f, 0, 1};
constexpr engine::Color kGreen{0.16f, 0.62f, 0.3f, 1};

// With both anchors on one point the rectangle does not stretch with its parent, so size_delta is
// its full size and position is the offset of its centre from that point.
engine::RectTransform& place(engine::GameObject& object, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size) {
  auto& rect = object.add_component<engine::RectTransform>();
  rect.anchor_min = anchor;
  rect.anchor_max = anchor;
  rect.pivot = {0.5f, 0.5f};
  rect.anchored_position = position;
  rect.size_delta = size;
  return rect;
}

// Text ignores raycasts so that a caption lying over a button leaves the press to the button. The
// returned reference lets show_card keep hold of the countdown.
engine::Text& label(engine::GameObject& parent, std::string name, std::string text, int size, engine::Color colour,
                    engine::Vec2 position, engine::Vec2 box) {
  engine::GameObject& line = parent.create_child(std::move(name));
  place(line, {0.5f, 0.5f}, position, box);
  auto& t = line.add_component<engine::Text>();
  t.text = std::move(text);
  t.font_size = size;
  t.color = colour;
  t.alignment = engine::TextAlignment::MiddleCenter;
  t.raycast_target = false;
  return t;
}

}  // namespace

const engine::Operations& AdCardButton::operations() const {
  // The key "close" is the name the button's on_click entry gives in show_card; the two strings
  // must match for a press to arrive here.
  static const auto table = engine::Operations::of<AdCardButton>({{"close", &AdCardButton::close}});
  return table;
}

void AdCardButton::close() {
  // The card may outlive the host, in which case the lock fails and the press does nothing.
  if (auto shown_by = host.lock()) shown_by->close_card();
}

// The thread may enter run() before this constructor returns. That works because thread_ is the
// last member declared, so the mutex, queue and stop flag are already initialised; keep it last.
DesktopAdsHost::DesktopAdsHost() : thread_([this] { run(); }) {}

DesktopAdsHost::~DesktopAdsHost() {
  {
    // Setting the flag under the mutex keeps run() from missing the wake-up between testing its
    // condition and going to sleep, which would leave join() waiting forever.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DesktopAdsHost::attach(engine::Engine& engine) { engine_ = &engine; }

void DesktopAdsHost::setListener(std::shared_ptr<ExActivityListener> listener) {
  const std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void DesktopAdsHost::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !answers_.empty(); });
    // Stopping is tested before the queue, so answers still waiting at shutdown are dropped.
    if (stopping_) return;
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    // The listener is copied under the lock and called without it: setListener can swap it
    // meanwhile without destroying the one in use, and a listener that calls back into the host
    // does not deadlock on the mutex. With no listener set, the answer is discarded.
    const std::shared_ptr<ExActivityListener> listener = listener_;
    lock.unlock();
    if (listener) listener->sendToGame(std::move(answer));
    lock.lock();
  }
}

void DesktopAdsHost::receiveGameMessage(const std::string& message) {
  const NativeMessage request = parse_native_message(message);
  if (request.status != NativeMessage::Status::Ok || !request.cmd || engine_ == nullptr) return;
  if (*request.cmd == Const::CMD_SHOW_VIEDO) {
    show_card(Kind::Video);
  } else if (*request.cmd == Const::CMD_SHOW_INTERSTITIAL) {
    if (interstitial_cards) {
      show_card(Kind::Interstitial);
    } else {
      answer_now(Kind::Interstitial, false);
    }
  } else if (*request.cmd == Const::CMD_CLICK_YINSI) {
    // The desktop has no advertiser's privacy page to show: the game's own privacy note is on
    // the settings' About page, which the privacy button opens beside telling the library.
    engine_->log().info("advertising library: privacy asked; the game's privacy note is in its settings");
  }
}

void DesktopAdsHost::show_card(Kind kind) {
  // One card at a time: a card still showing goes without an answer, since the bridge has
  // already given its slot to the new request.
  if (engine::GameObject* old = card_.get()) engine_->destroy(*old);
  // Count and press are reset for each card, or a press left from the replaced card would end the
  // new one on its first frame.
  kind_ = kind;
  elapsed_ = 0;
  close_asked_ = false;
  const bool video = kind == Kind::Video;

  engine::GameObject& card = engine_->persistent_scene().create(video ? "adVideoCard" : "adInterstitialCard");
  auto& cover = card.add_component<engine::RectTransform>();
  cover.anchor_min = {0, 0};
  cover.anchor_max = {1, 1};
  cover.size_delta = {0, 0};
  // The card takes every touch, click and focus move: the game under it waits.
  auto& shade = card.add_component<engine::Image>();
  shade.sprite = "panel";
  shade.color = {0.02f, 0.03f, 0.06f, 0.9f};
  auto& panel = card.add_component<engine::Panel>();
  panel.modal = true;
  panel.dim = false;  // its own shade darkens the game

  engine::GameObject& plate = card.create_child("adCardPlate");
  place(plate, {0.5f, 0.5f}, {0, 0}, video ? engine::Vec2{760, 420} : engine::Vec2{640, 340});
  auto& plate_image = plate.add_component<engine::Image>();
  plate_image.sprite = "panel";
  plate_image.color = kPanel;

  const LangMgr& words = LangMgr::Instance();
  label(plate, "adCardTitle", words.getWord(video ? "广告视频 VIDEO" : "广告 ADVERT"), 40, kAmber,
        {0, video ? 150.0f : 110.0f}, {700, 60});
  label(plate, "adCardLine", words.getWord(video ? "看完视频即可领取奖励" : "稍候片刻 · 马上回到游戏"), 24,
        {0.85f, 0.9f, 1, 1}, {0, video ? 90.0f : 50.0f}, {700, 40});
  // Whole seconds for the first display: 350 / 70 gives 5 for a video, 210 / 70 gives 3 for an
  // interstitial. frame() rewrites the text from then on.
  const int seconds = (video ? kVideoFrames : kInterstitialFrames) / 70;
  countdown_ = &label(plate, "adCardCountdown", std::to_string(seconds), 72, engine::Color::white(),
                      {0, video ? 5.0f : -20.0f}, {300, 90});

  if (video) {
    engine::GameObject& track = plate.create_child("adCardTrack");
    place(track, {0.5f, 0.5f}, {0, -70}, {600, 22});
    auto& track_image = track.add_component<engine::Image>();
    track_image.sprite = "bar";
    track_image.color = {0.2f, 0.25f, 0.35f, 1};
    track_image.raycast_target = false;
    engine::GameObject& fill = track.create_child("adCardProgress");
    auto& fill_rect = fill.add_component<engine::RectTransform>();
    fill_rect.anchor_min = {0, 0};
    fill_rect.anchor_max = {1, 1};
    fill_rect.size_delta = {0, 0};
    auto& bar = fill.add_component<engine::Image>();
    bar.sprite = "bar";
    bar.color = kAmber;
    bar.fill_method = engine::FillMethod::Horizontal;
    bar.set_fill_amount(0);
    bar.raycast_target = false;
    progress_ = &bar;
  } else {
    // Cleared so that frame() finds no bar to fill on an interstitial.
    progress_ = nullptr;
  }

  engine::GameObject& button = plate.create_child(video ? "adCardSkip" : "adCardClose");
  place(button, {0.5f, 0.5f}, {0, video ? -150.0f : -120.0f}, {220, 64});
  auto& face = button.add_component<engine::Image>();
  face.sprite = "panel";
  face.color = video ? engine::Color{0.6f, 0.2f, 0.2f, 1} : kGreen;
  auto& handler = card.add_component<AdCardButton>();
  // A weak reference keeps the card from prolonging the host's life. It needs the host to be owned
  // by a shared_ptr; otherwise it is empty and the button does nothing.
  handler.host = weak_from_this();
  auto& press = button.add_component<engine::Button>();
  press.on_click.push_back({&handler, "close", std::nullopt});
  label(button, "adCardButtonLabel", words.getWord(video ? "跳过 SKIP" : "关闭 CLOSE"), 24, engine::Color::white(),
        {0, 0}, {220, 64});
  card_ = &card;
}

// Only notes the press; the next frame() ends the card, so it is not destroyed while its own
// button is still handling the click.
void DesktopAdsHost::close_card() { close_asked_ = true; }

void DesktopAdsHost::frame() {
  engine::GameObject* card = card_.get();
  if (card == nullptr) return;
  const int length = kind_ == Kind::Video ? kVideoFrames : kInterstitialFrames;
  if (close_asked_) {
    // Closing early counts as finished for an interstitial but not for a video. The press is
    // tested before the time, so a skip pending on a video's last frame still answers false.
    end_card(kind_ == Kind::Interstitial);
    return;
  }
  if (++elapsed_ >= length) {
    end_card(true);
    return;
  }
  // Rounding up keeps the display from reaching 0 while the card shows: for a video, 349 frames
  // left give 5, 280 give 4 and the last one gives 1.
  const int seconds_left = static_cast<int>(std::ceil(static_cast<double>(length - elapsed_) / 70.0));
  if (engine::Text* text = countdown_.get()) text->text = std::to_string(seconds_left);
  if (engine::Image* bar = progress_.get()) bar->set_fill_amount(static_cast<float>(elapsed_) / length);
}

void DesktopAdsHost::end_card(bool finished) {
  if (engine::GameObject* card = card_.get()) engine_->destroy(*card);
  // Without a card, frame() returns early, so one card cannot be answered twice.
  card_ = nullptr;
  answer_now(kind_, finished);
}

// Only queues the message, so the caller never runs the listener itself. The mutex must not be
// held on entry, as it is taken here.
void DesktopAdsHost::answer_now(Kind kind, bool finished) {
  const int cmd = kind == Kind::Video ? Const::CMD_CLOSE_VIEDO : Const::CMD_CLOSE_INTERSTITIAL;
  std::string answer =
      compact_message({{"cmd", std::to_string(cmd)},
                       {std::string(Const::FLAG), std::string(finished ? Const::FLAG_TRUE : Const::FLAG_FALSE)}});
  {
    const std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  wake_.notify_one();
}

}  // namespace vortelo::app
