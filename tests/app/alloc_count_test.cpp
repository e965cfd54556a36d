// The binary's allocation counter must see the game thread's allocations only, so another
// thread (the settings writer) neither inflates --stats nor races on the counter.
#include "app/alloc_count.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace corral {
namespace {

// Allocations this thread makes while another thread runs `work` and is joined.
template <class Work>
std::uint64_t countedWhileAThreadRuns(Work work) {
  const std::uint64_t before = allocationCount();
  std::thread t(work);
  t.join();
  return allocationCount() - before;
}

TEST(AllocCount, CountsTheCallingThreadOnly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer the binary counts through the sanitizer's hook";
#endif
  const std::uint64_t before = allocationCount();
  auto own = std::make_unique<std::vector<int>>(100);
  EXPECT_GE(allocationCount() - before, 2U);

  const std::uint64_t idle = countedWhileAThreadRuns([] {});
  const std::uint64_t busy = countedWhileAThreadRuns([] {
    std::vector<std::unique_ptr<int>> kept;  // kept, so the compiler cannot elide the pairs
    kept.reserve(1000);
    for (int i = 0; i < 1000; ++i) kept.push_back(std::make_unique<int>(i));
  });
  EXPECT_EQ(busy, idle) << "the other thread's 1000 allocations reached this thread's count";
}

}  // namespace
}  // namespace corral
