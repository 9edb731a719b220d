// The advertising bridge as the native library sees it: the exact texts it receives, the one
// success and one failure slot, the answers by "cmd" and "flag", messages it must refuse, and
// the bridge switched off.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/native_message.h"
#include "ads_test_support.h"

namespace {

using namespace std::string_literals;
using vortelo::AdsAnswer;
using vortelo::AdsManagerInfo;
using vortelo::Const;
using vortelo::testing::AdsWorld;

// With this setting the host pays no video by itself, so a success in these tests has to come from
// an answer the test hands in.
const AdsAnswer kRefuse{AdsAnswer::Mode::Refuse, 0};

// Building AdsWorld already sends the init message. The second checkInit finds hasInit set and
// sends nothing, so the count stays at 1.
TEST(AdsBridge, StartsWithOneInitMessage) {
  AdsWorld world(kRefuse);
  EXPECT_EQ(world.sent(), std::vector<std::string>{R"({"cmd":"2","exit":"0"})"});
  EXPECT_TRUE(world.bridge->hasInit);
  world.bridge->checkInit();
  EXPECT_EQ(world.sent().size(), 1u) << "the init message goes once per run";
  EXPECT_TRUE(world.engine.log().contains("==================================checkInit True"));
}

TEST(AdsBridge, InitSaysExitWhenTheSwitchAskedForItBeforeTheStart) {
  // The switches are static and outlive a test, so they are reset before this one and again before
  // its check.
  Const::reset_switches();
  AdsWorld world(kRefuse);
  // The world's own start has already used up the one init message. Clearing the flag allows
  // another, and clearing the host's messages leaves only the one with exit "1" to compare.
  world.bridge->hasInit = false;
  Const::forceToExit = true;
  world.host->clear_messages();
  world.bridge->checkInit();
  Const::reset_switches();
  EXPECT_EQ(world.sent(), std::vector<std::string>{R"({"cmd":"2","exit":"1"})"});
}

// Every command of the bridge, and the exact text the library receives for it.
TEST(AdsBridge, EveryCommandIsItsExactText) {
  // `what` only labels a failure. `text` is compared with the whole list of sent messages, so an
  // extra message fails the case as well as a wrong one.
  struct Case {
    const char* what;
    std::function<void(AdsManagerInfo&)> call;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"video", [](AdsManagerInfo& b) { b.PlayAdsVideo({}); }, R"({"cmd":"6"})"},
      {"failed video", [](AdsManagerInfo& b) { b.PlayAdsVideoFail({}); }, R"({"cmd":"-6"})"},
      {"interstitial game", [](AdsManagerInfo& b) { b.AddInsertScreenAds({}, "game"); },
       R"({"cmd":"7","names":"game"})"},
      {"interstitial 1", [](AdsManagerInfo& b) { b.AddInsertScreenAds({}, "1"); }, R"({"cmd":"7","names":"1"})"},
      {"banner", [](AdsManagerInfo& b) { b.ShowBanner({}); }, R"({"cmd":"10"})"},
      {"no banner", [](AdsManagerInfo& b) { b.HideBanner({}); }, R"({"cmd":"11"})"},
      {"privacy", [](AdsManagerInfo& b) { b.Click_Yinsi({}); }, R"({"cmd":"30"})"},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps one command from affecting the next, and its init message
    // is cleared before the call.
    AdsWorld world(kRefuse);
    world.host->clear_messages();
    c.call(*world.bridge);
    EXPECT_EQ(world.sent(), std::vector<std::string>{c.text}) << c.what;
  }
}

