// Making a window, running its handlers and routing its messages to the file of each job.
#include "platform/win32/win32_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/icon_image.h"
#include "platform/win32/look_paint.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {
namespace {

// The one class name every form window uses; FormClass registers it.
constexpr const wchar_t* kFormClass = L"AutoShutdownForm";

// Linear search; a handler counts as declared when the event appears anywhere in the list.
bool Declares(const std::vector<Event>& events, Event event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// A control with that name takes priority: only when no control is called `control` are the menu
// items checked by caption. For example, a Clicked handler bound to "Exit" matches a menu item
// captioned "Exit" only if no control named "Exit" exists.
bool DeclaresEvent(const WindowForm& form, std::string_view control, Event event) {
  if (const ControlForm* found = FindControl(form, control)) return Declares(found->events, event);
  return std::any_of(form.menu.begin(), form.menu.end(), [&](const MenuItemForm& item) {
    return item.caption == control && Declares(item.events, event);
  });
}

// WS_CLIPCHILDREN keeps the form's background fill from painting over its controls. A framed form
// gets a title bar and system menu, and any other form becomes a bare popup.
DWORD StyleOf(const WindowForm& form) {
  DWORD style = WS_CLIPCHILDREN;
  style |= form.frame ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  // The task bar's minimise needs the box in the style; without a title bar none is drawn.
  if (form.minimisable) style |= WS_MINIMIZEBOX | WS_SYSMENU;
  // As with the minimise box, the maximise box is drawn only when the system menu is in the style.
  if (form.maximisable) style |= WS_MAXIMIZEBOX | WS_SYSMENU;
  return style;
}

DWORD ExStyleOf(const WindowForm& form, bool owned) {
  DWORD style = 0;
  // WS_EX_APPWINDOW forces a task bar button, but an owned window never gets one, even when its
  // form asks for it.
  if (form.taskbarButton && !owned) style |= WS_EX_APPWINDOW;
  if (form.alwaysOnTop) style |= WS_EX_TOPMOST;
  return style;
}

// The static registers the class once per process, with the procedure from the first call. Later
// calls reuse that atom. If registration fails, the function returns null and CreateWindowExW
// fails with it.
const wchar_t* FormClass(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = procedure;
    form.hInstance = GetModuleHandleW(nullptr);
    form.hCursor = nullptr;  // the pointer of the control under the mouse, set on WM_SETCURSOR
    form.hbrBackground = nullptr;  // the form's background, painted on WM_ERASEBKGND
    form.lpszClassName = kFormClass;
    return RegisterClassExW(&form);
  }();
  return atom ? kFormClass : nullptr;
}

}  // namespace

// `%.*s` with the size is needed because a string_view need not end in a null.
void Win32Window::Unknown(const char* what, std::string_view name) {
  std::fprintf(stderr, "autoshutdown: no %s named \"%.*s\" in this window\n", what,
               static_cast<int>(name.size()), name.data());
  std::abort();
}

// Every bound handler is checked against the form before any Win32 object is made, so a misspelt
// name aborts before anything needs releasing.
Win32Window::Win32Window(Win32WindowSystem& system, const WindowForm& form, WindowHandlers handlers,
                         Win32Window* owner)
    : system_(system),
      form_(form),
      handlers_(std::move(handlers)),
      owner_(owner),
      menu_(form_.menu),
      storedPosition_(form_.position) {
  for (const ControlHandler& bound : handlers_.controls) {
    if (!DeclaresEvent(form_, bound.control, bound.event)) Unknown("event", bound.control);
  }
  // A caption that is not valid UTF-8 becomes an empty title.
  const std::wstring caption = WideFromUtf8(form_.caption).value_or(L"");
  // Passing `this` as the creation parameter lets Procedure attach the object at WM_NCCREATE, so
  // messages sent during creation already reach onMessage. The size is unscaled here, and layOut
  // rescales it once the DPI is known.
  handle_ =
      CreateWindowExW(ExStyleOf(form_, owner != nullptr), FormClass(&Procedure), caption.c_str(),
                      StyleOf(form_), 0, 0, form_.width, form_.height,
                      owner ? owner->handle() : nullptr, nullptr, GetModuleHandleW(nullptr), this);
  // When creation fails, handle_ stays null and the object has no icons and no controls.
  if (!handle_) return;
  dpi_ = look::DpiOf(handle_);
  icon_ = IconFromPng(form_.icon, GetSystemMetrics(SM_CXICON));
  smallIcon_ = IconFromPng(form_.icon, SmallIconSize(handle_));
  if (icon_) SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  if (smallIcon_)
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  // The order matters: the controls must exist before layOut places them, and centring needs the
  // final scaled size.
  createControls();
  layOut();
  if (form_.centred) centre();
}

