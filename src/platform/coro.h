#pragma once
// One place that picks the coroutine header: the standard one, or the experimental one of
// older standard libraries (libc++ 13 in the browser build has only that).

#if __has_include(<coroutine>)
#include <coroutine>
namespace corral::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace corral::coro
#else
#include <experimental/coroutine>
namespace corral::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace corral::coro
#endif
