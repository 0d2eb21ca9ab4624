#pragma once

#include "runtime/Controls.h"

namespace rt::win32 {

// The files of a folder as a file list box shows them: plain files only,
// no folders and no hidden or system files.
class FolderListerWin final : public FolderLister {
 public:
  bool List(const std::wstring& folder, std::vector<std::wstring>& names) override;
};

}  // namespace rt::win32
