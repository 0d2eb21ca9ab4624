// Scratch folders for the library's file tests: a fresh folder per test, and
// folders that refuse writes (a read-only bind mount, a tiny tmpfs), which
// need mount privileges; without them the test that asked says SKIPPED.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace nvtest {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("nviewlib-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    for (const fs::path& mounted : mounts_) umount2(mounted.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

  // Makes `name` a read-only folder (a read-only bind mount of itself)
  // holding what `fill` put there first. False when mounting is refused.
  template <typename Fill>
  bool MakeReadOnly(const std::string& name, Fill fill) {
    const fs::path folder = path_ / name;
    fs::create_directories(folder);
    fill(folder);
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounts_.push_back(folder);
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  // Makes `name` a tmpfs of `bytes` bytes holding what `fill` put there
  // (written after mounting, so it counts against the size). False when
  // mounting is refused.
  template <typename Fill>
  bool MakeTiny(const std::string& name, std::size_t bytes, Fill fill) {
    const fs::path folder = path_ / name;
    fs::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(folder);
    fill(folder);
    return true;
  }

 private:
  fs::path path_;
  std::vector<fs::path> mounts_;
};

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace nvtest
