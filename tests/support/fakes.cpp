/*
 * Replaces the registry, files, image library, drawing, message boxes and process start with state
 * in memory, which tests fill beforehand and inspect afterwards. Registry calls go from a handle
 * to a path and from there to values, so a key must be opened or created before its values are
 * read or set through the handle. The library and the surface can share one FakeFiles: a saved
 * bitmap becomes a file and a loadable picture, and a JPEG written from the loaded picture appears
 * among the same files. Failures are reported through return values, and many calls are logged in
 * order.
 */
#include "fakes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fakes {

namespace {

// Windows error codes as the registry functions return them; success is 0.
constexpr long kNotFound = 2;
constexpr long kAccessDenied = 5;
constexpr long kInvalidHandle = 6;
constexpr long kBadPathname = 161;
constexpr long kMoreData = 234;

}  // namespace

// Makes the lookup form of key and value names. The lambda takes unsigned char because tolower is
// undefined for negative values, which a plain char can hold.
std::string FakeRegistry::Fold(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// An empty result means the key is not one of the two known roots. OpenKey then tries it as an
// open handle, while CreateKey refuses it.
std::string FakeRegistry::RootName(Key root) {
  if (root == kClassesRoot) return "HKCR";
  if (root == kCurrentUser) return "HKCU";
  return "";
}

long FakeRegistry::OpenKey(Key root, const std::string& path, Key* key) {
  std::string base = RootName(root);
  if (base.empty()) {
    auto it = handles_.find(root);
    if (it == handles_.end()) return kInvalidHandle;
    base = it->second;
  }
  const std::string full = path.empty() ? base : base + "\\" + path;
  if (!path.empty() && path[0] == '\\') return kBadPathname;
  // With an empty path full equals base, so a root can be opened even when nothing is stored under
  // it.
  if (!keys_.contains(Fold(full)) && full != base) return kNotFound;
  *key = next_++;
  // The handle keeps the path, not the key itself. After DeleteKeyTree it stays open, but
  // QueryValue through it gives kNotFound.
  handles_[*key] = full;
  return 0;
}

// Serves the usual two calls: one with null data to learn the size, then one with a buffer. The
// size pointer must be valid in both.
long FakeRegistry::QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                              std::uint32_t* size) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kInvalidHandle;
  auto k = keys_.find(Fold(handle->second));
  if (k == keys_.end()) return kNotFound;
  auto v = k->second.find(Fold(name));
  if (v == k->second.end()) return kNotFound;
  if (type != nullptr) *type = v->second.type;
  const auto needed = static_cast<std::uint32_t>(v->second.data.size());
  if (data == nullptr) {
    *size = needed;
    return 0;
  }
  // A 5-byte value asked for with a 3-byte buffer sets the size to 5 and returns kMoreData; the
  // buffer is left untouched, but the type has already been given.
  if (*size < needed) {
    *size = needed;
    return kMoreData;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (needed > 0) std::memcpy(data, v->second.data.data(), needed);
  *size = needed;
  return 0;
}

long FakeRegistry::CreateKey(Key root, const std::string& path, Key* key) {
  const std::string base = RootName(root);
  if (base.empty()) return kInvalidHandle;
  if (!path.empty() && path[0] == '\\') return kBadPathname;
  const std::string full = base + "\\" + path;
  for (const std::string& readOnly : readOnlyRoots) {
    // Only making a new key is refused here. An existing one still yields a handle, and SetValue
    // then refuses the write.
    if (Fold(full).rfind(Fold(readOnly), 0) == 0 && !keys_.contains(Fold(full))) return kAccessDenied;
  }
  // Every missing key along the path is made.
  std::size_t pos = base.size();
  // For HKCU\A\B the search starts behind the first backslash and gives HKCU\A, then finds no
  // further one and gives the whole path. The root itself is not stored.
  while (true) {
    pos = full.find('\\', pos + 1);
    const std::string prefix = full.substr(0, pos);
    if (!keys_.contains(Fold(prefix))) {
      // The bare lookup inserts a key without values. The spelling of the first creation is kept
      // for Keys.
      keys_[Fold(prefix)];
      display_[Fold(prefix)] = prefix;
    }
    if (pos == std::string::npos) break;
  }
  *key = next_++;
  handles_[*key] = full;
  ++keysCreated;
  return 0;
}

long FakeRegistry::SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
                            std::uint32_t size) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kInvalidHandle;
  for (const std::string& readOnly : readOnlyRoots) {
    if (Fold(handle->second).rfind(Fold(readOnly), 0) == 0) return kAccessDenied;
  }
  Value value;
  value.type = type;
  value.data.assign(data, data + size);
  keys_[Fold(handle->second)][Fold(name)] = value;
  // Reached only by writes that succeeded, so refused ones leave no trace in the log.
  writeLog.push_back(handle->second + "|" + name);
  return 0;
}

// Closing a handle twice gives kInvalidHandle, and handles left in the map show up in OpenHandles.
long FakeRegistry::CloseKey(Key key) { return handles_.erase(key) == 1 ? 0 : kInvalidHandle; }

