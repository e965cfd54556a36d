// Placeholder until the window backend lands: runs headless with a message.
#include <cstdio>

#include "app/session.h"

namespace corral {

int runWindow(Session& s) {
  std::fprintf(stderr, "corral: no window backend in this build yet; running headless\n");
  return runHeadless(s);
}

}  // namespace corral