// There is one success slot, not a queue: the second request overwrites the first callback. The
// first answer runs that callback and empties the slot, so the repeated answer finds nothing and
// `second` stays at 1.
TEST(AdsBridge, TwoVideoRequestsAndOneAnswerRunOnlyTheSecondCallbackOnce) {
  AdsWorld world(kRefuse);
  int first = 0;
  int second = 0;
  world.bridge->PlayAdsVideo([&] { ++first; });
  world.bridge->PlayAdsVideo([&] { ++second; });
  world.answer(R"({"cmd":"8","flag":"1"})");
  world.frame();
  world.answer(R"({"cmd":"8","flag":"1"})");
  world.frame();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The interstitial's empty callback takes the shared success slot, so neither the video's answer
// (8) nor the interstitial's (9) can pay afterwards.
TEST(AdsBridge, AnInterstitialDuringAVideoReplacesTheVideosCallback) {
  AdsWorld world(kRefuse);
  int paid = 0;
  world.bridge->PlayAdsVideo([&] { ++paid; });
  world.bridge->AddInsertScreenAds({}, "game");
  world.answer(R"({"cmd":"8","flag":"1"})");
  world.answer(R"({"cmd":"9","flag":"1"})");
  world.frame();
  EXPECT_EQ(paid, 0);
}

// A flag of "0" and a missing flag both count as not finished, and neither empties the slot. That
// is why the later "1" still pays, once.
TEST(AdsBridge, AVideoNotFinishedKeepsItsCallbackForALaterSuccess) {
  AdsWorld world(kRefuse);
  int paid = 0;
  world.bridge->PlayAdsVideo([&] { ++paid; });
  world.answer(R"({"cmd":"8","flag":"0"})");
  world.answer(R"({"cmd":"8"})");
  world.frame();
  EXPECT_EQ(paid, 0);
  world.answer(R"({"cmd":"8","flag":"1"})");
  world.frame();
  EXPECT_EQ(paid, 1);
}

// What each answer of the library runs, from a success and a failure slot both filled.
TEST(AdsBridge, AnswersRunTheirSlot) {
  // The counts are what is expected after the same text has arrived twice, so a slot that ran
  // again would show as 2.
  struct Case {
    const char* text;
    int successes;
    int failures;
  };
  // Only flag "1" is a success. An unsuccessful 9 runs the failure slot, while an unsuccessful 8
  // runs neither. The command is compared as a number, so "08" works as 8, and key order and extra
  // keys make no difference.
  const std::vector<Case> cases = {
      {R"({"cmd":"8","flag":"1"})", 1, 0},
      {R"({"cmd":"8","flag":"0"})", 0, 0},
      {R"({"cmd":"9","flag":"1"})", 1, 0},
      {R"({"cmd":"9","flag":"0"})", 0, 1},
      {R"({"cmd":"9"})", 0, 1},
      {R"({"cmd":"7","flag":"1"})", 0, 0},
      {R"({"flag":"1"})", 0, 0},
      {R"({"cmd":"08","flag":"1"})", 1, 0},
      {R"({"flag":"1","cmd":"8"})", 1, 0},
      {R"({"cmd":"8","flag":"1","extra":"x"})", 1, 0},
      {R"({"cmd":"-6","flag":"1"})", 0, 0},
      {R"({"cmd":"8","flag":"true"})", 0, 0},
  };
  for (const Case& c : cases) {
    AdsWorld world(kRefuse);
    int successes = 0;
    int failures = 0;
    // The two slots are separate: filling the success slot afterwards leaves this failure callback
    // in place, as the cases with a failure count of 1 show.
    world.bridge->PlayAdsVideoFail([&] { ++failures; });
    world.bridge->PlayAdsVideo([&] { ++successes; });
    // Handed straight to the bridge instead of through the host, so the counts can be checked
    // without running a frame.
    world.bridge->ReceiveJavaMessage(c.text);
    world.bridge->ReceiveJavaMessage(c.text);  // a slot runs once: the second answer finds it empty
    EXPECT_EQ(successes, c.successes) << c.text;
    EXPECT_EQ(failures, c.failures) << c.text;
  }
}

// Reaches the empty failure slot both ways, through a message and through a direct call.
TEST(AdsBridge, AFailedInterstitialWithAnEmptyFailureSlotDoesNothing) {
  AdsWorld world(kRefuse);
  world.bridge->ReceiveJavaMessage(R"({"cmd":"9","flag":"0"})");
  world.bridge->ReceiveVideoFail();
  EXPECT_FALSE(world.bridge->onRewardedFail);
}

// Texts that are not a JSON object of strings with a whole-number "cmd": dropped with one log
// line, no callback run, nothing crashes.
TEST(AdsBridge, BrokenMessagesAreDroppedWithOneLine) {
  // Each text breaks one rule: not an object, a value that isn't a string, a "cmd" that isn't
  // purely a whole number, or text after the object. 99999999999 is past the 32-bit limit of
  // 2147483647, and the byte 0xff is never valid in UTF-8. The last text needs the s suffix,
  // because a string built from a plain literal would end at its zero byte.
  const std::vector<std::string> texts = {
      "",
      "{",
      "not json",
      "[\"cmd\",\"8\"]",
      "\"{\\\"cmd\\\":\\\"8\\\"}\"",
      R"({"cmd":8,"flag":"1"})",
      R"({"cmd":"8","flag":1})",
      R"({"cmd":"8.0","flag":"1"})",
      R"({"cmd":"eight","flag":"1"})",
      R"({"cmd":" 8","flag":"1"})",
      R"({"cmd":"99999999999","flag":"1"})",
      R"({"cmd":"8","flag":{"v":"1"}})",
      R"({"cmd":"8","flag":"1"} trailing)",
      std::string("{\"cmd\":\"8\",\"flag\":\"1\xff\"}"),
      "{\"cmd\":\"8\0\",\"flag\":\"1\"}"s,
  };
  for (const std::string& text : texts) {
    AdsWorld world(kRefuse);
    int paid = 0;
    world.bridge->PlayAdsVideo([&] { ++paid; });
    // Cleared after the video request, so the single line counted below can only come from the
    // broken message.
    world.engine.log().clear();
    world.bridge->ReceiveJavaMessage(text);
    EXPECT_EQ(paid, 0) << text;
    const auto lines = world.engine.log().lines();
    // Has to stop the test on a mismatch, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_NE(lines[0].find("dropped"), std::string::npos) << lines[0];
  }
}

// null is valid JSON, so it gets a log line of its own instead of the "dropped" one.
TEST(AdsBridge, TheJsonNullIsTheBridgesOwnErrorLine) {
  AdsWorld world(kRefuse);
  world.engine.log().clear();
  world.bridge->ReceiveJavaMessage("null");
  EXPECT_TRUE(world.engine.log().contains("======================ReceiveJavaMessage erro null"));
}

// Switched off, the bridge ignores both directions: requests send nothing, and a success arriving
// from the library pays nothing. hasInit stays false because no init message went out either.
TEST(AdsBridge, SwitchedOffItSendsNothingAndRunsNothing) {
  AdsWorld world(AdsAnswer{}, /*is_ads=*/false);
  int paid = 0;
  world.bridge->PlayAdsVideo([&] { ++paid; });
  world.bridge->AddInsertScreenAds([&] { ++paid; }, "game");
  world.bridge->Click_Yinsi({});
  world.facade->WatchAdmobRewardedVideo();
  world.answer(R"({"cmd":"8","flag":"1"})");
  world.frame(3);
  EXPECT_TRUE(world.sent().empty());
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(AdsManagerInfo::Instance.get(), world.bridge) << "the bridge is still the one";
  EXPECT_FALSE(world.bridge->hasInit);
}

// An answer waits until the next frame, so callbacks run inside the engine's frame and not within
// the sender's call.
TEST(AdsBridge, TheLibrarysAnswersAreLoggedAndReadOnTheNextFrame) {
  AdsWorld world(kRefuse);
  int paid = 0;
  world.bridge->PlayAdsVideo([&] { ++paid; });
  world.answer(R"({"cmd":"8","flag":"1"})");
  EXPECT_EQ(paid, 0) << "nothing runs on the sender's side";
  world.frame();
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(world.engine.log().contains(R"(=============={"cmd":"8","flag":"1"})"));
}

// The stand-in host's answering rule.
TEST(AdsHeadlessHost, AnswersBySetting) {
  // For "answer:3" the reward comes on the third frame, so two frames must pass without it. A
  // setting without a number answers on the first frame.
  struct Case {
    const char* setting;
    int frames_before;  // frames run without the reward
    bool pays;
  };
  const std::vector<Case> cases = {
      {"answer", 0, true}, {"answer:1", 0, true}, {"answer:3", 2, true},
      {"fail", 0, false},  {"fail:2", 1, false},  {"refuse", 0, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto answer = vortelo::parse_ads_answer(c.setting, error);
    ASSERT_TRUE(answer) << c.setting << ": " << error;
    AdsWorld world(*answer);
    int paid = 0;
    world.bridge->PlayAdsVideo([&] { ++paid; });
    for (int f = 0; f < c.frames_before; ++f) {
      world.frame();
      EXPECT_EQ(paid, 0) << c.setting << " frame " << f;
    }
    // Five more frames go past the longest delay of 3, so a late reward, a second one or one after
    // "fail" would be seen.
    world.frame(5);
    EXPECT_EQ(paid, c.pays ? 1 : 0) << c.setting;
  }
}

// Names are case-sensitive, a colon must be followed by a number that isn't negative, and "refuse"
// takes no number. Each refusal must also explain itself in `error`.
TEST(AdsHeadlessHost, RefusesSettingsItDoesNotKnow) {
  for (const char* text : {"", "answers", "answer:", "answer:-1", "answer:x", "refuse:3", "show:1", "ANSWER"}) {
    std::string error;
    EXPECT_FALSE(vortelo::parse_ads_answer(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// The second argument decides the flag, "1" or "0". Commands that aren't a video or an
// interstitial, such as 30 and 2, get an empty text, meaning no answer.
TEST(AdsHeadlessHost, AnswersAVideoWithEightAndAnInterstitialWithNine) {
  EXPECT_EQ(vortelo::stand_in_answer(R"({"cmd":"6"})", true), R"({"cmd":"8","flag":"1"})");
  EXPECT_EQ(vortelo::stand_in_answer(R"({"cmd":"7","names":"1"})", true), R"({"cmd":"9","flag":"1"})");
  EXPECT_EQ(vortelo::stand_in_answer(R"({"cmd":"6"})", false), R"({"cmd":"8","flag":"0"})");
  EXPECT_EQ(vortelo::stand_in_answer(R"({"cmd":"30"})", true), "");
  EXPECT_EQ(vortelo::stand_in_answer(R"({"cmd":"2","exit":"0"})", true), "");
}

// Keys keep the order they were given in and aren't sorted, so "names" can come before "cmd".
// Quotes inside a value are escaped.
TEST(AdsMessages, AreCompactWithTheirKeysInOrder) {
  EXPECT_EQ(vortelo::compact_message({{"cmd", "7"}, {"names", "game"}}), R"({"cmd":"7","names":"game"})");
  EXPECT_EQ(vortelo::compact_message({{"names", "a \"b\""}, {"cmd", "7"}}), R"({"names":"a \"b\"","cmd":"7"})");
  EXPECT_EQ(vortelo::compact_message({}), "{}");
}

}  // namespace
