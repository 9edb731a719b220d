#pragma once
// The window system, the GL driver and fontconfig keep a few allocations for the life of the
// process on purpose (driver tables, caches) and some are made inside driver libraries that
// are unloaded before the leak checker looks, so they cannot be named in a suppression list.
// Setting those libraries up inside a LeakScope keeps the sanitized builds' leak reports
// about our own code.

#if defined(__SANITIZE_ADDRESS__)
#define VORTELO_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTELO_LEAK_CHECKER 1
#endif
#endif

#ifdef VORTELO_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace render {

class LeakScope {
 public:
#ifdef VORTELO_LEAK_CHECKER
  LeakScope() { __lsan_disable(); }
  ~LeakScope() { __lsan_enable(); }
#else
  // Not defaulted: a scope that does nothing in this build is still no "unused variable".
  LeakScope() {}   // NOLINT(modernize-use-equals-default)
  ~LeakScope() {}  // NOLINT(modernize-use-equals-default)
#endif
  LeakScope(const LeakScope&) = delete;
  LeakScope& operator=(const LeakScope&) = delete;
};

}  // namespace render
