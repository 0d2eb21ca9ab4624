#include <string>

#include "AtomicFile.h"

namespace nv {

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, unsigned long process,
                                          unsigned attempt) {
  const std::string name = "~nvl" + std::to_string(process) + "-" + std::to_string(attempt) + ".tmp";
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

}  // namespace nv
