/*
 * Prints one prefixed line, bounded by the view's length because a string_view may lack a
 * terminator.
 */
#include "platform/diagnostic.h"

#include <cstdio>

namespace corral {

void diagnostic(std::string_view text) {
  std::fprintf(stderr, "corral: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace corral
