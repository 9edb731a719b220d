#pragma once
// Objects that can be destroyed while others still refer to them, and the handles that refer
// to them safely.
//
// A controller's field that names a scene object is a Handle: it never owns what it names and
// reads as empty once that object is destroyed, so a missing or removed scene object makes the
// step that needs it do nothing instead of touching freed memory.

#include <memory>

namespace engine {

// Stops the game with one clear line on stderr: a use of something that is not there (an empty
// handle dereferenced, a record's engine asked for when it has none). Checked in every build,
// since reading through a null pointer would end the game anyway, without saying where.
[[noreturn]] void fatal_empty_use(const char* what);

// Base of everything a Handle can name (game objects and their components).
class Object {
 public:
  Object() : token_(std::make_shared<Object*>(this)) {}
  virtual ~Object() { *token_ = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False once the object has been destroyed (it may still be kept alive by shared owners).
  bool alive() const { return *token_ != nullptr; }

 protected:
  // Empties every handle that names this object.
  void mark_destroyed() { *token_ = nullptr; }

 private:
  template <class T>
  friend class Handle;
  std::shared_ptr<Object*> token_;  // shared with handles; points back here while alive
};

// A non-owning reference that becomes empty when its object is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {  // NOLINT: a handle is made from a plain pointer wherever one is at hand
    if (object != nullptr) token_ = static_cast<const Object*>(object)->token_;
  }
  Handle(T& object) : Handle(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

  // The object, or nullptr once it has been destroyed (or when the handle was never set).
  T* get() const { return token_ && *token_ ? static_cast<T*>(*token_) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // For code that has already checked the handle; an empty one stops the game with a message,
  // in release builds too.
  T* operator->() const {
    T* object = get();
    if (object == nullptr) fatal_empty_use("use of an empty handle");
    return object;
  }
  T& operator*() const { return *operator->(); }
  void reset() { token_.reset(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<Object*> token_;  // shared with the object; empty pointee once destroyed
};

}  // namespace engine
