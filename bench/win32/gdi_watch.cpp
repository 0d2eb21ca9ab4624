// Watches a running program from beside it, in the same Wine prefix: every
// 50 ms, the number of JPEG files in a folder and the number of GDI objects
// the program holds, until it ends.
//
//   gdi_watch.exe PROGRAM.EXE FOLDER
//
// Prints "jpegs N gdi M" per sample. The GDI objects are counted in the
// program's GDI handle table, which its process environment block points to
// (Wine's GetGuiResources reports nothing).
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One entry of the handle table (as Windows and Wine lay it out).
#pragma pack(push, 1)
struct GdiHandleEntry {
  std::uint64_t object;
  std::uint32_t owner;
  std::uint16_t unique;
  std::uint8_t type;
  std::uint8_t flags;
  std::uint64_t user;
};
#pragma pack(pop)
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr std::size_t kGdiHandles = 0x10000;
constexpr std::size_t kPebGdiTable = 0x94;  // GdiSharedHandleTable in a 32-bit PEB

using QueryInformation = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

DWORD FindProcess(const char* image) {
  wchar_t wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, image, -1, wide, MAX_PATH);
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD id = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && id == 0; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, wide) == 0) id = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return id;
}

// -1 when the table cannot be read.
int CountGdiObjects(HANDLE process, std::uintptr_t tableAddress, std::vector<GdiHandleEntry>& table) {
  SIZE_T got = 0;
  if (!ReadProcessMemory(process, reinterpret_cast<void*>(tableAddress), table.data(),
                         table.size() * sizeof(GdiHandleEntry), &got) ||
      got != table.size() * sizeof(GdiHandleEntry))
    return -1;
  int count = 0;
  for (const GdiHandleEntry& e : table) count += e.type != 0 ? 1 : 0;
  return count;
}

int CountFiles(const std::string& pattern) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gdi_watch PROGRAM.EXE FOLDER\n");
    return 2;
  }
  DWORD id = 0;
  for (int tries = 0; tries < 400 && id == 0; ++tries) {
    id = FindProcess(argv[1]);
    if (id == 0) Sleep(25);
  }
  const HANDLE process =
      id ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id) : nullptr;
  const auto query = reinterpret_cast<QueryInformation>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  if (process == nullptr || query == nullptr) {
    std::fprintf(stderr, "gdi_watch: %s not found\n", argv[1]);
    return 1;
  }
  PROCESS_BASIC_INFORMATION basic{};
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
    std::fprintf(stderr, "gdi_watch: cannot find the process environment block\n");
    return 1;
  }
  auto* tableField = static_cast<std::uint8_t*>(static_cast<void*>(basic.PebBaseAddress)) + kPebGdiTable;
  std::vector<GdiHandleEntry> table(kGdiHandles);
  const std::string jpegs = std::string(argv[2]) + "\\*.jpg";
  std::uint32_t tableAddress = 0;
  while (WaitForSingleObject(process, 50) == WAIT_TIMEOUT) {
    // The table appears once the program has started its GDI.
    if (tableAddress == 0) ReadProcessMemory(process, tableField, &tableAddress, sizeof tableAddress, nullptr);
    const int gdi = tableAddress != 0 ? CountGdiObjects(process, tableAddress, table) : -1;
    std::printf("jpegs %d gdi %d\n", CountFiles(jpegs), gdi);
    static_cast<void>(std::fflush(stdout));  // a line that cannot be printed has nowhere else to go
  }
  CloseHandle(process);
  return 0;
}
