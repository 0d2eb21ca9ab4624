#pragma once

// The one place where libjpeg's way of failing meets ours. libjpeg reports a
// fatal error through error_exit, whose default ends the process; ours
// records the error and jumps back to the guarded call that is running, which
// turns it into a Status through one table. setjmp and longjmp live in
// LibjpegBoundary.cpp alone.

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include "Status.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {
class LargeBlockPool;
class ScratchArena;
}  // namespace nv

namespace nv::libjpeg {

// Our error manager: libjpeg's fields first, so that cinfo->err leads here.
struct ErrorManager {
  jpeg_error_mgr pub{};
  std::jmp_buf escape{};
  Status failure = Status::Ok;
  bool sawEndOfData = false;         // the decoder ran out of data and made up an end marker
  bool dataBrokeOff = false;         // the data end or break off before the picture does; the rest is made up
  LargeBlockPool* blocks = nullptr;  // lent for libjpeg's large blocks (LibjpegMemory.cpp); null: the heap's
  ScratchArena* arena = nullptr;     // lent for all its blocks, the pool's or the heap's when it is full
};

// Readies `errors`: errors jump back, warnings are noted, nothing is printed
// (a library prints nothing); libjpeg's large blocks come from `blocks`.
jpeg_error_mgr* Prepare(ErrorManager& errors, LargeBlockPool* blocks);

// Makes `errors` the error manager of `cinfo` (a jpeg_compress_struct or a
// jpeg_decompress_struct), before jpeg_create_*. `blocks`, when given, is
// lent for the object's life: libjpeg takes its large blocks from it.
template <typename Info>
void Install(ErrorManager& errors, Info& cinfo, LargeBlockPool* blocks = nullptr) {
  cinfo.err = Prepare(errors, blocks);
}

// The error manager of `cinfo` when it is one of ours (made by Prepare), else
// null (an object with libjpeg's own error manager).
const ErrorManager* OursOf(j_common_ptr cinfo);

// Sets the pool of `errors` (LibjpegMemory.cpp, which Prepare's call links
// into every program that uses libjpeg through us, ahead of libjpeg's own
// memory calls).
void LendBlocks(ErrorManager& errors, LargeBlockPool* blocks);

// What the error libjpeg just raised on `cinfo` means for us; the table is
// the decoder's or the writer's as `cinfo` is one or the other.
Status StatusOfError(j_common_ptr cinfo);

// Ends the running guarded call with `status`: for our own checks inside
// libjpeg's callbacks (a scan limit, a sink that takes no more bytes).
[[noreturn]] void Fail(j_common_ptr cinfo, Status status);

// Runs `body(context)`. A libjpeg error or a Fail inside it ends it with that
// status; std::bad_alloc thrown by our own code in it gives OutOfMemory. The
// jump skips the frames in between, so `body` and everything it calls hold
// only trivially destructible locals.
Status CallGuarded(ErrorManager& errors, Status (*body)(void* context), void* context);

template <typename Body>
Status Guarded(ErrorManager& errors, Body& body) {
  return CallGuarded(
      errors, [](void* context) { return (*static_cast<Body*>(context))(); }, &body);
}

}  // namespace nv::libjpeg
