#include "runtime/win32/view/FormWindow.h"

#include <algorithm>

namespace rt::win32 {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(Instance(), name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

HWND CreateFormWindow(const wchar_t* windowClass, const std::wstring& caption, int clientWidth, int clientHeight,
                      void* self) {
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2);
  const int top = work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2);
  return CreateWindowExW(kFormExStyle, windowClass, caption.c_str(), kFormStyle, left, top, width, height, nullptr,
                         nullptr, Instance(), self);
}

FormIcons::~FormIcons() {
  if (big_ != nullptr) DestroyIcon(big_);
  if (small_ != nullptr) DestroyIcon(small_);
}

void FormIcons::SetOn(HWND window, int iconResource) {
  const int bigSize = GetSystemMetrics(SM_CXICON);
  const int smallSize = GetSystemMetrics(SM_CXSMICON);
  if (big_ == nullptr) {
    big_ = static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(iconResource), IMAGE_ICON, bigSize, bigSize, LR_DEFAULTCOLOR));
  }
  if (small_ == nullptr) {
    small_ = static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(iconResource), IMAGE_ICON, smallSize, smallSize, LR_DEFAULTCOLOR));
  }
  // The system's icon only where the program's own is missing.
  const auto shown = [](HICON own) {
    return own != nullptr ? own : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  };
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(shown(big_)));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(shown(small_)));
}

ControlFonts::~ControlFonts() {
  for (auto& [height, font] : fonts_) DeleteObject(font);
}

HFONT ControlFonts::At(int pixelHeight) {
  const auto found = fonts_.find(pixelHeight);
  if (found != fonts_.end()) return found->second;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  wcscpy_s(font.lfFaceName, L"Tahoma");
  font.lfHeight = -pixelHeight;
  font.lfWidth = 0;
  HFONT made = CreateFontIndirectW(&font);
  fonts_[pixelHeight] = made;
  return made;
}

}  // namespace rt::win32
