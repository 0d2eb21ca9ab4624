#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A path on the Linux side as the programs under Wine see it: drive Z: is the
// Linux root in every prefix.
std::wstring FromUnixPath(const std::string& unixPath);

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

bool FileExists(const std::wstring& path);
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
bool CopyFileTo(const std::wstring& from, const std::wstring& to);
bool RemoveFile(const std::wstring& path);

// The names in a folder, without "." and "..", sorted.
std::vector<std::wstring> ListFolder(const std::wstring& folder);

// Deletes the folder with everything in it, if it exists, and creates it
// again empty (with its parents).
bool MakeEmptyFolder(const std::wstring& folder);

// True when a new file can be created in the folder (the probe is removed).
bool FolderIsWritable(const std::wstring& folder);

std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);

}  // namespace e2e
