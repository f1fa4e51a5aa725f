// A live window of the form layer, made of Win32 windows and standard controls at exact pixel
// places (scaled by the monitor's DPI). Its jobs live in files of their own: win32_window.cpp
// (making it, running its handlers, routing its messages), _controls (the controls and their
// properties, the up-down steps), _paint (colours, fonts, owner-painted labels and pictures),
// _mouse (dragging, pointers, the right button), _timers, _state (shown, hidden, positions),
// _lifetime (destruction and release) and _shell (menu items; the tray icon, the popup menu and
// the file dialog).
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <commctrl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/destroy_request.h"
#include "platform/up_down.h"
#include "platform/win32/gdi_picture.h"
#include "platform/win32/tray_icon_host.h"
#include "platform/window.h"
#include "platform/window_menu.h"

namespace platform::win32 {

class Win32WindowSystem;

// The private messages of the form windows.
inline constexpr UINT kDestroyMessage = WM_APP + 1;  // a posted destruction request
// The ids of the form layer's own subclasses of its controls.
inline constexpr UINT_PTR kContainerSubclass = 0x4653;  // group boxes: their members' messages
inline constexpr UINT_PTR kEditSubclass = 0x4654;       // edit boxes: painted while disabled

class Win32Window final : public platform::Window {
 public:
  Win32Window(Win32WindowSystem& system, const WindowForm& form, WindowHandlers handlers,
              Win32Window* owner);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  const WindowForm& form() const override { return form_; }

  // Controls.
  std::string text(std::string_view control) const override;
  void setText(std::string_view control, std::string_view text) override;
  std::string caption(std::string_view control) const override;
  void setCaption(std::string_view control, std::string_view caption) override;
  bool disabled(std::string_view control) const override;
  void setDisabled(std::string_view control, bool disabled) override;
  bool ticked(std::string_view control) const override;
  void setTicked(std::string_view control, bool ticked) override;
  bool controlVisible(std::string_view control) const override;

  // Timers.
  int period(std::string_view timer) const override;
  void restartTimer(std::string_view timer, int milliseconds) override;

  // File dialogs.
  std::string fileName(std::string_view dialog) const override;
  bool openFileDialog(std::string_view dialog) override;

  // Menu items, tray icon, popup menus.
  bool menuItemVisible(std::string_view caption) const override;
  void setMenuItemVisible(std::string_view caption, bool visible) override;
  void setTrayIcon(std::span<const unsigned char> image, std::string_view tip) override;
  bool hasTrayIcon() const override { return tray_ && tray_->shown(); }
  void popUpMenu(std::string_view item) override;

  // State on the screen.
  bool visible() const override;
  void show() override;
  void hide() override;
  void setPosition(WindowPosition position) override;
  WindowPosition position() const override;
  void bringToFront() override;

  // Lifetime.
  void requestDestroy() override;
  bool destroyPending() const override { return destroy_.pending(); }
  void requestClose() override;

  HWND handle() const { return handle_; }
  // The Win32 window of a control (nullptr for timers and dialogs), and of its up-down control.
  HWND controlHandle(std::string_view name) const;
  HWND upDownHandle(std::string_view name) const;
  Win32Window* owner() const { return owner_; }
  bool destroyed() const { return destroy_.state() == DestroyRequest::State::Destroyed; }
  UINT dpi() const { return dpi_; }
  // Created, then position changed, then size changed, each while the window still exists.
  void deliverLoadEvents();
  // Destroys the window now, owned windows first; the closing handler runs once it is hidden.
  void destroyNow();
  // Esc pressed in the window or one of its controls: true when the form makes it a close.
  bool escapePressed();

 private:
  struct Control {
    const ControlForm* form = nullptr;
    HWND handle = nullptr;  // null for timers and dialogs
    HWND spin = nullptr;    // the up-down control of an edit box
    int depth = 0;          // 0 in the window, 1 in a group box
    int timerRank = 0;      // timers: the order of ticks at a shared grid point
    int timerId = 0;        // running timers: the id of their ticks
    std::string text;
    int period = 0;
    std::string fileName;
  };

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ContainerProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
  LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // What a group box passes on to its window: its members' notifications, colours and drawing.
  std::optional<LRESULT> fromMember(UINT message, WPARAM wParam, LPARAM lParam);

  // A name the form does not have: the program is wrong, and says where.
  [[noreturn]] static void Unknown(const char* what, std::string_view name);

  // Handlers.
  const Handler* findHandler(std::string_view control, Event event) const;
  void run(const Handler& handler);
  void run(std::string_view control, Event event);
  void runTray(TrayEvent event);

  // Controls.
  void createControls();
  HWND createControl(const ControlForm& form, HWND parent);
  void createUpDown(Control& made, HWND parent);
  void layOut();  // places, sizes and fonts at the current DPI
  Control& control(std::string_view name);
  const Control& control(std::string_view name) const;
  const Control* controlOf(HWND handle) const;
  void onCommand(HWND from, int code);
  bool onUpDown(const NMUPDOWN& change);
  void step(std::string_view editBox, SpinDirection direction);
  int scaled(int pixels) const;
  RECT scaledPlace(const ControlForm& form) const;

  // Painting.
  HFONT fontOf(const ControlForm& form);
  void dropFonts();
  HBRUSH brushOf(COLORREF colour);
  std::optional<LRESULT> colours(HDC dc, HWND control);
  void fillBackground(HDC dc, const RECT& area, const Fill& fill, COLORREF behind);
  void drawItem(const DRAWITEMSTRUCT& item);
  void drawLabel(const Control& made, HDC dc, const RECT& area);
  void drawPicture(const Control& made, HDC dc, const RECT& area);
  void paintDisabledEdit(const Control& made, HDC dc);
  COLORREF backgroundBehind(const Control& made) const;

  // Mouse: dragging, pointers, the right button.
  const Control* controlAt(POINT clientPoint) const;
  bool leftPress(POINT clientPoint);
  bool rightPress(POINT clientPoint);
  bool setCursorAt(POINT clientPoint);

  // Timers.
  void stopTimers();

  // State on the screen.
  void centre();
  void onDpiChanged(UINT dpi, const RECT& suggested);

  // Lifetime.
  void releaseWhenIdle();

  Win32WindowSystem& system_;
  const WindowForm form_;
  WindowHandlers handlers_;
  Win32Window* owner_;
  HWND handle_ = nullptr;
  UINT dpi_ = 96;
  HICON icon_ = nullptr;       // the form's icon at the big size: the task bar, picture boxes
  HICON smallIcon_ = nullptr;  // and at the small one: the window's caption and switcher
  std::unique_ptr<TrayIconHost> tray_;
  std::map<std::string, Control, std::less<>> controls_;
  std::vector<Control*> order_;  // the controls in the order of the form
  std::map<std::string, std::unique_ptr<DibPicture>> pictures_;
  std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
  HFONT guiFont_ = nullptr;  // the default GUI font at this DPI, when it differs from the stock one
  std::map<COLORREF, HBRUSH> brushes_;
  WindowMenu menu_;
  DestroyRequest destroy_;
  bool loading_ = true;    // no event delivered while the window and its controls are made
  bool firstShow_ = true;  // cleared by the first show()
  WindowPosition storedPosition_ = WindowPosition::Normal;
  int runningHandlers_ = 0;
  bool released_ = false;
};

}  // namespace platform::win32
