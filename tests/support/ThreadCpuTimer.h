// The CPU time the calling thread spends from the timer's start, for the tests
// that bound how long the code under test works. Unlike wall time it does not
// count the time the thread waits for a core. It still grows on a busy machine,
// whose cores are shared with other work and whose page faults count as the
// thread's kernel time (about threefold here under a load average of 30), so a
// bound stands well above that and well below what its fault costs (a
// quadratic search, a parse that reads on). Only the calling thread is
// measured: the code timed must do its work on it.
//
//   const nfe::test::TThreadCpuTimer cpu;
//   ...
//   EXPECT_LT(cpu.Elapsed(), std::chrono::milliseconds(100));
#pragma once

#include <time.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace nfe::test {

class TThreadCpuTimer {
public:
    TThreadCpuTimer() : FStart(Now()) {}

    std::chrono::nanoseconds Elapsed() const { return Now() - FStart; }

    // The CPU time the calling thread has spent since it started.
    static std::chrono::nanoseconds Now() {
        timespec t{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
            throw std::system_error(errno, std::generic_category(), "clock_gettime(CLOCK_THREAD_CPUTIME_ID)");
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }

private:
    std::chrono::nanoseconds FStart;
};

}  // namespace nfe::test
