// What the Win32 window tests share: pumping the thread's messages as the program's loop does
// until a condition holds, real mouse input through SendInput, and answering a message box from
// another thread.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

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

}  // namespace win32_ui
