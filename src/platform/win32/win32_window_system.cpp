/*
 * Windows pass through three owning lists: live_ while they count, destroyed_ once windowDestroyed
 * takes them out, and released_ once release moves them on. A kReleaseMessage posted to the hidden
 * message-only window deletes released_ when control is back in the message loop. The same hidden
 * window carries the one grid timer: armGrid sets it to the wait until the next due tick, and
 * onGridPoint runs the due ticks and sets it again. run and pump both send each message through
 * preTranslate first.
 */
#include "platform/win32/win32_window_system.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/win32_window.h"

namespace platform::win32 {
namespace {

constexpr UINT_PTR kGridTimer = 1;
constexpr UINT kReleaseMessage = WM_APP + 2;  // windows destroyed meanwhile are deleted
constexpr const wchar_t* kHiddenClass = L"AutoShutdownTimers";

// Moves ownership of the window out of the list and erases its slot; nullptr when it is not there,
// so a second release of one window does nothing.
std::unique_ptr<Win32Window> Take(std::vector<std::unique_ptr<Win32Window>>& from,
                                  Win32Window* window) {
  auto found = std::find_if(from.begin(), from.end(),
                            [window](const auto& held) { return held.get() == window; });
  if (found == from.end()) return nullptr;
  std::unique_ptr<Win32Window> taken = std::move(*found);
  from.erase(found);
  return taken;
}

// A non-client left press counts as input too, so a press on a title bar also runs due ticks
// first.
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
  // HWND_MESSAGE makes it a message-only window; this travels as the creation parameter and is
  // stored at WM_NCCREATE.
  hidden_ = CreateWindowExW(0, kHiddenClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
}

// The lists own the windows, so clearing them deletes every remaining window without its closing
// handler; the hidden window goes last.
Win32WindowSystem::~Win32WindowSystem() {
  released_.clear();
  destroyed_.clear();
  // Windows left when the session ended go without closing steps.
  live_.clear();
  if (hidden_) DestroyWindow(hidden_);
}

LRESULT CALLBACK Win32WindowSystem::HiddenProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  // Messages sent before WM_NCCREATE find no system stored and go straight to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_TIMER && wParam == kGridTimer) {
    // The timer is used as a one-shot: each grid point kills it, and armGrid sets a fresh wait.
    KillTimer(window, kGridTimer);
    self->onGridPoint();
    return 0;
  }
  if (self && message == kReleaseMessage) {
    // Deletes every released window at once; later posts for other releases find the list empty.
    self->released_.clear();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Window* Win32WindowSystem::load(const WindowForm& form, WindowHandlers handlers, Window* owner) {
  auto* ownerWindow = dynamic_cast<Win32Window*>(owner);
  // Pushed before its handle is checked: a failed creation is popped again and yields nullptr.
  live_.push_back(std::make_unique<Win32Window>(*this, form, std::move(handlers), ownerWindow));
  Win32Window* window = live_.back().get();
  if (!window->handle()) {
    live_.pop_back();
    return nullptr;
  }
  // A load handler may destroy the window; the caller then gets nullptr.
  window->deliverLoadEvents();
  return window->destroyed() ? nullptr : window;
}

bool Win32WindowSystem::run() {
  // With no live window nothing loops; the result is false only when the session has ended.
  if (live_.empty() || sessionEnded_) return !sessionEnded_;
  running_ = true;
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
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
  if (IsInput(message.message) && ticks_.due()) {
    KillTimer(hidden_, kGridTimer);
    onGridPoint();
  }
  if (message.message != WM_KEYDOWN) return false;
  // GA_ROOT maps a key pressed in a control to its top-level window.
  Win32Window* window = windowOf(GetAncestor(message.hwnd, GA_ROOT));
  if (!window) return false;
  if (message.wParam == VK_ESCAPE) return window->escapePressed();
  if (message.wParam == VK_TAB) {
    // From tab stop to tab stop, into the group boxes (WS_EX_CONTROLPARENT), as in a dialog.
    const bool back = GetKeyState(VK_SHIFT) < 0;
    if (HWND next = GetNextDlgTabItem(window->handle(), GetFocus(), back)) SetFocus(next);
    // Tab is used up even when there is no next tab stop.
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
  // A Window not made by this system is ignored.
  if (auto* made = dynamic_cast<Win32Window*>(&window)) made->destroyNow();
}

void Win32WindowSystem::endSession() {
  sessionEnded_ = true;
  // Without a running loop no quit is posted; a later run() returns false at once.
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

// A new timer may be due sooner than the armed wait, so the grid is set again.
int Win32WindowSystem::startTicks(int rank, int milliseconds, std::function<void()> tick) {
  const int id = ticks_.start(rank, milliseconds, std::move(tick));
  armGrid();
  return id;
}

void Win32WindowSystem::stopTicks(int id) {
  ticks_.stop(id);
  armGrid();
}

void Win32WindowSystem::armGrid() {
  const auto wait = ticks_.wait(std::chrono::system_clock::now());
  if (!wait) {
    KillTimer(hidden_, kGridTimer);
    return;
  }
  // SetTimer's shortest period is 10 ms; a shorter wait is taken as that.
  SetTimer(hidden_, kGridTimer, static_cast<UINT>(std::max<long long>(wait->count(), 1)), nullptr);
}

void Win32WindowSystem::onGridPoint() {
  // Runs the due ticks through ticks_, which is handed armGrid to set the next wait.
  ticks_.runDue([this] { armGrid(); });
}

}  // namespace platform::win32
