#pragma once
// A class's table of named operations: what delayed calls ("run ai1Stop in 1.6 s") and the
// scene data's button bindings name. An operation takes no argument or one int.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;

// One named member operation of class T.
template <class T>
struct Op {
  Op(const char* op_name, void (T::*plain)()) : name(op_name), fn(plain) {}
  Op(const char* op_name, void (T::*with_int)(int)) : name(op_name), fn(with_int) {}
  std::string_view name;                             // the name the data uses
  std::variant<void (T::*)(), void (T::*)(int)> fn;  // what it runs
};

class Operations {
 public:
  // Runs one operation on a behaviour; the int is 0 when the caller gives none.
  using Fn = std::function<void(Behaviour&, int)>;

  Operations() = default;

  // Builds the table of class T: Operations::of<gameplayManager>({{"ai1Stop", &gameplayManager::ai1Stop}}).
  template <class T>
  static Operations of(std::initializer_list<Op<T>> ops) {
    Operations table;
    for (const Op<T>& op : ops) {
      table.entries_.emplace_back(std::string(op.name), std::visit(Adapter<T>{}, op.fn));
    }
    return table;
  }

  // The operation called `name`, or nullptr when the class has none by that name.
  const Fn* find(std::string_view name) const {
    for (const auto& [entry_name, fn] : entries_) {
      if (entry_name == name) return &fn;
    }
    return nullptr;
  }
  bool empty() const { return entries_.empty(); }

 private:
  template <class T>
  struct Adapter {
    Fn operator()(void (T::*plain)()) const {
      return [plain](Behaviour& b, int) { (static_cast<T&>(b).*plain)(); };
    }
    Fn operator()(void (T::*with_int)(int)) const {
      return [with_int](Behaviour& b, int arg) { (static_cast<T&>(b).*with_int)(arg); };
    }
  };

  std::vector<std::pair<std::string, Fn>> entries_;  // few per class: a linear search is fastest
};

}  // namespace engine
