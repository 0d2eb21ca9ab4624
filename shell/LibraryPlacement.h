#pragma once

#include <string>

#include "runtime/Platform.h"

namespace shell {

enum class PlacementResult { Started, AlreadyThere, SameFile, NoLibraryBeside, SystemFolderUnwritable, NotStarted };

// Places the NViewLib.dll that stands beside the program in the system
// folder: moves it there with a hidden command that is not waited for, or,
// when a library already stands there, deletes the copy beside the program.
// When both paths name the same file, touches nothing.
PlacementResult PlaceLibrary(rt::Environment& environment, rt::FileService& files);

}  // namespace shell
