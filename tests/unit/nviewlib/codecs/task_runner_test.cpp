// The platform's task runner runs every task exactly once, however many
// tasks there are against its threads, and only returns when all have ended.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h.
#include <psapi.h>
#else
#include <sched.h>
#endif

#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#include "codecs/TaskRunner.h"

namespace {

struct Tally {
  std::vector<std::atomic<int>> runs;
  explicit Tally(int count) : runs(static_cast<std::size_t>(count)) {}
};

void CountRun(void* context, int index) {
  Tally& tally = *static_cast<Tally*>(context);
  // A little work, so that the threads overlap.
  volatile int spin = 0;
  for (int i = 0; i < 20000; ++i) spin = spin + i;
  tally.runs[static_cast<std::size_t>(index)].fetch_add(1);
}

TEST(PlatformTaskRunner, RunsEveryTaskOnceAndWaitsForAll) {
  nv::TaskRunner& runner = nv::PlatformTaskRunner();
  const int threads = runner.Parallelism();
  ASSERT_GE(threads, 1);
  for (const int count : {0, 1, 2, threads - 1, threads, threads + 1, 2 * threads, 3 * threads + 1, 100}) {
    if (count < 0) continue;
    for (int round = 0; round < 5; ++round) {
      Tally tally(count);
      runner.Run(count, CountRun, &tally);
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(tally.runs[static_cast<std::size_t>(i)].load(), 1) << "task " << i << " of " << count;
    }
  }
}

// The processors the process may use, held to the first `count` of them
// while it lives, and given back after.
class HeldToProcessors {
 public:
  explicit HeldToProcessors(int count) {
#ifdef _WIN32
    DWORD_PTR system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &original_, &system);
    DWORD_PTR held = 0;
    int taken = 0;
    for (DWORD_PTR bit = 1; bit != 0 && taken < count; bit <<= 1) {
      if ((original_ & bit) != 0) {
        held |= bit;
        ++taken;
      }
    }
    available_ = std::popcount(static_cast<std::uintptr_t>(original_));
    ok_ = taken == count && SetProcessAffinityMask(GetCurrentProcess(), held) != 0;
#else
    CPU_ZERO(&original_);
    sched_getaffinity(0, sizeof original_, &original_);
    available_ = CPU_COUNT(&original_);
    cpu_set_t held;
    CPU_ZERO(&held);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &original_)) {
        CPU_SET(cpu, &held);
        ++taken;
      }
    }
    ok_ = taken == count && sched_setaffinity(0, sizeof held, &held) == 0;
#endif
  }
  ~HeldToProcessors() {
#ifdef _WIN32
    SetProcessAffinityMask(GetCurrentProcess(), original_);
#else
    sched_setaffinity(0, sizeof original_, &original_);
#endif
  }
  HeldToProcessors(const HeldToProcessors&) = delete;
  HeldToProcessors& operator=(const HeldToProcessors&) = delete;
  bool Ok() const { return ok_; }
  int Available() const { return available_; }

 private:
#ifdef _WIN32
  DWORD_PTR original_ = 0;
#else
  cpu_set_t original_{};
#endif
  int available_ = 0;
  bool ok_ = false;
};

// A process held to fewer processors than the machine has (by taskset, by
// its parent) runs no more threads at once than it has processors for.
TEST(PlatformTaskRunner, RunsNoMoreThreadsThanTheProcessMayUse) {
  nv::TaskRunner& runner = nv::PlatformTaskRunner();
  const int unheld = runner.Parallelism();
  for (const int count : {1, 2}) {
    HeldToProcessors held(count);
    if (!held.Ok())
      GTEST_SKIP() << "cannot hold the process to " << count << " of " << held.Available() << " processors";
    EXPECT_EQ(runner.Parallelism(), std::min(count, unheld)) << count << " processors";
    Tally tally(10);
    runner.Run(10, CountRun, &tally);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tally.runs[static_cast<std::size_t>(i)].load(), 1) << "task " << i;
  }
  EXPECT_EQ(runner.Parallelism(), unheld);
}

}  // namespace

#ifdef _WIN32
namespace {

constexpr std::size_t kDeepStackBytes = std::size_t{256} << 10;

// Where a task's deep frame was, and on which thread.
struct DeepFrames {
  DWORD caller = GetCurrentThreadId();
  std::vector<std::uintptr_t> lowest;  // the lowest address of each task's deep frame
  std::vector<DWORD> threads;
  explicit DeepFrames(int count) : lowest(static_cast<std::size_t>(count)), threads(static_cast<std::size_t>(count)) {}
};

__attribute__((noinline)) void TouchDeepStack(void* context, int index) {
  DeepFrames& frames = *static_cast<DeepFrames*>(context);
  volatile char deep[kDeepStackBytes];
  for (std::size_t i = 0; i < kDeepStackBytes; i += 512) deep[i] = static_cast<char>(i);
  volatile int spin = 0;  // a little work, so that the threads overlap
  for (int i = 0; i < 20000; ++i) spin = spin + i;
  frames.lowest[static_cast<std::size_t>(index)] = reinterpret_cast<std::uintptr_t>(&deep[0]);
  frames.threads[static_cast<std::size_t>(index)] = GetCurrentThreadId();
}

}  // namespace

// A pool thread that once needed a deep stack does not keep it in the
// process's memory after its job (under Wine every thread starts with about
// 1 MB of its stack resident): the stack below what the job is still using
// is given back before Run returns.
TEST(PlatformTaskRunner, PoolThreadsGiveBackTheirStacksPages) {
  nv::TaskRunner& runner = nv::PlatformTaskRunner();
  if (runner.Parallelism() < 2) GTEST_SKIP() << "one processor: no pool threads";
  const int count = runner.Parallelism() * 8;
  DeepFrames warmUp(count);  // the pool's threads started, so that they take some of the tasks
  runner.Run(count, TouchDeepStack, &warmUp);
  DeepFrames frames(count);
  runner.Run(count, TouchDeepStack, &frames);
  int checked = 0;
  for (int i = 0; i < count; ++i) {
    if (frames.threads[static_cast<std::size_t>(i)] == frames.caller) continue;
    // The frame's lower half lies well below anything the job still used.
    const std::size_t pages = kDeepStackBytes / 2 / 4096;
    std::vector<PSAPI_WORKING_SET_EX_INFORMATION> info(pages);
    for (std::size_t p = 0; p < pages; ++p)
      info[p].VirtualAddress = reinterpret_cast<void*>(frames.lowest[static_cast<std::size_t>(i)] + p * 4096);
    ASSERT_NE(QueryWorkingSetEx(GetCurrentProcess(), info.data(),
                                static_cast<DWORD>(info.size() * sizeof(PSAPI_WORKING_SET_EX_INFORMATION))),
              0);
    std::size_t resident = 0;
    for (const auto& page : info) resident += page.VirtualAttributes.Valid;
    EXPECT_EQ(resident, 0u) << "task " << i << ": " << resident << " of " << pages << " pages still resident";
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "every task ran on the calling thread";
}
#endif
