#pragma once
// A class's table of readable fields: the numbers, flags and texts of a controller that the
// scenario scripts print ("print field lap_script.numberOfLaps") and diagnostics show. Each class
// registers its table once, next to its operations; nothing reads fields by hand.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/format.h"

namespace engine {

class Behaviour;

// One named member field of class T (a member of a base class of T works too).
template <class T>
struct Field {
  Field(const char* field_name, int T::*member) : name(field_name), ptr(member) {}
  Field(const char* field_name, float T::*member) : name(field_name), ptr(member) {}
  Field(const char* field_name, double T::*member) : name(field_name), ptr(member) {}
  Field(const char* field_name, bool T::*member) : name(field_name), ptr(member) {}
  Field(const char* field_name, std::string T::*member) : name(field_name), ptr(member) {}
  std::string_view name;                                                             // the name the scripts use
  std::variant<int T::*, float T::*, double T::*, bool T::*, std::string T::*> ptr;  // what it reads
};

class Fields {
 public:
  // Reads one field of a behaviour as text: an int in decimal, a float in the general format
  // the interface uses, a flag as 1 or 0, a text as it stands.
  using Read = std::function<std::string(const Behaviour&)>;

  Fields() = default;

  // Builds the table of class T: Fields::of<lap_script>({{"numberOfLaps", &lap_script::numberOfLaps}}).
  template <class T>
  static Fields of(std::initializer_list<Field<T>> fields) {
    Fields table;
    for (const Field<T>& field : fields) {
      table.entries_.emplace_back(std::string(field.name), std::visit(Reader<T>{}, field.ptr));
    }
    return table;
  }

  // The reader of the field called `name`, or nullptr when the class has none by that name.
  const Read* find(std::string_view name) const {
    for (const auto& [entry_name, read] : entries_) {
      if (entry_name == name) return &read;
    }
    return nullptr;
  }
  // The field names in the order they were registered.
  std::vector<std::string_view> names() const {
    std::vector<std::string_view> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.emplace_back(entry.first);
    return out;
  }
  bool empty() const { return entries_.empty(); }

 private:
  template <class T>
  struct Reader {
    Read operator()(int T::*m) const {
      return [m](const Behaviour& b) { return std::to_string(static_cast<const T&>(b).*m); };
    }
    Read operator()(float T::*m) const {
      return [m](const Behaviour& b) { return format_general(static_cast<const T&>(b).*m); };
    }
    Read operator()(double T::*m) const {
      return [m](const Behaviour& b) { return format_general(static_cast<const T&>(b).*m); };
    }
    Read operator()(bool T::*m) const {
      return [m](const Behaviour& b) { return std::string((static_cast<const T&>(b).*m) ? "1" : "0"); };
    }
    Read operator()(std::string T::*m) const {
      return [m](const Behaviour& b) { return static_cast<const T&>(b).*m; };
    }
  };

  std::vector<std::pair<std::string, Read>> entries_;  // tens per class: a linear search will do
};

}  // namespace engine
