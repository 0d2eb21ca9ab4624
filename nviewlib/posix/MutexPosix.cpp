/*
 * Implements Mutex by forwarding Lock and Unlock to a std::mutex kept inside Native.
 */
#include <mutex>

#include "codecs/Mutex.h"

namespace nv {

struct Mutex::Native {
  std::mutex mutex;
};

Mutex::Mutex() : native_(std::make_unique<Native>()) {}
Mutex::~Mutex() = default;

void Mutex::Lock() { native_->mutex.lock(); }
void Mutex::Unlock() { native_->mutex.unlock(); }

}  // namespace nv
