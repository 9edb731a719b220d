/*
 * Decodes the reply in two parses, the outer JSON string and then the document inside it, and
 * changes Const only at the very end. The members of "data" are checked one after another and
 * collected in a local Switches, so each early return leaves Const as it was. The two helpers read
 * members without throwing, whatever JSON type they meet.
 */
#include "ads/switch_reply.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "ads/const.h"
#include "ads/native_message.h"
#include "engine/log.h"

namespace vortelo {

namespace {

using Json = nlohmann::json;

// The decimal integer in the string member `key` of `object`; nullopt when it is missing, not
// a string or not a whole number.
std::optional<int> number(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  // A bare JSON number is refused too: "1" in quotes gives 1, while an unquoted 1 gives nullopt.
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return whole_number(it->get_ref<const std::string&>());
}

// The text of the string member `key`, or empty.
std::string text(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The switches the document sets, gathered before any is applied, so a document refused half
// way changes nothing.
struct Switches {
  // An empty optional means the reply did not name the switch, and Const then keeps its present
  // value.
  std::optional<bool> permanent_banner;
  std::optional<bool> forceToExit;
  std::optional<bool> autoVedio;
  std::optional<int> table_screen_rate1;
  std::optional<bool> table_screen;
  std::optional<int> table_screen_rate;
};

}  // namespace

SwitchReplyResult apply_switch_reply(std::string_view body, engine::Log& log) {
  SwitchReplyResult result;
  // Logged before parsing so that a refused body shows up too, cut at 4096 bytes to bound the
  // line.
  log.info("===================" + std::string(body.substr(0, 4096)));
  // The false turns parse exceptions off: bad text yields a discarded value, which must be tested
  // before use.
  const Json outer = Json::parse(body, nullptr, false);
  if (outer.is_discarded() || !outer.is_string()) {
    result.error = "the reply is not a JSON string";
    return result;
  }
  const Json document = Json::parse(outer.get_ref<const std::string&>(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    result.error = "the reply's document is not a JSON object";
    return result;
  }
  // A missing or unreadable status is nullopt, which also differs from 1, so it is refused here as
  // well.
  if (number(document, "status") != 1) {
    result.error = "the reply's status is not 1";
    return result;
  }
  Switches set;
  // A document without "data" is still accepted; it sets adShow and nothing else.
  if (const auto data = document.find("data"); data != document.end()) {
    if (!data->is_object()) {
      result.error = "the reply's data is not an object";
      return result;
    }
    // The pointer leads into document, so it holds only while that lives.
    const auto member = [&](const char* key) -> const Json* {
      const auto it = data->find(key);
      return it != data->end() ? &*it : nullptr;
    };
    // A switch that is named but has no readable status becomes false rather than staying unset:
    // "1" gives true, "0" or nothing gives false.
    if (const Json* s = member("1002")) set.permanent_banner = number(*s, "status") == 1;
    if (const Json* s = member("1011")) set.forceToExit = number(*s, "status") == 1;
    if (const Json* s = member("1014")) {
      log.info("statusStr ========" + text(*s, "status"));
      const std::optional<int> rate = number(*s, "rate");
      // The rate is required even when the status is off, and refusing here also drops 1002 and
      // 1011 gathered above.
      if (!rate) {
        result.error = "switch 1014 has no whole-number rate";
        return result;
      }
      set.table_screen_rate1 = *rate;
      log.info("table_screen_rate1 ============" + std::to_string(*rate));
      set.autoVedio = number(*s, "status") == 1;
    }
    if (const Json* s = member("1006")) {
      log.info("statusStr2222222 ============" + text(*s, "status"));
      const bool on = number(*s, "status") == 1;
      if (on) log.info("statusStr222222222 ============" + text(*s, "status"));
      set.table_screen = on;
      const std::optional<int> rate = number(*s, "rate");
      if (!rate) {
        result.error = "switch 1006 has no whole-number rate";
        return result;
      }
      set.table_screen_rate = *rate;
      log.info("table_screen_rate ============" + std::to_string(*rate));
    }
  }
  // Every check has passed by now, so the values go over together.
  Const::adShow = true;
  if (set.permanent_banner) Const::permanent_banner = *set.permanent_banner;
  if (set.forceToExit) Const::forceToExit = *set.forceToExit;
  if (set.table_screen_rate1) Const::table_screen_rate1 = *set.table_screen_rate1;
  if (set.autoVedio) Const::autoVedio = *set.autoVedio;
  if (set.table_screen) Const::table_screen = *set.table_screen;
  if (set.table_screen_rate) Const::table_screen_rate = *set.table_screen_rate;
  result.applied = true;
  return result;
}

}  // namespace vortelo
