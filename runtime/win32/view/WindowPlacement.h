#pragma once

#include <windows.h>

namespace rt::win32 {

// Several pictures opened at once start one program each, and each window
// would open on the same pixel, the later ones hiding the first. Where a
// shown window of the same class (another of the program's windows) has its
// top-left corner where `window` would show, `window` moves down and right
// by one caption height, as often as needed, back to the work area's corner
// when it would leave the work area.
//
// Held while the window is placed and shown, so that programs started
// together see each other's windows one after another.
class PlacementTurn {
 public:
  PlacementTurn();
  ~PlacementTurn();
  PlacementTurn(const PlacementTurn&) = delete;
  PlacementTurn& operator=(const PlacementTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
};

void StepClearOfOthers(HWND window);

}  // namespace rt::win32
