#include <sched.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "codecs/TaskRunner.h"

namespace nv {

namespace {

// More threads than this buy nothing for one picture's strips.
constexpr int kMaxThreads = 16;

// Takes tasks until none is left, as the other threads do.
void TakeTasks(std::atomic<int>& next, int count, TaskRunner::Task task, void* context) {
  for (int i = next++; i < count; i = next++) task(context, i);
}

class PosixTaskRunner final : public TaskRunner {
 public:
  // The processors this process may run on (taskset, a container's share),
  // not all the machine has.
  int Parallelism() const override {
    int processors = 0;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
#endif
    if (processors == 0) processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors, 1, kMaxThreads);
  }

  void Run(int count, Task task, void* context) override {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    const int helpers = std::min(count, Parallelism()) - 1;
    for (int i = 0; i < helpers; ++i) {
      try {
        threads.emplace_back(TakeTasks, std::ref(next), count, task, context);
      } catch (const std::system_error&) {
        break;  // this thread takes the tasks no other does
      }
    }
    TakeTasks(next, count, task, context);
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

TaskRunner& PlatformTaskRunner() {
  static PosixTaskRunner runner;
  return runner;
}

}  // namespace nv
