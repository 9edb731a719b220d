#pragma once
// Strict reading of the game's JSON data files (levels, interface layouts): every field is
// asked for by name, a missing one or one nobody asked for is refused, and every mistake names
// its place in the file ("checkpoints[3].size: expected 3 numbers").

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vortelo::json_fields {

using Json = nlohmann::json;

// A mistake at one place of a file. Thrown by the readers below; each file's parser catches it
// and turns it into its message, so it never leaves the parser.
struct FieldError {
  std::string path;     // where in the file ("checkpoints[3].size", "HUD/lapText: text.size")
  std::string problem;  // what is wrong ("expected 3 numbers")
};

[[noreturn]] void fail(const std::string& path, std::string problem);

// The path of field `key` under `path`; a path ending in ": " starts the field part of a
// layout node's path ("HUD/lapText: " + "text" gives "HUD/lapText: text").
std::string field_path(const std::string& path, std::string_view key);
std::string index_path(const std::string& path, size_t index);
// The path without a trailing ": " (a mistake in a layout node itself).
std::string bare(const std::string& path);

// The fields of one JSON object: required and optional ones by name; at the end any field
// nobody asked for is refused, so a misspelt name does not vanish silently.
class Fields {
 public:
  Fields(const Json& object, std::string path);

  // The value of `key`; a missing field is an error.
  const Json& at(std::string_view key);
  // The value of `key`, or nullptr when the field is absent.
  const Json* find(std::string_view key);
  std::string path(std::string_view key) const { return field_path(path_, key); }
  // Refuses the fields that were not read.
  void finish() const;

 private:
  const Json& object_;                       // the object read
  std::string path_;                         // its place in the file
  std::set<std::string, std::less<>> used_;  // the fields asked for
};

// A finite number no larger than `limit` either way.
float read_float(const Json& j, const std::string& path, double limit = 1e9);
// A whole number within the int range.
int read_int(const Json& j, const std::string& path);
bool read_bool(const Json& j, const std::string& path);
std::string read_string(const Json& j, const std::string& path);

// Reads every element of an array with `read_one(element, path)`.
template <typename T, typename ReadOne>
std::vector<T> read_list(const Json& j, const std::string& path, ReadOne read_one) {
  if (!j.is_array()) fail(path, "expected a list");
  std::vector<T> list;
  list.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) list.push_back(read_one(j[i], index_path(path, i)));
  return list;
}

// The most a data file of each kind may hold: many times its largest shipped file (a level is
// at most 130 KB, a layout 60 KB, the car catalogue 2 KB), far below what could exhaust memory.
inline constexpr std::size_t kLevelFileLimit = 8u << 20;
inline constexpr std::size_t kLayoutFileLimit = 4u << 20;
inline constexpr std::size_t kCatalogueFileLimit = 1u << 20;
inline constexpr std::size_t kLinksFileLimit = 1u << 20;

// Reads the whole of a data file into `text`; on failure returns a message naming the file
// ("data/cars.json: no such file", "...: is a FIFO, not a file", "...: is 3221225472 bytes,
// more than the 8388608 a level file may have"), else the empty text. Only a regular file of at
// most `max_bytes` is read; `what` names its kind for the message.
std::string read_file(const std::filesystem::path& file, std::string& text, std::size_t max_bytes,
                      std::string_view what);

// Parses `text` as one JSON object and hands it to `read`, which reads it with the readers
// above. Returns the empty text on success, else the one message of the first mistake, prefixed
// with `source` ("data/cars.json: cars[3].mass: expected a number"). Nothing escapes it.
std::string parse_object(std::string_view text, std::string_view source, const std::function<void(const Json&)>& read);

}  // namespace vortelo::json_fields
