#pragma once

#include <memory>

namespace nv {

// A lock that waits without spinning: std::mutex in the native build
// (posix/MutexPosix.cpp), an SRWLOCK in the Windows one (win32/MutexWin32.cpp),
// whose MinGW thread model has no std::mutex.
class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

// Holds a Mutex for its scope.
class MutexHolder {
 public:
  explicit MutexHolder(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexHolder() { mutex_.Unlock(); }
  MutexHolder(const MutexHolder&) = delete;
  MutexHolder& operator=(const MutexHolder&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace nv