// Clearing the user data before DestroyWindow sends the destruction messages to DefWindowProcW
// rather than this object. Fonts and brushes are deleted only after the window and its controls
// are gone.
Win32Window::~Win32Window() {
  stopTimers();
  if (handle_ && IsWindow(handle_)) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
  dropFonts();
  for (auto& [colour, brush] : brushes_)
    DeleteObject(brush);
  tray_.reset();
  if (icon_) DestroyIcon(icon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

// First match wins, so a second binding of the same control and event never runs.
const Handler* Win32Window::findHandler(std::string_view control, Event event) const {
  for (const ControlHandler& bound : handlers_.controls) {
    if (bound.control == control && bound.event == event) return &bound.run;
  }
  return nullptr;
}

// runningHandlers_ counts nested runs, so a handler that destroys its own window can still finish.
// releaseWhenIdle is asked after each run, once the window is destroyed.
void Win32Window::run(const Handler& handler) {
  if (!handler || destroyed()) return;
  ++runningHandlers_;
  handler(*this);
  --runningHandlers_;
  if (destroyed()) releaseWhenIdle();
}

// A control and event with no bound handler are ignored.
void Win32Window::run(std::string_view control, Event event) {
  if (const Handler* handler = findHandler(control, event)) run(*handler);
}

void Win32Window::runTray(TrayEvent event) {
  if (!handlers_.tray || destroyed()) return;
  ++runningHandlers_;
  handlers_.tray(*this, event);
  --runningHandlers_;
  if (destroyed()) releaseWhenIdle();
}

// loading_ is cleared first, so WM_MOVE runs positionChanged from now on; moves made while the
// window was being built were ignored.
void Win32Window::deliverLoadEvents() {
  loading_ = false;
  run(handlers_.created);
  run(handlers_.positionChanged);
  // Size changed follows; no handler of the program takes it.
}

bool Win32Window::escapePressed() {
  if (!form_.escapeCloses || destroyed()) return false;
  // Sent rather than posted, so requestClose has run before this returns.
  SendMessageW(handle_, WM_CLOSE, 0, 0);
  return true;
}

// Messages that arrive before WM_NCCREATE find no user data and go to DefWindowProcW. At
// WM_NCDESTROY the user data is cleared before that last message is handled, so nothing after it
// reaches the object.
LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* made =
        static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    made->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self->onMessage(message, wParam, lParam);
}

// A group box is the parent of its members, so their notifications reach the group box and not the
// form. This subclass passes them on through fromMember.
LRESULT CALLBACK Win32Window::ContainerProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  auto* form = reinterpret_cast<Win32Window*>(self);
  if (message == WM_ERASEBKGND) {
    // The group box paints its caption and frame; what lies inside is the box's own background.
    RECT client;
    GetClientRect(window, &client);
    if (const Control* made = form->controlOf(window)) {
      form->fillBackground(reinterpret_cast<HDC>(wParam), client, made->form->background,
                           form->backgroundBehind(*made));
    }
    // Nonzero tells Windows the background is already erased.
    return 1;
  }
  if (message == WM_NCDESTROY) {
    // The subclass is removed on the box's last message, which is why that message is not
    // forwarded.
    RemoveWindowSubclass(window, &ContainerProcedure, kContainerSubclass);
  } else if (auto done = form->fromMember(message, wParam, lParam)) {
    return *done;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// WM_SETCURSOR is re-sent to the form itself. A nonzero answer means the form chose a pointer;
// otherwise the group box's default handling runs.
std::optional<LRESULT> Win32Window::fromMember(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return onMessage(message, wParam, lParam);
    case WM_SETCURSOR:
      if (SendMessageW(handle_, message, wParam, lParam)) return TRUE;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

LRESULT Win32Window::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tray icon's messages: the shell's callback, the event posted back, a new task bar.
  std::optional<TrayEvent> trayEvent;
  // The tray host sees each message first. When it claims one, the message stops here, whether or
  // not it produced an event.
  if (tray_ && tray_->route(message, wParam, lParam, trayEvent)) {
    if (trayEvent) runTray(*trayEvent);
    return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(handle_, &client);
      const Rgb& c = form_.background;
      fillBackground(reinterpret_cast<HDC>(wParam), client, Fill{Fill::Kind::Solid, {c}},
                     RGB(c.r, c.g, c.b));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      // With no brush from colours, the default colouring applies.
      if (auto brush = colours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return *brush;
      }
      break;
    case WM_DRAWITEM:
      drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // lParam is zero for menu and accelerator commands, so only control notifications reach
      // onCommand; HIWORD holds the notification code.
      if (lParam) onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      // onUpDown answers true, and a nonzero result cancels the up-down's own position change.
      if (header.code == UDN_DELTAPOS) return onUpDown(*reinterpret_cast<const NMUPDOWN*>(lParam));
      break;
    }
    case WM_LBUTTONDOWN:
      // The casts to short keep coordinates left of or above the client area negative: 0xFFFF
      // becomes -1 instead of 65535.
      if (leftPress({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) {
        return 0;
      }
      break;
    case WM_RBUTTONDOWN:
      rightPress({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_SETCURSOR:
      // Only inside the client area; on the borders the default sizing pointers stay.
      if (LOWORD(lParam) == HTCLIENT) {
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(handle_, &at);
        if (setCursorAt(at)) return TRUE;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && escapePressed()) return 0;
      break;
    case WM_CLOSE:
      // DefWindowProcW would destroy the window on WM_CLOSE, so requestClose decides instead.
      requestClose();
      return 0;
    case WM_MOVE:
      if (!loading_) run(handlers_.positionChanged);
      return 0;
    case WM_DPICHANGED:
      // LOWORD of wParam carries the horizontal DPI, and lParam the rectangle Windows suggests at
      // that DPI.
      onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // agreed at once
    case WM_ENDSESSION:
      // A zero wParam means the session is not ending after all.
      if (wParam) system_.endSession();
      return 0;
    case kDestroyMessage:
      // The posted request destroys the window only when deliver() reports it still due.
      if (destroy_.deliver()) destroyNow();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace platform::win32
