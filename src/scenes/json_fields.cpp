#include "scenes/json_fields.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vortelo::json_fields {

namespace {
bool ends_field_part(const std::string& path) {
  return path.size() >= 2 && path.compare(path.size() - 2, 2, ": ") == 0;
}
}  // namespace

void fail(const std::string& path, std::string problem) { throw FieldError{path, std::move(problem)}; }

std::string field_path(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  if (ends_field_part(path)) return path + std::string(key);
  return path + "." + std::string(key);
}

std::string index_path(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string bare(const std::string& path) { return ends_field_part(path) ? path.substr(0, path.size() - 2) : path; }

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
  if (!std::isfinite(value) || std::fabs(value) > limit) fail(path, "expected a number of sensible size");
  return static_cast<float>(value);
}

int read_int(const Json& j, const std::string& path) {
  if (!j.is_number_integer()) fail(path, "expected a whole number");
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

}  // namespace vortelo::json_fields
