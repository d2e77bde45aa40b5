#pragma once

// The coroutine library types under one name. Emscripten's libc++ 13 has them only as the
// Coroutines TS header, <experimental/coroutine>; every other toolchain of ours has <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace engine::coro {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

} // namespace engine::coro
