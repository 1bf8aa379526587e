#pragma once
// A hint to start loading memory that will be read soon (the next entries of a long list): it
// changes nothing but how long the later reads wait.
#include <cstddef>

namespace engine {

/// Starts loading the cache lines of `bytes` bytes at `p`.
inline void Prefetch(const void* p, size_t bytes) {
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(static_cast<const char*>(p) + at);
}

} // namespace engine
