/*
 * Reports the fault on stderr, flushed before the abort, which unwinds nothing.
 */
#include "engine/handle.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void fatal_empty_use(const char* what) {
  std::fprintf(stderr, "vortelo: internal fault: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
