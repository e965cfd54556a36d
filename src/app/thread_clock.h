#pragma once
// The CPU time the calling thread has used. Frame and step budgets are judged on it: on a
// shared machine the wall clock of the worst of thousands of steps measures the scheduler.

#include <chrono>
#include <ctime>

namespace corral {

inline double threadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
  // The browser has one thread and no CPU clock of it: its wall clock stands in.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace corral
