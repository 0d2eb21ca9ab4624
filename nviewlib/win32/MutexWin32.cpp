/*
 * Backs Mutex with a slim reader/writer lock, always taken exclusively; a thread that locks it
 * twice deadlocks.
 */
#include <windows.h>

#include "codecs/Mutex.h"

namespace nv {

struct Mutex::Native {
  SRWLOCK lock = SRWLOCK_INIT;
};

Mutex::Mutex() : native_(std::make_unique<Native>()) {}
Mutex::~Mutex() = default;

void Mutex::Lock() { AcquireSRWLockExclusive(&native_->lock); }
void Mutex::Unlock() { ReleaseSRWLockExclusive(&native_->lock); }

}  // namespace nv