long FakeRegistry::DeleteKeyTree(Key root, const std::string& path) {
  const std::string full = Fold(RootName(root) + "\\" + path);
  if (!keys_.contains(full)) return kNotFound;
  for (auto it = keys_.begin(); it != keys_.end();) {
    // The added backslash keeps siblings alive: deleting hkcu\a removes hkcu\a\b but not hkcu\ab.
    if (it->first == full || it->first.rfind(full + "\\", 0) == 0) {
      display_.erase(it->first);
      it = keys_.erase(it);
    } else {
      ++it;
    }
  }
  return 0;
}

// Sets up state behind the program's back: it ignores readOnlyRoots and leaves writeLog and
// keysCreated alone. Unlike CreateKey it also stores the root as a key and takes over the newest
// spelling.
void FakeRegistry::Put(const std::string& key, const std::string& name, const std::string& bytes, std::uint32_t type) {
  std::size_t pos = 0;
  while (true) {
    pos = key.find('\\', pos + 1);
    const std::string prefix = key.substr(0, pos);
    keys_[Fold(prefix)];
    display_[Fold(prefix)] = prefix;
    if (pos == std::string::npos) break;
  }
  Value value;
  value.type = type;
  value.data.assign(bytes.begin(), bytes.end());
  keys_[Fold(key)][Fold(name)] = value;
}

