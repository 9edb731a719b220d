/*
 * Reads JSON text strictly and reports the first mistake as one message. parse_object parses the
 * text and passes the root to the caller's reader, which wraps objects in Fields and converts
 * values with the read functions. A reader that meets a mistake throws through fail; parse_object
 * catches that and puts the source name in front. Fields records which keys were found, so finish
 * has to come after the last lookup.
 */
#include "scenes/json_fields.h"

#include "engine/data_file.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace vortelo::json_fields {

namespace {
// nlohmann's messages start with "[json.exception.parse_error.101] "; the readable part is
// what follows.
std::string without_exception_prefix(std::string message) {
  // A message without the bracketed prefix passes through unchanged.
  if (!message.empty() && message.front() == '[') {
    const auto end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  return message;
}

bool ends_field_part(const std::string& path) {
  return path.size() >= 2 && path.compare(path.size() - 2, 2, ": ") == 0;
}
}  // namespace

// FieldError does not derive from std::exception, which is why parse_object has a separate handler
// for it.
void fail(const std::string& path, std::string problem) { throw FieldError{path, std::move(problem)}; }

std::string field_path(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  if (ends_field_part(path)) return path + std::string(key);
  return path + "." + std::string(key);
}

std::string index_path(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Without the cut, parse_object would add its own ": " after the one already there.
std::string bare(const std::string& path) { return ends_field_part(path) ? path.substr(0, path.size() - 2) : path; }

// Only a reference to the object is kept, so the JSON value must outlive the Fields.
Fields::Fields(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
  if (!object_.is_object()) fail(bare(path_), "expected an object");
}

const Json& Fields::at(std::string_view key) {
  const Json* found = find(key);
  if (found == nullptr) fail(path(key), "missing field");
  return *found;
}

const Json* Fields::find(std::string_view key) {
  const auto it = object_.find(std::string(key));
  if (it == object_.end()) return nullptr;
  used_.emplace(key);
  return &*it;
}

void Fields::finish() const {
  for (const auto& [key, value] : object_.items()) {
    if (!used_.contains(key)) fail(path(key), "unknown field");
  }
}

float read_float(const Json& j, const std::string& path, double limit) {
  if (!j.is_number()) fail(path, "expected a number");
  const double value = j.get<double>();
  // The size is tested on the double, before narrowing to float.
  if (!std::isfinite(value) || std::fabs(value) > limit) fail(path, "expected a number of sensible size");
  return static_cast<float>(value);
}

int read_int(const Json& j, const std::string& path) {
  // A number written as 3.0 is held as floating point, so it is refused as well.
  if (!j.is_number_integer()) fail(path, "expected a whole number");
  // Large unsigned values need this test first: 18446744073709551615 fetched as int64_t would turn
  // into -1 and pass the range check below.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
    fail(path, "expected a whole number of sensible size");
  }
  const auto value = j.get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    fail(path, "expected a whole number of sensible size");
  }
  return static_cast<int>(value);
}

bool read_bool(const Json& j, const std::string& path) {
  if (!j.is_boolean()) fail(path, "expected true or false");
  return j.get<bool>();
}

std::string read_string(const Json& j, const std::string& path) {
  if (!j.is_string()) fail(path, "expected a text");
  return j.get<std::string>();
}

std::string read_file(const std::filesystem::path& file, std::string& text, std::size_t max_bytes,
                      std::string_view what) {
  return engine::read_data_file(file, max_bytes, what, text);
}

std::string parse_object(std::string_view text, std::string_view source, const std::function<void(const Json&)>& read) {
  const std::string prefix = std::string(source) + ": ";
  try {
    Json root;
    try {
      root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
      return prefix + "not valid JSON: " + without_exception_prefix(error.what());
    }
    if (!root.is_object()) return prefix + "expected a JSON object at the top level";
    // The reader runs inside the outer try, so whatever it throws through fail becomes a returned
    // message.
    read(root);
  } catch (const FieldError& error) {
    return prefix + (error.path.empty() ? "" : error.path + ": ") + error.problem;
  } catch (const std::exception& error) {
    // Nothing above should get here; a data file that cannot be read must still not end the game.
    return prefix + "could not be read: " + without_exception_prefix(error.what());
  }
  return {};
}

}  // namespace vortelo::json_fields
