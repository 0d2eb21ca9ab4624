#pragma once

#include "runtime/Controls.h"
#include "runtime/Platform.h"
#include "runtime/Registry.h"

namespace app {

// Everything the program asks of the platform, handed to Form1 at creation.
struct Services {
  rt::RegistryApi& registry;
  rt::MessageBoxService& messages;
  rt::FileService& files;
  rt::ImageLibrary& library;
  rt::Gdi& gdi;
  rt::Environment& environment;
  rt::WindowHost& host;
  rt::FolderLister& folders;
};

}  // namespace app
