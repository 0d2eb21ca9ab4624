#pragma once

// The library's one public header: the functions NViewLib.dll exports, by
// these undecorated names, with the __stdcall convention (the four every
// caller of the library knows, and NViewLibLastLoadStatus and
// NViewLibLastSaveStatus, which newer callers look up to say why a load or
// a save failed), their pointer types and the status numbers. The DLL defines the functions against it and the
// program's adapter (runtime/win32/ImageLibraryWin.cpp) binds them through
// it; it includes nothing of either side. Paths are null-terminated text in
// the process's ANSI code page.

#include <cstdint>

extern "C" {

// Loads a picture file (BMP/DIB/RLE, GIF, JPEG, PCX or TGA, told apart by
// content) and makes it the current picture. Returns the handle of a top-down
// 24-bit DIB section holding it, which the library owns until the next load
// or its unloading; 0 when the load fails, which leaves no current picture.
// A picture whose file ends early loads, its missing part filled white or
// grey; NViewLibLastLoadStatus tells. ShowProgress is accepted and ignored.
std::int32_t __stdcall NViewLibLoad(const char* path, std::int16_t ShowProgress);

// The current picture's size in pixels; 0 when there is none.
std::int16_t __stdcall GetWidth();
std::int16_t __stdcall GetHeight();

// Writes the current picture as a JPEG file at quality 1..100 (clamped),
// replacing a file at that path. Nonzero only when the file was written
// completely; on failure the path holds what it held before.
std::int16_t __stdcall NViewLibSaveAsJPG(std::int16_t quality, const char* path);

// How the latest NViewLibLoad ended, one of NViewLibLoadStatus below. Saves
// do not change it.
std::int16_t __stdcall NViewLibLastLoadStatus();

// How the latest NViewLibSaveAsJPG ended, one of NViewLibSaveStatus below.
// Loads do not change it.
std::int16_t __stdcall NViewLibLastSaveStatus();
}

// The numbers NViewLibLastLoadStatus gives: the export's contract, never
// renumbered. The library's nv::LoadStatus and the program's
// conversion::LoadStatus are held equal to them by a test
// (tests/win/nviewlib/contract_test.cpp).
enum class NViewLibLoadStatus : std::int16_t {
  Complete = 0,       // the whole picture loaded
  Incomplete = 1,     // loaded; the file ends before the picture does
  Missing = 2,        // no such file
  InUse = 3,          // in use by another program
  Empty = 4,          // the file has no bytes
  TooManyPixels = 5,  // more than 120 megapixels
  TooWide = 6,        // more than 32767 pixels a side
  Unsupported = 7,    // a variant the library does not decode
  Damaged = 8,        // damaged, or not a picture
  Unreadable = 9,     // a read error
  NoLoad = 10,        // no load made yet
  NotAFile = 11,      // a device, a pipe or a console name: refused unread
  NoMemory = 12,      // the picture does not fit in the memory free now
  DeepSamples = 13,   // a JPEG with 12-bit samples
};

// The numbers NViewLibLastSaveStatus gives: the export's contract, never
// renumbered; held equal to nv::SaveStatus and conversion::SaveStatus by the
// same test.
enum class NViewLibSaveStatus : std::int16_t {
  Written = 0,
  NoPicture = 1,       // no current picture
  InUse = 2,           // the file to be replaced is open in another program
  FolderInTheWay = 3,  // a folder has the file's name
  NoMemory = 4,        // not enough memory to encode a picture this large
  AccessDenied = 5,    // the folder or the file may not be written
  DiskFull = 6,
  NoFolder = 7,    // the folder does not exist
  WriteError = 8,  // any other failure of the disk or the network
  NoSave = 9,      // no save made yet
  BadName = 10,    // the path is not a file name
};

// The same functions as pointer types, for callers that bind the library by
// name with GetProcAddress.
using NViewLibLoadFn = std::int32_t(__stdcall*)(const char*, std::int16_t);
using NViewLibSizeFn = std::int16_t(__stdcall*)();
using NViewLibSaveAsJpgFn = std::int16_t(__stdcall*)(std::int16_t, const char*);
using NViewLibLastLoadStatusFn = std::int16_t(__stdcall*)();
using NViewLibLastSaveStatusFn = std::int16_t(__stdcall*)();
