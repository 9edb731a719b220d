/*
 * Writes and reads the flat JSON objects exchanged with the advertising library, whose values are
 * all strings, numbers included. Reading is all or nothing: one bad value clears the fields and
 * leaves an error text, so callers check the status first.
 */
#include "ads/native_message.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace vortelo {

std::string compact_message(const NativeFields& fields) {
  // The ordered type keeps the caller's field order; a repeated key keeps its first place and
  // takes the last value.
  nlohmann::ordered_json message = nlohmann::ordered_json::object();
  for (const auto& [key, value] : fields) message[key] = value;
  // A value that is not valid UTF-8 is written with replacement characters rather than refused.
  return message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin == end) return std::nullopt;
  const auto [last, error] = std::from_chars(begin, end, value);
  // The whole text must be used up: "-6" is read, while "6x", " 6", "+6" and numbers too large for
  // int are refused.
  if (error != std::errc() || last != end) return std::nullopt;
  return value;
}

NativeMessage parse_native_message(std::string_view text) {
  NativeMessage result;
  // With exceptions turned off, broken text comes back as a discarded value.
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    result.error = "not JSON";
    return result;
  }
  if (document.is_null()) {
    result.status = NativeMessage::Status::Null;
    return result;
  }
  if (!document.is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  for (const auto& [key, value] : document.items()) {
    // {"cmd":8} is refused here, {"cmd":"8"} is accepted.
    if (!value.is_string()) {
      result.error = "the value of \"" + key + "\" is not a string";
      result.fields.clear();
      return result;
    }
    result.fields.emplace_back(key, value.get<std::string>());
  }
  for (const auto& [key, value] : result.fields) {
    if (key == "cmd") {
      result.cmd = whole_number(value);
      if (!result.cmd) {
        result.error = "\"cmd\" is not a whole number";
        result.fields.clear();
        return result;
      }
    } else if (key == "flag") {
      result.flag = value;
    }
  }
  result.status = NativeMessage::Status::Ok;
  return result;
}

}  // namespace vortelo
