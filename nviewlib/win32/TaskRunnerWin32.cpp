// Tasks on the system's thread pool: its threads stay between pictures, so a
// save does not pay for starting threads (under Wine about half a
// millisecond each, as much as a strip's work). The pool's threads wait in
// the system, never in this library; but a job still runs the library's code
// for a moment after it has said that it is done, and a caller may unload the
// library as soon as the save returns. So each job holds a reference to the
// library, which the pool lets go only once the job has returned
// (FreeLibraryWhenCallbackReturns).
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "codecs/TaskRunner.h"

namespace nv {

namespace {

// More threads than this buy nothing for one picture's strips (on 15
// processors, 16 threads save a 3000x2000 picture in 1 ms less than 8).
constexpr int kMaxThreads = 16;

struct Batch {
  TaskRunner::Task task = nullptr;
  void* context = nullptr;
  LONG count = 0;
  LONG next = 0;     // the next task to be taken
  LONG pending = 0;  // jobs queued to the pool and not yet ended
  HANDLE done = nullptr;
};

// Takes tasks until none is left: a thread that is slower to start, or
// slowed by the rest of the machine, takes fewer.
void TakeTasks(Batch& batch) {
  for (LONG i = InterlockedIncrement(&batch.next) - 1; i < batch.count; i = InterlockedIncrement(&batch.next) - 1)
    batch.task(batch.context, static_cast<int>(i));
}

// The module this code is in (the DLL, or a test program), with one more
// reference for a job to hold; null when it cannot be had.
HMODULE ReferenceOwnModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ReferenceOwnModule),
                          &module)) {
    return nullptr;
  }
  return module;
}

void DoneWithJob(Batch& batch) {
  if (InterlockedDecrement(&batch.pending) == 0) SetEvent(batch.done);
}

struct Job {
  Batch* batch;
  HMODULE module;
};

// What a job may still be using below its own frame: the frames of the calls
// that give the pages back.
constexpr std::uintptr_t kStackInUseMargin = std::uintptr_t{64} << 10;

// Takes the pages of this thread's stack below the frames in use out of the
// process's memory; they stay committed and come back when touched again,
// their old contents no longer needed. Under Wine a thread starts with about
// 1 MB of its stack resident, however little it uses: the pool's seven
// threads held 7 MB for nothing, more than a third of a picture. MEM_RESET
// gives the pages back under Wine; VirtualUnlock on pages never locked takes
// them out of the working set on Windows. Guard pages and pages that cannot
// be written are left as they are.
__attribute__((noinline)) void DiscardUnusedStack() {
  volatile char here = 0;
  const auto frame = reinterpret_cast<std::uintptr_t>(&here);
  if (frame < kStackInUseMargin) return;
  const std::uintptr_t end = (frame - kStackInUseMargin) & ~std::uintptr_t{0xFFF};
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(const_cast<char*>(&here), &region, sizeof region) == 0) return;
  auto page = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
  while (page < end && VirtualQuery(reinterpret_cast<void*>(page), &region, sizeof region) != 0) {
    const std::uintptr_t regionEnd =
        std::min<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize, end);
    if (region.State == MEM_COMMIT && region.Protect == PAGE_READWRITE) {
      void* pages = reinterpret_cast<void*>(page);
      VirtualAlloc(pages, regionEnd - page, MEM_RESET, PAGE_READWRITE);
      VirtualUnlock(pages, regionEnd - page);  // fails, as the pages are not locked, and so does its work
    }
    page = regionEnd;
  }
}

void CALLBACK RunJob(PTP_CALLBACK_INSTANCE instance, PVOID parameter) {
  const Job job = *static_cast<Job*>(parameter);
  // Let go by the pool after this function has returned, not before: the
  // module stays mapped under the last instructions of this job.
  FreeLibraryWhenCallbackReturns(instance, job.module);
  TakeTasks(*job.batch);
  // Before the batch is told: once Run has returned, no pool thread holds
  // more of its stack than it is using.
  DiscardUnusedStack();
  DoneWithJob(*job.batch);
}

class Win32TaskRunner final : public TaskRunner {
 public:
  // The processors this process may run on: a process held to two of
  // sixteen (by its parent, or by start /affinity) would only queue the
  // threads of the other fourteen behind each other.
  int Parallelism() const override {
    DWORD_PTR process = 0, system = 0;
    int processors = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0)
      processors = std::popcount(static_cast<std::uintptr_t>(process));
    if (processors == 0) {
      SYSTEM_INFO info;
      GetSystemInfo(&info);
      processors = static_cast<int>(info.dwNumberOfProcessors);
    }
    return std::clamp(processors, 1, kMaxThreads);
  }

  void Run(int count, Task task, void* context) override {
    if (count <= 0) return;
    Batch batch;
    batch.task = task;
    batch.context = context;
    batch.count = count;
    const int jobs = std::min(count, Parallelism()) - 1;
    batch.done = jobs > 0 ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    Job queued[kMaxThreads] = {};  // each job's own copy, read once at its start
    if (batch.done != nullptr) {
      batch.pending = jobs;
      for (int j = 0; j < jobs; ++j) {
        queued[j] = Job{&batch, ReferenceOwnModule()};
        const bool submitted =
            queued[j].module != nullptr && TrySubmitThreadpoolCallback(RunJob, &queued[j], nullptr) != FALSE;
        if (submitted) continue;
        if (queued[j].module != nullptr) FreeLibrary(queued[j].module);
        DoneWithJob(batch);
      }
    }
    // This thread takes tasks too, and so runs any the pool does not.
    TakeTasks(batch);
    if (batch.done != nullptr) {
      WaitForSingleObject(batch.done, INFINITE);  // no job touches the batch after this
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
