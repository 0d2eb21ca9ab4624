#pragma once

// Fakes of the platform for the program's native tests.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/Platform.h"
#include "runtime/Registry.h"

namespace fakes {

// A registry that keeps value types and raw bytes, as the real one does.
// Key names compare without regard to case.
class FakeRegistry : public rt::RegistryApi {
 public:
  struct Value {
    std::uint32_t type = kRegSz;
    std::vector<std::uint8_t> data;
    friend bool operator==(const Value&, const Value&) = default;
  };

  long OpenKey(Key root, const std::string& path, Key* key) override;
  long QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size) override;
  long CreateKey(Key root, const std::string& path, Key* key) override;
  long SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
                std::uint32_t size) override;
  long CloseKey(Key key) override;
  long DeleteKeyTree(Key root, const std::string& path) override;

  // Test access, by full path such as "HKCU\\Software\\jex\\dodozuzado".
  void Put(const std::string& key, const std::string& name, const std::string& bytes, std::uint32_t type = kRegSz);
  std::optional<Value> Get(const std::string& key, const std::string& name) const;
  std::optional<std::string> Text(const std::string& key, const std::string& name) const;
  bool HasKey(const std::string& key) const;
  std::vector<std::string> Keys() const;
  // Every key with its values, to compare the whole registry before and after.
  std::map<std::string, std::map<std::string, Value>> Snapshot() const { return keys_; }
  std::size_t OpenHandles() const { return handles_.size(); }
  // Paths under which every write is refused, as without administrator rights.
  std::set<std::string> readOnlyRoots;
  std::vector<std::string> writeLog;  // "key|name" in order of writes
  std::size_t keysCreated = 0;        // CreateKey calls that gave a key

 private:
  static std::string Fold(std::string s);
  static std::string RootName(Key root);
  std::map<std::string, std::map<std::string, Value>> keys_;  // folded path -> values (folded name)
  std::map<std::string, std::string> display_;                // folded path -> path as created
  std::map<Key, std::string> handles_;
  Key next_ = 0x1000;
};

class FakeMessages : public rt::MessageBoxService {
 public:
  int Show(const std::wstring& text, const std::wstring& title, int style) override;
  struct Shown {
    std::wstring text, title;
    int style;
  };
  std::vector<Shown> shown;
  std::deque<int> answers;  // given in turn; OK (1) when none is left
};

// Files by path: present ones with their length, links and folders (taken
// names that are no plain file), and paths that cannot be opened with the
// reason the system would give.
class FakeFiles : public rt::FileService {
 public:
  std::optional<Holds> Probe(const std::wstring& path, std::wstring& reason) override;
  Creation CreateNew(const std::wstring& path, std::wstring& reason) override;
  std::optional<std::int64_t> Length(const std::wstring& path) override;
  bool Delete(const std::wstring& path) override;
  std::wstring UniqueTempPath(const std::wstring& extension) override;
  bool SameFile(const std::wstring& a, const std::wstring& b) override;
  bool SameBytes(const std::wstring& a, const std::wstring& b) override;
  bool FolderExists(const std::wstring& path) override;
  bool CanWriteAt(const std::wstring& path) override;

  std::map<std::wstring, std::int64_t> files;
  std::map<std::wstring, std::string> contents;  // bytes where a test cares; "" otherwise
  std::set<std::wstring> links;                  // names that are links, wherever they lead
  std::set<std::wstring> folders;                // names that are folders
  std::map<std::wstring, std::wstring> refused;  // path -> reason
  std::set<std::wstring> unwritableAt;           // paths CanWriteAt refuses
  std::vector<std::wstring> deleted;
  std::vector<std::wstring> created;  // made new and empty by CreateNew
  std::vector<std::wstring> canWriteAsked;
  int tempCount = 0;
};

// The image library: pictures by path; writes recorded into FakeFiles.
class FakeLibrary : public rt::ImageLibrary {
 public:
  struct Picture {
    std::int16_t width, height;
  };
  std::optional<std::int32_t> NViewLibLoad(const std::wstring& path, std::int16_t showProgress) override;
  std::optional<std::int16_t> GetWidth() override;
  std::optional<std::int16_t> GetHeight() override;
  std::optional<std::int16_t> NViewLibSaveAsJPG(std::int16_t quality, const std::wstring& path) override;
  std::optional<std::int16_t> NViewLibLastLoadStatus() override;
  std::optional<std::int16_t> NViewLibLastSaveStatus() override;

