#include "engine/physics/BulletPools.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace engine {

#if defined(__SANITIZE_ADDRESS__)

void InstallBulletPools() {}

#else

namespace {

// A block is a 16-byte header (a tag, its size class) and the memory Bullet sees. The tag tells our
// blocks from ones malloc gave before the pools were installed.
constexpr std::uint64_t kTag = 0x6275706f6f6c7321ull;
constexpr std::size_t kHeader = 16;
// Size classes: every 16 bytes up to 1 KiB (with the header), then powers of two up to 4 MiB; a
// larger block comes from malloc each time.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kSmall = 64;
constexpr std::size_t kClasses = kSmall + 12;
constexpr std::size_t kChunkBytes = 16384;  // a list of small blocks is refilled this much at a time
constexpr std::uint64_t kDirect = kClasses; // the class of a block malloc gave directly

std::size_t ClassOf(std::size_t total) {
    if (total <= kSmall * kGrain) return (total + kGrain - 1) / kGrain - 1;
    std::size_t c = kSmall, bytes = 2 * kSmall * kGrain;
    while (bytes < total && c < kClasses) {
        bytes *= 2;
        ++c;
    }
    return c;
}

std::size_t BytesOf(std::size_t c) {
    return c < kSmall ? (c + 1) * kGrain : (2 * kSmall * kGrain) << (c - kSmall);
}

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* lists[kClasses] = {};
std::atomic_flag busy = ATOMIC_FLAG_INIT; // Bullet is used from one thread at a time; this keeps it so

struct Lock {
    Lock() {
        while (busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { busy.clear(std::memory_order_release); }
};

void* Tagged(void* block, std::uint64_t cls) {
    auto* h = static_cast<std::uint64_t*>(block);
    h[0] = kTag;
    h[1] = cls;
    return static_cast<unsigned char*>(block) + kHeader;
}

void* Allocate(std::size_t size) {
    const std::size_t total = size + kHeader;
    const std::size_t c = ClassOf(total);
    if (c >= kClasses) {
        void* block = std::malloc(total);
        return block ? Tagged(block, kDirect) : nullptr;
    }
    Lock lock;
    if (!lists[c]) {
        const std::size_t bytes = BytesOf(c);
        const std::size_t count = kChunkBytes / bytes > 0 ? kChunkBytes / bytes : 1;
        auto* chunk = static_cast<unsigned char*>(std::malloc(bytes * count));
        if (!chunk) return nullptr;
        for (std::size_t i = count; i-- > 0;) {
            auto* f = reinterpret_cast<FreeBlock*>(chunk + i * bytes);
            f->next = lists[c];
            lists[c] = f;
        }
    }
    FreeBlock* f = lists[c];
    lists[c] = f->next;
    return Tagged(f, c);
}

void Free(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    auto* h = reinterpret_cast<std::uint64_t*>(block);
    if (h[0] != kTag) { // from malloc, before the pools were installed
        std::free(p);
        return;
    }
    const std::uint64_t c = h[1];
    h[0] = 0;
    if (c >= kClasses) {
        std::free(block);
        return;
    }
    Lock lock;
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = lists[c];
    lists[c] = f;
}

} // namespace

void InstallBulletPools() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

#endif

} // namespace engine
