#pragma once

namespace nv {

// Runs a number of independent tasks, several at once where the machine has
// the processors for it, and returns when every task has ended. Tasks must
// not throw.
class TaskRunner {
 public:
  using Task = void (*)(void* context, int index);
  virtual ~TaskRunner() = default;
  // How many tasks are worth running at once.
  virtual int Parallelism() const = 0;
  // Runs task(context, i) once for every i below count, in no set order.
  virtual void Run(int count, Task task, void* context) = 0;
};

// Runs the tasks one after another on the calling thread.
class SerialTaskRunner final : public TaskRunner {
 public:
  int Parallelism() const override { return 1; }
  void Run(int count, Task task, void* context) override {
    for (int i = 0; i < count; ++i) task(context, i);
  }
};

// The platform's runner: the calling thread and up to Parallelism() - 1
// others (on Windows the system's thread pool's) take the tasks one by one
// until none is left, so that a slower thread takes fewer; tasks no other
// thread can be had for run on the calling thread.
TaskRunner& PlatformTaskRunner();

}  // namespace nv