  bool present = true;
  // An older library, without the load status export.
  bool hasStatusExport = true;
  // The status a load of that path ends with; a listed picture is complete
  // (0) and any other path damaged (8) unless named here. A status from 2 on
  // leaves no current picture.
  std::map<std::wstring, std::int16_t> statuses;
  // As a library that leaves its current picture in place when a load fails.
  bool keepsPictureOnFailedLoad = false;
  std::map<std::wstring, Picture> pictures;
  std::set<std::wstring> unwritable;  // output paths whose write fails
  // Why a write to an unwritable path fails, as the library's save status
  // (8, another write error, unless named here).
  std::map<std::wstring, std::int16_t> saveStatuses;
  int directSaveFailures = 0;  // the next n saves fail
  FakeFiles* files = nullptr;  // where written JPEGs appear (length 1000)
  std::vector<std::wstring> loads;
  struct Save {
    std::int16_t quality;
    std::wstring path;
    std::wstring picture;
  };
  std::vector<Save> saves;  // successful ones
  std::vector<Save> attempts;

 private:
  std::optional<std::wstring> current_;
  std::int16_t lastStatus_ = 10;  // no load yet
  std::int16_t lastSave_ = 9;     // no save yet
  std::int32_t nextHandle_ = 0x500;
};

class FakeGdi : public rt::Gdi {
 public:
  std::uintptr_t CreateCompatibleDC(std::uintptr_t hdc) override;
  std::uintptr_t SelectObject(std::uintptr_t hdc, std::uintptr_t object) override;
  bool StretchBlt(std::uintptr_t dest, int x, int y, int w, int h, std::uintptr_t src, int sx, int sy, int sw, int sh,
                  std::uint32_t rop) override;
  bool DeleteDC(std::uintptr_t hdc) override;
  std::vector<std::string> calls;
  int liveDcs = 0;
  int lastBltWidth = -1, lastBltHeight = -1;
  int lastBltSourceWidth = -1, lastBltSourceHeight = -1;
  std::uintptr_t lastBltDest = 0, lastBltSource = 0;
  std::uint32_t lastBltRop = 0;
};

class FakeSurface : public rt::PictureSurface {
 public:
  std::uintptr_t Hdc() override { return 0x77; }
  void Cls() override { ++clears; }
  void Refresh() override { ++refreshes; }
  bool SaveBitmap(const std::wstring& path) override;
  int clears = 0, refreshes = 0;
  bool canSave = true;
  FakeFiles* files = nullptr;
  // When set, a saved bitmap becomes a picture of that size the library can load.
  FakeLibrary* library = nullptr;
  FakeLibrary::Picture savedPicture{1, 1};
  std::function<void()> onSaveBitmap;  // runs before the bitmap is written
  std::vector<std::wstring> savedTo;
};

class FakeEnvironment : public rt::Environment {
 public:
  std::wstring CommandLine() override { return commandLine; }
  std::wstring AppPath() override { return appPath; }
  std::wstring AppExeName() override { return exeName; }
  double TwipsPerPixelX() override { return 15; }
  double TwipsPerPixelY() override { return 15; }
  std::wstring SystemDirectory() override { return systemDirectory; }
  bool StartHidden(const std::wstring& commandLine) override;
  std::wstring commandLine;
  std::wstring appPath = L"C:\\Tools";
  std::wstring exeName = L"dodozuzado";
  std::wstring systemDirectory = L"C:\\Windows\\system32";
  std::vector<std::wstring> started;
  bool canStart = true;
};

// Ending the program unwinds to the test as this exception.
struct ProgramEnded {};

class FakeHost : public rt::WindowHost {
 public:
  void Show() override { ++shows; }
  void RepaintNow() override {
    ++repaints;
    if (onRepaint) onRepaint();
  }
  void KeepAnswering() override {
    ++answers;
    if (onAnswer) onAnswer();
  }
  void DropWaitingInput() override { ++inputDrops; }
  void Destroy() override { ++destroys; }
  [[noreturn]] void EndProgram(int code) override {
    exitCode = code;
    throw ProgramEnded{};
  }
  int shows = 0, repaints = 0, answers = 0, inputDrops = 0, destroys = 0;
  int exitCode = -1;  // -1: the program was not ended
  std::function<void()> onRepaint;
  std::function<void()> onAnswer;
};

class FakeFolders : public rt::FolderLister {
 public:
  bool List(const std::wstring& folder, std::vector<std::wstring>& names) override;
  std::map<std::wstring, std::vector<std::wstring>> folders;
};

}  // namespace fakes
