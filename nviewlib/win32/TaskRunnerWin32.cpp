// Tasks on the system's thread pool: its threads stay between pictures, so a
// save does not pay for starting threads (under Wine about half a
// millisecond each, as much as a strip's work). The pool's threads wait in
// the system, never in this library, so unloading it needs nothing of them.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "codecs/TaskRunner.h"

namespace nv {

namespace {

// More threads than this buy nothing for one picture's strips.
constexpr int kMaxThreads = 8;

struct Batch {
  TaskRunner::Task task = nullptr;
  void* context = nullptr;
  LONG pending = 0;  // tasks queued to the pool and not yet ended
  HANDLE done = nullptr;
};

struct Job {
  Batch* batch;
  int index;
};

DWORD WINAPI RunJob(LPVOID parameter) {
  const Job& job = *static_cast<const Job*>(parameter);
  Batch& batch = *job.batch;
  batch.task(batch.context, job.index);
  if (InterlockedDecrement(&batch.pending) == 0) SetEvent(batch.done);
  return 0;
}

class Win32TaskRunner final : public TaskRunner {
 public:
  int Parallelism() const override {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::clamp(static_cast<int>(info.dwNumberOfProcessors), 1, kMaxThreads);
  }

  void Run(int count, Task task, void* context) override {
    if (count <= 0) return;
    Batch batch;
    batch.task = task;
    batch.context = context;
    batch.done = count > 1 ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    std::vector<Job> jobs;
    std::vector<int> here{0};  // task 0, and any the pool will not take, run on this thread
    if (batch.done != nullptr) {
      jobs.reserve(static_cast<std::size_t>(count));
      for (int i = 1; i < count; ++i) jobs.push_back(Job{&batch, i});
      batch.pending = static_cast<LONG>(jobs.size());
      for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (QueueUserWorkItem(RunJob, &jobs[j], WT_EXECUTEDEFAULT) == 0) {
          here.push_back(jobs[j].index);
          if (InterlockedDecrement(&batch.pending) == 0) SetEvent(batch.done);
        }
      }
    } else {
      for (int i = 1; i < count; ++i) here.push_back(i);
    }
    for (const int i : here) task(context, i);
    if (batch.done != nullptr) {
      WaitForSingleObject(batch.done, INFINITE);
      CloseHandle(batch.done);
    }
  }
};

}  // namespace

TaskRunner& PlatformTaskRunner() {
  static Win32TaskRunner runner;
  return runner;
}

}  // namespace nv
