#include "platform/win32/win32_window_system.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/win32_window.h"

namespace platform::win32 {
namespace {

using namespace std::chrono_literals;
constexpr std::chrono::nanoseconds kGridStep = 50ms;  // 20 wake-ups a second
constexpr std::chrono::nanoseconds kGridPhase = 1ms;  // after each multiple of the step
constexpr std::chrono::nanoseconds kTolerance = 2ms;  // a timer this close to due ticks now

constexpr UINT_PTR kGridTimer = 1;
constexpr UINT kReleaseMessage = WM_APP + 2;  // windows destroyed meanwhile are deleted
constexpr const wchar_t* kHiddenClass = L"AutoShutdownTimers";

std::unique_ptr<Win32Window> Take(std::vector<std::unique_ptr<Win32Window>>& from,
                                  Win32Window* window) {
  auto found = std::find_if(from.begin(), from.end(),
                            [window](const auto& held) { return held.get() == window; });
  if (found == from.end()) return nullptr;
  std::unique_ptr<Win32Window> taken = std::move(*found);
  from.erase(found);
  return taken;
}

bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_NCLBUTTONDOWN;
}

}  // namespace

Win32WindowSystem::Win32WindowSystem(ShellApis shell) : shell_(shell) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW hidden{};
  hidden.cbSize = sizeof(hidden);
  hidden.lpfnWndProc = &HiddenProcedure;
  hidden.hInstance = GetModuleHandleW(nullptr);
  hidden.lpszClassName = kHiddenClass;
  RegisterClassExW(&hidden);  // fails harmlessly when a second system registers it again
  hidden_ = CreateWindowExW(0, kHiddenClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
}

Win32WindowSystem::~Win32WindowSystem() {
  released_.clear();
  destroyed_.clear();
  // Windows left when the session ended go without closing steps.
  live_.clear();
  if (hidden_) DestroyWindow(hidden_);
}

LRESULT CALLBACK Win32WindowSystem::HiddenProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_TIMER && wParam == kGridTimer) {
    KillTimer(window, kGridTimer);
    self->onGridPoint();
    return 0;
  }
  if (self && message == kReleaseMessage) {
    self->released_.clear();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Window* Win32WindowSystem::load(const WindowForm& form, WindowHandlers handlers, Window* owner) {
  auto* ownerWindow = dynamic_cast<Win32Window*>(owner);
  live_.push_back(std::make_unique<Win32Window>(*this, form, std::move(handlers), ownerWindow));
  Win32Window* window = live_.back().get();
  if (!window->handle()) {
    live_.pop_back();
    return nullptr;
  }
  window->deliverLoadEvents();
  return window->destroyed() ? nullptr : window;
}

bool Win32WindowSystem::run() {
  if (live_.empty() || sessionEnded_) return !sessionEnded_;
  running_ = true;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (preTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  running_ = false;
  return !sessionEnded_;
}

void Win32WindowSystem::pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;  // the loop of run() is not on
    if (preTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool Win32WindowSystem::preTranslate(MSG& message) {
  // A tick that is due goes first: the handler of a click sees the displays as of now.
  if (IsInput(message.message) && gridDue()) {
    KillTimer(hidden_, kGridTimer);
    onGridPoint();
  }
  if (message.message != WM_KEYDOWN) return false;
  Win32Window* window = windowOf(GetAncestor(message.hwnd, GA_ROOT));
  if (!window) return false;
  if (message.wParam == VK_ESCAPE) return window->escapePressed();
  if (message.wParam == VK_TAB) {
    // From tab stop to tab stop, into the group boxes (WS_EX_CONTROLPARENT), as in a dialog.
    const bool back = GetKeyState(VK_SHIFT) < 0;
    if (HWND next = GetNextDlgTabItem(window->handle(), GetFocus(), back)) SetFocus(next);
    return true;
  }
  return false;
}

Window* Win32WindowSystem::find(std::string_view formName) const {
  for (const auto& held : live_) {
    if (held->form().name == formName) return held.get();
  }
  return nullptr;
}

Win32Window* Win32WindowSystem::windowOf(HWND handle) const {
  if (!handle) return nullptr;
  for (const auto& held : live_) {
    if (held->handle() == handle) return held.get();
  }
  return nullptr;
}

void Win32WindowSystem::destroyNow(Window& window) {
  if (auto* made = dynamic_cast<Win32Window*>(&window)) made->destroyNow();
}

void Win32WindowSystem::endSession() {
  sessionEnded_ = true;
  if (running_) PostQuitMessage(0);
}

std::vector<Win32Window*> Win32WindowSystem::ownedBy(const Win32Window* owner) const {
  std::vector<Win32Window*> owned;
  for (const auto& held : live_) {
    if (held->owner() == owner) owned.push_back(held.get());
  }
  return owned;
}

void Win32WindowSystem::windowDestroyed(Win32Window* window) {
  if (auto taken = Take(live_, window)) destroyed_.push_back(std::move(taken));
  if (live_.empty() && running_) PostQuitMessage(0);
}

void Win32WindowSystem::release(Win32Window* window) {
  auto taken = Take(destroyed_, window);
  if (!taken) return;
  released_.push_back(std::move(taken));
  PostMessageW(hidden_, kReleaseMessage, 0, 0);
}

int Win32WindowSystem::startTicks(int rank, int milliseconds, std::function<void()> tick) {
  const int id = ++timerIds_;
  ticks_[id] = std::move(tick);
  grid_.start(id, rank, std::chrono::milliseconds(milliseconds), std::chrono::steady_clock::now());
  armGrid();
  return id;
}

void Win32WindowSystem::stopTicks(int id) {
  grid_.stop(id);
  ticks_.erase(id);
  armGrid();
}

bool Win32WindowSystem::gridDue() const {
  const auto earliest = grid_.earliest();
  return earliest && *earliest <= std::chrono::steady_clock::now() + kTolerance;
}

void Win32WindowSystem::armGrid() {
  const auto earliest = grid_.earliest();
  if (!earliest) {
    KillTimer(hidden_, kGridTimer);
    return;
  }
  const auto monotonic = std::chrono::steady_clock::now();
  // The wall clock is read afresh for every point: a step of it moves the grid with it at once;
  // the wait itself is timed by the steady clock.
  const auto wall = std::chrono::system_clock::now();
  const auto wait = std::max(*earliest - monotonic, std::chrono::steady_clock::duration::zero());
  const auto point =
      NextGridPoint(wall + std::chrono::duration_cast<std::chrono::system_clock::duration>(wait) -
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(kTolerance),
                    kGridStep, kGridPhase);
  const auto delay = std::chrono::ceil<std::chrono::milliseconds>(point - wall);
  // SetTimer's shortest period is 10 ms; a shorter wait is taken as that.
  SetTimer(hidden_, kGridTimer, static_cast<UINT>(std::max<long long>(delay.count(), 1)), nullptr);
}

void Win32WindowSystem::onGridPoint() {
  const std::vector<TickGrid::Due> due = grid_.take(std::chrono::steady_clock::now(), kTolerance);
  armGrid();  // before the handlers: a handler's modal box keeps the ticks coming
  for (const TickGrid::Due& one : due) {
    if (!grid_.current(one)) continue;
    auto found = ticks_.find(one.id);
    if (found == ticks_.end()) continue;
    const std::function<void()> tick = found->second;  // the handler may stop its own timer
    if (tick) tick();
  }
}

}  // namespace platform::win32
