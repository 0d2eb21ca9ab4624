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
  // Runs task(context, i) for every i below count.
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

// The platform's runner: the first task on the calling thread, the others on
// threads of their own (on Windows the system's thread pool); a task that
// cannot be handed to another thread runs on the calling thread too.
TaskRunner& PlatformTaskRunner();

}  // namespace nv