std::optional<FakeRegistry::Value> FakeRegistry::Get(const std::string& key, const std::string& name) const {
  auto k = keys_.find(Fold(key));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(Fold(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

// Returns the raw bytes, so a terminating null stored with the value would be part of the text. A
// value that exists but is empty gives "", not nullopt.
std::optional<std::string> FakeRegistry::Text(const std::string& key, const std::string& name) const {
  auto value = Get(key, name);
  if (!value) return std::nullopt;
  return std::string(value->data.begin(), value->data.end());
}

bool FakeRegistry::HasKey(const std::string& key) const { return keys_.contains(Fold(key)); }

// The order is that of the folded paths, so it does not depend on case or on when keys were made.
std::vector<std::string> FakeRegistry::Keys() const {
  std::vector<std::string> out;
  for (const auto& [folded, shown] : display_) out.push_back(shown);
  return out;
}

int FakeMessages::Show(const std::wstring& text, const std::wstring& title, int style) {
  shown.push_back({text, title, style});
  if (answers.empty()) return 1;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

// A refusal outranks everything else and is the only case that sets the reason. Links and folders
// come before files, so a path listed as both is not taken for a plain file.
std::optional<rt::FileService::Holds> FakeFiles::Probe(const std::wstring& path, std::wstring& reason) {
  auto refusal = refused.find(path);
  if (refusal != refused.end()) {
    reason = refusal->second;
    return std::nullopt;
  }
  if (links.contains(path) || folders.contains(path)) return Holds::SomethingElse;
  auto it = files.find(path);
  if (it == files.end()) return Holds::Nothing;
  return it->second == 0 ? Holds::EmptyFile : Holds::FileWithContent;
}

rt::FileService::Creation FakeFiles::CreateNew(const std::wstring& path, std::wstring& reason) {
  auto refusal = refused.find(path);
  if (refusal != refused.end()) {
    reason = refusal->second;
    return Creation::Failed;
  }
  if (links.contains(path) || folders.contains(path) || files.contains(path)) return Creation::Taken;
  // The new file has length 0, so a later Probe reports EmptyFile until something is written to
  // it.
  files[path] = 0;
  created.push_back(path);
  return Creation::Created;
}

std::optional<std::int64_t> FakeFiles::Length(const std::wstring& path) {
  auto it = files.find(path);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

bool FakeFiles::Delete(const std::wstring& path) {
  if (links.contains(path)) return false;
  // Logged even when no such file exists; only the result tells whether something was removed.
  // Links are refused before this and stay unlogged.
  deleted.push_back(path);
  return files.erase(path) == 1;
}

std::wstring FakeFiles::UniqueTempPath(const std::wstring& extension) {
  const std::wstring path = L"C:\\Temp\\dodo" + std::to_wstring(++tempCount) + extension;
  // The file exists from now on, so the name is taken, yet it is not listed in created.
  files[path] = 0;
  return path;
}

bool FakeFiles::SameFile(const std::wstring& a, const std::wstring& b) { return a == b && files.contains(a); }

bool FakeFiles::SameBytes(const std::wstring& a, const std::wstring& b) {
  if (!files.contains(a) || !files.contains(b) || files[a] != files[b]) return false;
  // Files without recorded contents compare as empty text, so two of them with equal length count
  // as the same.
  return contents[a] == contents[b];
}

bool FakeFiles::FolderExists(const std::wstring& path) { return folders.contains(path); }

bool FakeFiles::CanWriteAt(const std::wstring& path) {
  canWriteAsked.push_back(path);
  return !unwritableAt.contains(path) && !folders.contains(path);
}

std::optional<std::int32_t> FakeLibrary::NViewLibLoad(const std::wstring& path, std::int16_t) {
  if (!present) return std::nullopt;
  loads.push_back(path);
  const auto status = statuses.find(path);
  // A status named by the test wins; otherwise a listed picture gets 0 and an unknown path 8. A
  // listed picture with status 1 still loads, but from 2 on the load fails.
  lastStatus_ =
      status != statuses.end() ? status->second : (pictures.contains(path) ? std::int16_t{0} : std::int16_t{8});
  if (!pictures.contains(path) || lastStatus_ >= 2) {
    if (!keepsPictureOnFailedLoad) current_.reset();
    return 0;
  }
  current_ = path;
  return nextHandle_++;
}

std::optional<std::int16_t> FakeLibrary::GetWidth() {
  if (!present) return std::nullopt;
  return current_ ? pictures[*current_].width : std::int16_t{0};
}

std::optional<std::int16_t> FakeLibrary::GetHeight() {
  if (!present) return std::nullopt;
  return current_ ? pictures[*current_].height : std::int16_t{0};
}

std::optional<std::int16_t> FakeLibrary::NViewLibSaveAsJPG(std::int16_t quality, const std::wstring& path) {
  if (!present) return std::nullopt;
  // Recorded before any check, so attempts also holds failed saves, with an empty picture when
  // none is loaded.
  attempts.push_back({quality, path, current_.value_or(L"")});
  if (!current_) {
    lastSave_ = 1;
    return 0;
  }
  if (unwritable.contains(path)) {
    lastSave_ = saveStatuses.contains(path) ? saveStatuses[path] : std::int16_t{8};
    return 0;
  }
  // Counts down only for saves that got past the checks above, so an unwritable path does not use
  // up a planned failure.
  if (directSaveFailures > 0) {
    --directSaveFailures;
    lastSave_ = 8;
    return 0;
  }
  lastSave_ = 0;
  saves.push_back({quality, path, *current_});
  if (files != nullptr) {
    // Every JPEG has the same length, so SameBytes is decided by the contents set below.
    files->files[path] = 1000;
    // The same picture at the same quality gives the same bytes, as the
    // real writer does.
    std::string bytes(current_->begin(), current_->end());
    // Built from the picture's path and the quality: C:\a.bmp at 85 gives "C:\a.bmp@85", and
    // another quality gives different bytes.
    files->contents[path] = bytes + "@" + std::to_string(quality);
  }
  return 1;
}

std::optional<std::int16_t> FakeLibrary::NViewLibLastLoadStatus() {
  if (!present || !hasStatusExport) return std::nullopt;
  return lastStatus_;
}

std::optional<std::int16_t> FakeLibrary::NViewLibLastSaveStatus() {
  if (!present || !hasStatusExport) return std::nullopt;
  return lastSave_;
}

std::uintptr_t FakeGdi::CreateCompatibleDC(std::uintptr_t) {
  calls.emplace_back("CreateCompatibleDC");
  // DeleteDC counts down again, so a test can expect 0 once the program has released all it
  // created.
  ++liveDcs;
  return 0x900;
}

std::uintptr_t FakeGdi::SelectObject(std::uintptr_t, std::uintptr_t object) {
  calls.push_back("SelectObject " + std::to_string(object));
  // Plays the previously selected object. When the program selects it back, the log shows
  // "SelectObject 819", the same number in decimal.
  return 0x333;
}

bool FakeGdi::StretchBlt(std::uintptr_t dest, int, int, int w, int h, std::uintptr_t src, int, int, int sw, int sh,
                         std::uint32_t rop) {
  calls.emplace_back("StretchBlt");
  lastBltWidth = w;
  lastBltHeight = h;
  lastBltSourceWidth = sw;
  lastBltSourceHeight = sh;
  lastBltDest = dest;
  lastBltSource = src;
  lastBltRop = rop;
  // Succeeds only for a copy at equal size; any scaling is reported as a failure.
  return w == sw && h == sh;
}

bool FakeGdi::DeleteDC(std::uintptr_t) {
  calls.emplace_back("DeleteDC");
  --liveDcs;
  return true;
}

bool FakeSurface::SaveBitmap(const std::wstring& path) {
  // Runs before canSave is read, so the callback can still decide whether this save fails.
  if (onSaveBitmap) onSaveBitmap();
  if (!canSave) return false;
  savedTo.push_back(path);
  if (files != nullptr) files->files[path] = 5000;
  // Registers the path with the library, so the program can load the bitmap it has just saved.
  if (library != nullptr) library->pictures[path] = savedPicture;
  return true;
}

bool FakeEnvironment::StartHidden(const std::wstring& command) {
  if (!canStart) return false;
  started.push_back(command);
  return true;
}

bool FakeFolders::List(const std::wstring& folder, std::vector<std::wstring>& names) {
  auto it = folders.find(folder);
  // For an unknown folder names is left as the caller passed it; a known but empty folder succeeds
  // and clears it.
  if (it == folders.end()) return false;
  names = it->second;
  return true;
}

}  // namespace fakes
