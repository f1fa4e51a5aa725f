// What the Win32 window tests share: pumping the thread's messages as the program's loop does
// until a condition holds, real mouse input through SendInput, and answering a message box from
// another thread.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/look_canvas.h"
#include "platform/win32/win32_window_system.h"

namespace win32_ui {

// Pumps until `done` holds; false when it did not within the time.
inline bool PumpUntil(platform::win32::Win32WindowSystem& system, const std::function<bool()>& done,
                      int milliseconds = 3000) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    system.pump();
  }
  return true;
}

// Pumps for a while, for checks that something does not happen.
inline void PumpFor(platform::win32::Win32WindowSystem& system, int milliseconds) {
  PumpUntil(
      system, [] { return false; }, milliseconds);
}

// The screen point of a control's client point.
inline POINT ScreenPoint(HWND control, int x, int y) {
  POINT point{x, y};
  ClientToScreen(control, &point);
  return point;
}

inline INPUT MouseAt(POINT screen, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  return input;
}

// A press at `from`, a move by (dx, dy) and the release, as the mouse would.
inline void Drag(POINT from, int dx, int dy) {
  INPUT inputs[] = {
      MouseAt(from, 0),
      MouseAt(from, MOUSEEVENTF_LEFTDOWN),
      MouseAt({from.x + dx / 2, from.y + dy / 2}, 0),
      MouseAt({from.x + dx, from.y + dy}, 0),
      MouseAt({from.x + dx, from.y + dy}, MOUSEEVENTF_LEFTUP),
  };
  SendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT));
}

inline void Click(POINT at, DWORD down, DWORD up) {
  INPUT inputs[] = {MouseAt(at, 0), MouseAt(at, down), MouseAt(at, up)};
  SendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT));
}

// A message box of this process with that caption, or nullptr.
inline HWND FindBox(const wchar_t* caption) {
  HWND box = FindWindowW(L"#32770", caption);
  if (!box) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(box, &process);
  return process == GetCurrentProcessId() && IsWindowVisible(box) ? box : nullptr;
}

// Waits on another thread for the box with that caption, runs `look` on it (while it is open),
// then presses the button `answer` (IDYES, IDNO, IDOK ...).
class BoxAnswer {
 public:
  BoxAnswer(const wchar_t* caption, int answer, std::function<void(HWND)> look = {})
      : thread_([caption, answer, look = std::move(look)] {
          HWND box = nullptr;
          const ULONGLONG deadline = GetTickCount64() + 5000;
          while (!(box = FindBox(caption)) && GetTickCount64() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          if (!box) return;
          if (look) look(box);
          PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
        }) {}
  ~BoxAnswer() { thread_.join(); }

 private:
  std::thread thread_;
};

// A window's pixels as they are on the screen now, every paint it owed done first.
class Shot {
 public:
  Shot(platform::win32::Win32WindowSystem& system, HWND window) : window_(window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    system.pump();
    GdiFlush();
    RECT client;
    GetClientRect(window, &client);
    canvas_ = std::make_unique<platform::win32::look::Canvas>(client.right, client.bottom);
    HDC dc = GetDC(window);
    BitBlt(canvas_->dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
  }
  // A pixel of a control, in coordinates from its window rectangle's top-left corner.
  COLORREF at(HWND control, int x, int y) const {
    RECT rect;
    GetWindowRect(control, &rect);
    POINT point{rect.left + x, rect.top + y};
    ScreenToClient(window_, &point);
    return GetPixel(canvas_->dc(), point.x, point.y);
  }
  // How many pixels of the control's window rectangle have that colour, or are wanted.
  int count(HWND control, const std::function<bool(COLORREF)>& wanted) const {
    RECT rect;
    GetWindowRect(control, &rect);
    int found = 0;
    for (int y = 0; y < rect.bottom - rect.top; ++y)
      for (int x = 0; x < rect.right - rect.left; ++x)
        found += wanted(at(control, x, y));
    return found;
  }
  int count(HWND control, COLORREF colour) const {
    return count(control, [colour](COLORREF c) { return c == colour; });
  }
  // How many different colours the control's pixels have.
  int colours(HWND control) const {
    RECT rect;
    GetWindowRect(control, &rect);
    std::vector<COLORREF> seen;
    for (int y = 0; y < rect.bottom - rect.top; ++y)
      for (int x = 0; x < rect.right - rect.left; ++x) {
        const COLORREF c = at(control, x, y);
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      }
    return static_cast<int>(seen.size());
  }

 private:
  HWND window_;
  std::unique_ptr<platform::win32::look::Canvas> canvas_;
};

}  // namespace win32_ui
