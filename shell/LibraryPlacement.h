#pragma once

#include <string>

#include "runtime/Platform.h"

namespace shell {

enum class PlacementResult {
  Started,       // the move into the system folder was started
  Updated,       // the move was started to replace a library that differs
  AlreadyThere,  // the same library stands there: the copy beside the program was deleted
  SameFile,
  NoLibraryBeside,
  SystemFolderUnwritable,
  NotStarted
};

// Places the NViewLib.dll that stands beside the program in the system
// folder: moves it there with a hidden command that is not waited for, or,
// when the same library (byte for byte) already stands there, deletes the
// copy beside the program; a library there that differs is replaced by the
// same move.
// When both paths name the same file, touches nothing.
PlacementResult PlaceLibrary(rt::Environment& environment, rt::FileService& files);

}  // namespace shell
