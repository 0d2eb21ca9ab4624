// The platform's task runner runs every task exactly once, however many
// tasks there are against its threads, and only returns when all have ended.
#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
