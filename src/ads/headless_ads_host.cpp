/*
 * Plays the advertising library's part by recording what the game sends and answering video and
 * interstitial requests as the current setting says. receiveGameMessage builds the answer and
 * either delivers it at once or stores it with a frame count that frame() runs down. One mutex
 * guards the setting, the listener, the record and the waiting answers, and it is released before
 * the listener is called.
 */
#include "ads/headless_ads_host.h"

#include "ads/const.h"
#include "ads/native_message.h"

namespace vortelo {

// "answer:3" splits into the word "answer" and 3 frames. "answer:" fails at the number, since
// whole_number refuses empty text, while "refuse:2" passes that check and ends in the last branch,
// because refuse and show take no count.
std::optional<AdsAnswer> parse_ads_answer(std::string_view text, std::string& error) {
  AdsAnswer answer;
  std::string_view word = text;
  std::optional<int> frames;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    word = text.substr(0, colon);
    frames = whole_number(text.substr(colon + 1));
    if (!frames || *frames < 0) {
      error = "the ads setting \"" + std::string(text) + "\" needs a number of frames of 0 or more after ':'";
      return std::nullopt;
    }
  }
  if (word == "answer") {
    answer.mode = AdsAnswer::Mode::Answer;
  } else if (word == "fail") {
    answer.mode = AdsAnswer::Mode::Fail;
  } else if (word == "refuse" && !frames) {
    answer.mode = AdsAnswer::Mode::Refuse;
  } else if (word == "show" && !frames) {
    answer.mode = AdsAnswer::Mode::Show;
  } else {
    error = "the ads setting \"" + std::string(text) + "\" is none of show, answer[:FRAMES], refuse, fail[:FRAMES]";
    return std::nullopt;
  }
  answer.frames = frames.value_or(0);
  return answer;
}

// Command 6 is answered with 8 and command 7 with 9. Other commands, such as 2 or -6, and
// unreadable messages give an empty string, which the caller takes as nothing to send.
std::string stand_in_answer(std::string_view message, bool success) {
  const NativeMessage request = parse_native_message(message);
  if (request.status != NativeMessage::Status::Ok || !request.cmd) return {};
  const std::string flag(success ? Const::FLAG_TRUE : Const::FLAG_FALSE);
  if (*request.cmd == Const::CMD_SHOW_VIEDO) {
    return compact_message({{"cmd", std::to_string(Const::CMD_CLOSE_VIEDO)}, {std::string(Const::FLAG), flag}});
  }
  if (*request.cmd == Const::CMD_SHOW_INTERSTITIAL) {
    return compact_message({{"cmd", std::to_string(Const::CMD_CLOSE_INTERSTITIAL)}, {std::string(Const::FLAG), flag}});
  }
  return {};
}

HeadlessAdsHost::HeadlessAdsHost(AdsAnswer answer) : answer_(answer) {}

void HeadlessAdsHost::setListener(std::shared_ptr<ExActivityListener> listener) {
  const std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void HeadlessAdsHost::receiveGameMessage(const std::string& message) {
  std::shared_ptr<ExActivityListener> listener;
  std::string reply;
  {
    const std::lock_guard lock(mutex_);
    // Recorded before the mode is looked at, so refused requests appear in messages() too.
    messages_.push_back(message);
    if (answer_.mode == AdsAnswer::Mode::Refuse) return;
    // Only Fail gives flag "0"; Show is answered here as a success.
    reply = stand_in_answer(message, answer_.mode != AdsAnswer::Mode::Fail);
    if (reply.empty()) return;
    if (answer_.frames > 0) {
      // The answer's text is fixed now, so a later set_answer does not change answers already
      // waiting.
      pending_.push_back({std::move(reply), answer_.frames});
      return;
    }
    listener = listener_;
  }
  // Called without the lock: mutex_ is not recursive, so a listener that came back into this host
  // would otherwise block.
  if (listener) listener->sendToGame(std::move(reply));
}

void HeadlessAdsHost::frame() {
  std::vector<std::string> due;
  std::shared_ptr<ExActivityListener> listener;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
      // A count of 1 reaches 0 on the next call and is sent then; a count of 3 is sent on the
      // third.
      if (--it->frames <= 0) {
        due.push_back(std::move(it->text));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    listener = listener_;
  }
  if (!listener) return;
  for (std::string& text : due) listener->sendToGame(std::move(text));
}

std::vector<std::string> HeadlessAdsHost::messages() const {
  const std::lock_guard lock(mutex_);
  return messages_;
}

void HeadlessAdsHost::clear_messages() {
  const std::lock_guard lock(mutex_);
  messages_.clear();
}

void HeadlessAdsHost::set_answer(AdsAnswer answer) {
  const std::lock_guard lock(mutex_);
  answer_ = answer;
}

}  // namespace vortelo
