// What the code under test asks of operator new, counted from outside. A test
// program that links AllocationCounter.cpp has every unaligned operator new
// and delete replaced by ones that count: calls and bytes asked while Counting
// is set, and at all times the bytes held (as malloc sized the blocks) and
// their peak, which a test may set back to the bytes held before it measures.
//
//   nfe::test::TCounting counting;   // counts from zero for its lifetime
//   ...
//   counting.Bytes();
#pragma once

#include <atomic>

namespace nfe::test {

extern std::atomic<bool> Counting;
extern std::atomic<long> Allocations;
extern std::atomic<long> BytesAsked;
extern std::atomic<long> Held;
extern std::atomic<long> PeakHeld;

// Counts calls and bytes asked from zero while it lives.
class TCounting {
public:
    TCounting() {
        Allocations = 0;
        BytesAsked = 0;
        Counting = true;
    }
    ~TCounting() { Counting = false; }
    TCounting(const TCounting&) = delete;
    TCounting& operator=(const TCounting&) = delete;

    long Calls() const { return Allocations.load(); }
    long Bytes() const { return BytesAsked.load(); }
};

}  // namespace nfe::test
