#pragma once

#include <windows.h>

#include "runtime/win32/view/PictureSurfaceWin.h"

namespace rt::win32 {

// The window class of a picture box, registered on first use. Its window
// shows the box's persistent image and nothing else: the creation parameter
// is the PictureSurfaceWin it shows, which must outlive the window.
const wchar_t* PictureBoxWindowClass();

}  // namespace rt::win32
