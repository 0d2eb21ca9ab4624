#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "codecs/TaskRunner.h"

namespace nv {

namespace {

// More threads than this buy nothing for one picture's strips.
constexpr int kMaxThreads = 8;

class PosixTaskRunner final : public TaskRunner {
 public:
  int Parallelism() const override {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
  }

  void Run(int count, Task task, void* context) override {
    std::vector<std::thread> threads;
    std::vector<int> inlineTasks;
    if (count > 0) inlineTasks.push_back(0);
    for (int i = 1; i < count; ++i) {
      try {
        threads.emplace_back(task, context, i);
      } catch (const std::system_error&) {
        inlineTasks.push_back(i);
      }
    }
    for (const int i : inlineTasks) task(context, i);
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

TaskRunner& PlatformTaskRunner() {
  static PosixTaskRunner runner;
  return runner;
}

}  // namespace nv
