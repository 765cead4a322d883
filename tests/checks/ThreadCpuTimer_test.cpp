// The CPU-time timer that the suite's time bounds stand on: a timer that read
// the wall clock or the whole process's CPU time, gave a negative time or
// dropped whole seconds or their fraction would let a bound fail on a busy
// machine or never fail at all.
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "ThreadCpuTimer.h"

namespace nfe::test {
namespace {

using namespace std::chrono_literals;

// The calling thread's CPU time as the kernel's resource usage counts it,
// apart from the clock the timer reads.
std::chrono::microseconds UsoDaThread() {
    rusage uso{};
    if (getrusage(RUSAGE_THREAD, &uso) != 0) ADD_FAILURE() << "getrusage(RUSAGE_THREAD)";
    const auto tempo = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return tempo(uso.ru_utime) + tempo(uso.ru_stime);
}

// Keeps the calling thread busy until it has spent the given CPU time.
void Gastar(std::chrono::microseconds cpu) {
    volatile unsigned long conta = 0;
    for (const auto fim = UsoDaThread() + cpu; UsoDaThread() < fim;)
        for (int i = 0; i < 100000; ++i) conta = conta + 1;
}

// 1.2 s of the thread's CPU, then 0.3 s asleep while another thread spends
// 0.4 s of its own: only the 1.2 s count, whatever the load, as the wall
// clock (at least 1.6 s) and the process's CPU time (at least 1.6 s) would
// not. A timer that dropped its whole seconds would read 0.2 s, one that
// dropped their fraction 1 s.
TEST(ThreadCpuTimer, CountsOnlyTheCallingThreadsCpuTime) {
    const TThreadCpuTimer cpu;
    Gastar(1200ms);
    std::thread outra([] { Gastar(400ms); });
    std::this_thread::sleep_for(300ms);
    outra.join();
    const auto gasto = cpu.Elapsed();
    EXPECT_GE(gasto, 1200ms);
    EXPECT_LT(gasto, 1500ms);
}

}  // namespace
}  // namespace nfe::test
