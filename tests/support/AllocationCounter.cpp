// The counting operator new and delete of AllocationCounter.h.
#include "AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace nfe::test {

std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};
std::atomic<long> BytesAsked{0};
std::atomic<long> Held{0};
std::atomic<long> PeakHeld{0};

}  // namespace nfe::test

using nfe::test::Held;
using nfe::test::PeakHeld;

void* operator new(std::size_t size) {
    if (nfe::test::Counting.load(std::memory_order_relaxed)) {
        nfe::test::Allocations.fetch_add(1, std::memory_order_relaxed);
        nfe::test::BytesAsked.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        const long held = Held.fetch_add(static_cast<long>(malloc_usable_size(p))) +
                          static_cast<long>(malloc_usable_size(p));
        long peak = PeakHeld.load();
        while (held > peak && !PeakHeld.compare_exchange_weak(peak, held)) {
        }
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p) Held.fetch_sub(static_cast<long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// Every other unaligned form goes through the two above, as the standard
// library's own do: a form left out would be a sanitizer's, whose blocks the
// delete above would hand to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
