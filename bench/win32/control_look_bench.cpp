// What the skinned look costs on Win32 (run by hand under Wine or on Windows): switching it on
// and off over a window of many controls, one control's repaint, a whole window's repaint with
// and without it, and making controls while its hook watches. Prints one line per figure.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <vector>

#include "platform/win32/win32_control_look.h"

namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// The median of `runs` timings of `work`, in microseconds.
double Median(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = Now();
    work();
    times.push_back((Now() - start) * 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&message);
}

// Rows of the controls the look restyles, as in the program's main window.
HWND MakeWindow(int rows, std::vector<HWND>& buttons) {
  HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 16 + rows * 36,
                                nullptr, nullptr, nullptr, nullptr);
  auto add = [window](const wchar_t* name, const wchar_t* text, DWORD style, DWORD exStyle, int x,
                      int y, int w, int h) {
    HWND control = CreateWindowExW(exStyle, name, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                   window, nullptr, nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 0);
    return control;
  };
  for (int row = 0; row < rows; ++row) {
    const int y = 8 + row * 36;
    buttons.push_back(add(L"Button", L"启动", BS_PUSHBUTTON, 0, 8, y, 52, 32));
    add(L"Button", L"整点报时", BS_AUTOCHECKBOX, 0, 70, y, 80, 16);
    add(L"Button", L"关机", BS_AUTORADIOBUTTON, 0, 160, y, 48, 16);
    add(L"Button", L"选项：", BS_GROUPBOX, 0, 220, y, 150, 34);
    HWND edit = add(L"Edit", L"00", ES_READONLY | ES_CENTER, WS_EX_CLIENTEDGE, 380, y, 48, 32);
    HWND spin = add(UPDOWN_CLASSW, L"", 0, 0, 428, y, 18, 32);
    SetWindowPos(spin, nullptr, 428, y, 18, 32, SWP_NOZORDER);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    add(L"Edit", L"", ES_READONLY, WS_EX_CLIENTEDGE, 460, y, 163, 24);
    add(L"Static", L"设定时间：", SS_LEFT, 0, 630, y, 60, 16);
  }
  return window;
}

// This thread's processor time so far, in seconds.
double ThreadTime() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](FILETIME t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The clock tick's share of a processor: for two seconds a 10 ms timer writes the time of day
// into an edit box and a label, as the program's clock does; this thread's processor time over
// the time that passed (what Wine's server spends for it is not counted).
double TickLoad(HWND window) {
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_READONLY,
                              8, 8, 163, 24, window, nullptr, nullptr, nullptr);
  HWND label = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 180, 8, 212, 16, window,
                               nullptr, nullptr, nullptr);
  static HWND targets[2];
  targets[0] = edit;
  targets[1] = label;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[64];
    swprintf(text, 64, L"%02d时%02d分%02d秒%03d", now.wHour, now.wMinute, now.wSecond,
             now.wMilliseconds);
    for (HWND target : targets)
      SetWindowTextW(target, text);
  });
  const double start = Now();
  const double cpu = ThreadTime();
  while (Now() - start < 2.0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  const double share = (ThreadTime() - cpu) / (Now() - start);
  KillTimer(nullptr, timer);
  DestroyWindow(edit);
  DestroyWindow(label);
  return share;
}

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  std::vector<HWND> buttons;
  const int rows = 10;
  HWND window = MakeWindow(rows, buttons);
  Pump();
  auto repaint = [window] {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  };
  const double plainRepaint = Median(21, repaint);

  platform::win32::Win32ControlLook look;
  const double on = Median(21, [&] { look.switchOn(3); });
  const std::size_t restyled = look.restyledCount();
  const double lookRepaint = Median(21, repaint);
  HWND button = buttons.front();
  const double press = Median(201, [button] { SendMessageW(button, BM_SETSTATE, TRUE, 0); });
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  std::vector<double> offs;
  for (int i = 0; i < 21; ++i) {
    look.switchOn(3);
    const double start = Now();
    look.switchOff();
    offs.push_back((Now() - start) * 1e6);
  }
  std::sort(offs.begin(), offs.end());
  const double off = offs[offs.size() / 2];

  // A message sent to a restyled control, and one to a window of no kind, which only the hook
  // sees; then the same with the look off.
  auto sendTo = [](HWND to) { return [to] { SendMessageW(to, WM_NULL, 0, 0); }; };
  look.switchOn(3);
  const double toControl = Median(1001, sendTo(button));
  const double toWindow = Median(1001, sendTo(window));
  look.switchOff();
  const double toControlOff = Median(1001, sendTo(button));
  const double toWindowOff = Median(1001, sendTo(window));
  look.switchOn(3);

  auto makeAndDestroy = [window] {
    HWND made = CreateWindowExW(0, L"Button", L"载入", WS_CHILD | WS_VISIBLE, 8, 4, 44, 16, window,
                                nullptr, nullptr, nullptr);
    DestroyWindow(made);
  };
  const double makeWithHook = Median(201, makeAndDestroy);
  look.switchOff();
  const double makeWithout = Median(201, makeAndDestroy);

  const double tickOff = TickLoad(window);
  look.switchOn(3);
  const double tickOn = TickLoad(window);

  std::printf("controls restyled: %zu (%d rows)\n", restyled, rows);
  std::printf("switch on: %.0f us\n", on);
  std::printf("switch off: %.0f us\n", off);
  std::printf("window repaint without the look: %.0f us, with it: %.0f us\n", plainRepaint,
              lookRepaint);
  std::printf("one push button repainted (BM_SETSTATE): %.1f us\n", press);
  std::printf("a message to a restyled control: %.1f us (%.1f us without the look)\n", toControl,
              toControlOff);
  std::printf("a message to another window: %.1f us (%.1f us without the look)\n", toWindow,
              toWindowOff);
  std::printf("make and destroy a button: %.1f us with the hook, %.1f us without\n", makeWithHook,
              makeWithout);
  std::printf("clock tick's share of a processor: %.1f %% with the look, %.1f %% without\n",
              tickOn * 100, tickOff * 100);
  return 0;
}
