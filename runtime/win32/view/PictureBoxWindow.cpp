/*
 * Paints a picture box from its surface and supplies the window class whose procedure leads
 * messages to HandleMessage.
 */
#include "runtime/win32/view/PictureBoxWindow.h"

namespace rt::win32 {

namespace {

const wchar_t kPictureClass[] = L"DodoPictureBox";

}  // namespace

LRESULT PictureBoxWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole box
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint also validates the update region; without it WM_PAINT would come again and
      // again.
      HDC dc = BeginPaint(window_, &paint);
      RECT client{};
      GetClientRect(window_, &client);
      surface_.Paint(dc, client);
      EndPaint(window_, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

const wchar_t* PictureBoxWindow::ClassName() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // Registering the same name twice fails, so the class is looked up first and registered only
  // when the lookup finds nothing.
  if (GetClassInfoExW(instance, kPictureClass, &existing) == FALSE) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kPictureClass;
    RegisterClassExW(&wc);
  }
  return kPictureClass;
}

}  // namespace rt::win32
