#pragma once
// The JSON texts of the advertising protocol: one flat object whose values are all strings,
// written compactly with its keys in the order they were added ({"cmd":"7","names":"game"}),
// and read back without trusting a byte of it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vortelo {

// The fields of one message, in the order they are written.
using NativeFields = std::vector<std::pair<std::string, std::string>>;

// {"cmd":"6"}: compact, keys in insertion order, every value a JSON string.
std::string compact_message(const NativeFields& fields);

// What reading a message from the native library gave.
struct NativeMessage {
  enum class Status {
    Ok,       // an object of strings; cmd is set when "cmd" is there
    Null,     // the text was the JSON null
    Invalid,  // not JSON, not an object of strings, or a "cmd" that is no whole number
  };
  Status status = Status::Invalid;  // see above
  NativeFields fields;              // the object's members, in the text's order
  std::optional<int> cmd;           // "cmd" read as a decimal integer
  std::optional<std::string> flag;  // "flag", when present
  std::string error;                // why an invalid text was refused
};

// Reads one message; never throws, whatever the bytes.
NativeMessage parse_native_message(std::string_view text);

// A decimal whole number that fits an int, the whole text and nothing else ("12", "-6");
// nullopt otherwise ("1.5", "", " 2", "99999999999").
std::optional<int> whole_number(std::string_view text);

}  // namespace vortelo
