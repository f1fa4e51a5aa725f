// The form layer over Win32, on small forms of the test's own: the order of the load events,
// radio groups, the up-down steps, texts, the mouse (right button, dragging, pointers), the end
// of a window, timers, the tick before a click, positions, owners, the loop and the session end.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"
#include "resources/resources.h"
#include "win32_ui.h"

using platform::ControlForm;
using platform::ControlKind;
using platform::Event;
using platform::Window;
using platform::WindowForm;
using platform::WindowPosition;
using platform::win32::Win32Window;
using platform::win32::Win32WindowSystem;
using win32_ui::PumpFor;
using win32_ui::PumpUntil;

namespace {

// One window system for the whole process, made on first use and shared by every Win32Window test.
// Each test ends its windows so the next one starts with the same window count. The DestructionIs
// test checks that count before and after. The Win32WindowSystem tests make their own system, so
// that run() and the session end don't touch this one.
Win32WindowSystem& Windows() {
  static Win32WindowSystem system;
  return system;
}

// The form every test starts from: a client area of 200 by 120, with Escape closing it and
// dragging on. Tests change copies of it rather than the function. The tab test expects the focus
// to go button, r1, r2, check, edit and back to the button. The timer test expects "timer" to tick
// before "second timer" at a shared point, the order they are made here.
WindowForm SmallForm() {
  WindowForm form{.name = "Small", .caption = "small", .width = 200, .height = 120};
  form.escapeCloses = true;
  form.draggable = true;
  form.icon = resources::ProgramIcon();
  // Controls with a container are placed in that container's client coordinates. The place test
  // finds the edit at (5, 40) inside the group. The two timers have no place.
  form.controls = {
      {.kind = ControlKind::Label,
       .name = "label",
       .place = {0, 0, 100, 20},
       .text = "标签",
       .font = platform::Font{"宋体", 16, true},
       .pointer = platform::Pointer::Hand},
      {.kind = ControlKind::Button,
       .name = "button",
       .place = {100, 0, 60, 20},
       .text = "按钮",
       .events = {Event::Clicked}},
      {.kind = ControlKind::GroupBox, .name = "group", .place = {0, 30, 200, 90}, .text = "组"},
      {.kind = ControlKind::RadioButton,
       .name = "r1",
       .container = "group",
       .place = {5, 15, 60, 16},
       .text = "一",
       .ticked = true,
       .events = {Event::Clicked}},
      {.kind = ControlKind::RadioButton,
       .name = "r2",
       .container = "group",
       .place = {70, 15, 60, 16},
       .text = "二",
       .events = {Event::Clicked}},
      {.kind = ControlKind::CheckBox,
       .name = "check",
       .container = "group",
       .place = {135, 15, 60, 16},
       .text = "三",
       .events = {Event::Clicked}},
      {.kind = ControlKind::EditBox,
       .name = "edit",
       .container = "group",
       .place = {5, 40, 40, 20},
       .text = "0",
       .readOnly = true,
       .spin = platform::Spin{0, 3}},
      {.kind = ControlKind::PictureBox,
       .name = "picture",
       .container = "group",
       .place = {100, 40, 20, 20},
       .picture = platform::Picture::WindowIcon,
       .events = {Event::RightButtonPressed}},
      {.kind = ControlKind::TransparentLabel,
       .name = "see-through",
       .container = "group",
       .place = {5, 65, 60, 16},
       .text = "透明"},
      {.kind = ControlKind::Timer, .name = "timer", .events = {Event::Tick}},
      {.kind = ControlKind::Timer, .name = "second timer", .events = {Event::Tick}},
  };
  return form;
}

// Reaches the Win32 handles behind a Window. The window must come from a Win32WindowSystem's load,
// as every window here does.
Win32Window& Made(Window* window) {
  return *dynamic_cast<Win32Window*>(window);
}

// The window rectangle in screen coordinates. Callers map it into a parent's client coordinates
// with MapWindowPoints when they need a place relative to a container.
RECT ScreenRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

// Ends the window by its own rules and lets the system delete it.
void Dispose(Window* window) {
  // Goes through the window's closing step. The EscapeDoesNothing test counts its closing handler
  // as run by the time this returns.
  window->requestClose();
  // Lets whatever the request left queued be carried out, so the window is gone before the next
  // test loads one.
  Windows().pump();
}

// Clicks an up-down's upper or lower arrow.
void ClickArrow(HWND upDown, bool up) {
  // Its client area picks the arrow: a quarter of the height down for the upper one, three
  // quarters for the lower. For an 18 by 20 up-down that is (9, 5) or (9, 15).
  RECT client;
  GetClientRect(upDown, &client);
  const LPARAM at = MAKELPARAM(client.right / 2, up ? client.bottom / 4 : client.bottom * 3 / 4);
  // SendMessageW handles the press synchronously, so the step is done and readable as soon as this
  // returns.
  SendMessageW(upDown, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(upDown, WM_LBUTTONUP, 0, at);
}

// Both handlers run inside load itself: created first, with the window still hidden, then one
// position change. Nothing else is delivered while the window is being made.
TEST(Win32Window, LoadDeliversCreatedThenPositionChangedAndNothingWhileMaking) {
  std::vector<std::string> events;
  platform::WindowHandlers handlers;
  handlers.created = [&](Window& window) {
    events.push_back("created");
    EXPECT_FALSE(window.visible());       // before the first show
    EXPECT_EQ(window.text("edit"), "0");  // every control exists
  };
  handlers.positionChanged = [&](Window&) { events.push_back("position"); };
  Window* window = Windows().load(SmallForm(), handlers, nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(events, (std::vector<std::string>{"created", "position"}));
  Dispose(window);
}

// The form's width and height are the client area's size, not the outer window's.
TEST(Win32Window, ControlsAtTheirPlacesInTheirContainers) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  Win32Window& made = Made(window);
  RECT client;
  GetClientRect(made.handle(), &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 120);
  HWND group = made.controlHandle("group");
  HWND edit = made.controlHandle("edit");
  EXPECT_EQ(GetParent(edit), group);
  EXPECT_EQ(GetParent(group), made.handle());
  RECT rect = ScreenRect(edit);
  // Maps from screen coordinates (nullptr source) into the group's client area. The RECT is
  // treated as its two corner points.
  MapWindowPoints(nullptr, group, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right - rect.left, 40);
  EXPECT_EQ(rect.bottom - rect.top, 20);
  // The up-down sits right of its box, 18 wide and as tall, whatever width the system gave it.
  RECT spin = ScreenRect(made.upDownHandle("edit"));
  MapWindowPoints(nullptr, group, reinterpret_cast<POINT*>(&spin), 2);
  // 45 is the edit's left 5 plus its width 40, so the up-down starts exactly at the box's right
  // edge.
  EXPECT_EQ(spin.left, 45);
  EXPECT_EQ(spin.top, 40);
  EXPECT_EQ(spin.right - spin.left, 18);
  EXPECT_EQ(spin.bottom - spin.top, 20);
  // The up-down's buddy is the edit itself, which ties the arrows to that box's text.
  EXPECT_EQ(SendMessageW(made.upDownHandle("edit"), UDM_GETBUDDY, 0, 0),
            reinterpret_cast<LRESULT>(edit));
  Dispose(window);
}

// BM_CLICK runs the click handler synchronously, so the handler sees the tick as it already is
// after the click.
TEST(Win32Window, RadioTickChangesBeforeTheClickAndAGroupMayHaveNoneTicked) {
  std::vector<bool> tickedAtClick;
  bool checkAtClick = false;
  platform::WindowHandlers handlers;
  handlers.controls = {
      {"r2", Event::Clicked,
       [&](Window& window) {
         tickedAtClick = {window.ticked("r1"), window.ticked("r2")};
       }},
      {"check", Event::Clicked, [&](Window& window) { checkAtClick = window.ticked("check"); }}};
  Window* window = Windows().load(SmallForm(), handlers, nullptr);
  window->show();
  SendMessageW(Made(window).controlHandle("r2"), BM_CLICK, 0, 0);
  // Inside r2's click handler r1 is already cleared and r2 ticked.
  EXPECT_EQ(tickedAtClick, (std::vector<bool>{false, true}));
  // The check box is no member of the radio group: it toggles alone.
  SendMessageW(Made(window).controlHandle("check"), BM_CLICK, 0, 0);
  EXPECT_TRUE(checkAtClick);
  EXPECT_TRUE(window->ticked("r2"));
  // Clearing the only ticked radio leaves the group with none ticked; nothing re-ticks r1.
  window->setTicked("r2", false);
  EXPECT_FALSE(window->ticked("r1"));
  EXPECT_FALSE(window->ticked("r2"));
  window->setTicked("r1", true);
  EXPECT_TRUE(window->ticked("r1"));
  Dispose(window);
}

// The spin range is 0 to 3, starting at "0". Up gives 1. Down twice goes 1 to 0, then wraps to 3.
// Up twice goes 3, wraps to 0, then 1.
TEST(Win32Window, UpDownArrowsStepWrapSelectAndFocus) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  window->show();
  Win32Window& made = Made(window);
  HWND edit = made.controlHandle("edit");
  HWND upDown = made.upDownHandle("edit");
  ClickArrow(upDown, true);
  EXPECT_EQ(window->text("edit"), "1");
  wchar_t shown[16] = {};
  GetWindowTextW(edit, shown, 16);
  EXPECT_STREQ(shown, L"1");
  // The new text "1" is wholly selected, from 0 to 1, and the edit holds the focus after an arrow
  // click.
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
  EXPECT_EQ(GetFocus(), edit);
  ClickArrow(upDown, false);
  ClickArrow(upDown, false);
  EXPECT_EQ(window->text("edit"), "3");  // wrapped below 0 to the top
  for (int i = 0; i < 2; ++i)
    ClickArrow(upDown, true);
  EXPECT_EQ(window->text("edit"), "1");  // and above 3 to the bottom

  // Arrow keys and typing change nothing.
  SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(edit, WM_CHAR, L'2', 0);
  GetWindowTextW(edit, shown, 16);
  EXPECT_STREQ(shown, L"1");
  EXPECT_EQ(window->text("edit"), "1");

  // Disabled with its box: clicks do nothing.
  window->setDisabled("edit", true);
  EXPECT_FALSE(IsWindowEnabled(upDown));
  ClickArrow(upDown, true);
  EXPECT_EQ(window->text("edit"), "1");
  window->setDisabled("edit", false);
  EXPECT_TRUE(IsWindowEnabled(upDown));
  Dispose(window);
}

// setText keeps the bytes it is given even when they are not UTF-8. Captions given in UTF-8 show
// in the control as the same characters in UTF-16, and caption() gives the UTF-8 back.
TEST(Win32Window, TextsKeepTheirBytesAndShowAsUtf16) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  const std::string notUtf8 = "C:\\\xb2\xe2\xca\xd4.mp3";  // GBK bytes, not UTF-8
  window->setText("edit", notUtf8);
  EXPECT_EQ(window->text("edit"), notUtf8);
  window->setCaption("label", "北京时间：");
  wchar_t shown[32] = {};
  GetWindowTextW(Made(window).controlHandle("label"), shown, 32);
  EXPECT_STREQ(shown, L"北京时间：");
  window->setCaption("button", "载入");
  GetWindowTextW(Made(window).controlHandle("button"), shown, 32);
  EXPECT_STREQ(shown, L"载入");
  EXPECT_EQ(window->caption("button"), "载入");
  Dispose(window);
}

// SendInput delivers real input to the window under the cursor. The window is brought to the
// foreground and pumped first so that it, and not another window, gets the clicks.
TEST(Win32Window, RightPressOnThePictureRaisesItsEventAndPointersFollowTheForm) {
  int pressed = 0;
  platform::WindowHandlers handlers;
  handlers.controls = {{"picture", Event::RightButtonPressed, [&](Window&) { ++pressed; }}};
  Window* window = Windows().load(SmallForm(), handlers, nullptr);
  window->show();
  Win32Window& made = Made(window);
  SetForegroundWindow(made.handle());
  Windows().pump();
  win32_ui::Click(win32_ui::ScreenPoint(made.controlHandle("picture"), 5, 5), MOUSEEVENTF_RIGHTDOWN,
                  MOUSEEVENTF_RIGHTUP);
  // The input arrives asynchronously, so the test pumps for up to the default 3000 ms until the
  // handler has run.
  EXPECT_TRUE(PumpUntil(Windows(), [&] { return pressed == 1; }));
  // The label declares no right-button event.
  win32_ui::Click(win32_ui::ScreenPoint(made.controlHandle("label"), 5, 5), MOUSEEVENTF_RIGHTDOWN,
                  MOUSEEVENTF_RIGHTUP);
  // A press the label has no handler for would show up within these 100 ms. None counted means no
  // event was raised.
  PumpFor(Windows(), 100);
  EXPECT_EQ(pressed, 1);
  // The hand over the label (it lets the mouse through to the window), the arrow elsewhere.
  auto pointerAt = [&](HWND control) {
    const POINT at = win32_ui::ScreenPoint(control, 3, 3);
    SetCursorPos(at.x, at.y);
    PumpFor(Windows(), 50);
    SendMessageW(made.handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(made.handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(pointerAt(made.controlHandle("label")),
            LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
  EXPECT_EQ(pointerAt(made.controlHandle("see-through")),
            LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  Dispose(window);
}

// Records a window's presses on its title bar (WM_NCLBUTTONDOWN with HTCAPTION), which start the
// system's move of the window, and keeps them from the window: the move itself is the system's.
class TitleBarPresses {
 public:
  // Subclass id 1 carries this object as reference data, which Procedure turns back into the
  // counter. The object has to stay alive while the subclass is installed.
  explicit TitleBarPresses(HWND window) : window_(window) {
    SetWindowSubclass(window_, &Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~TitleBarPresses() { RemoveWindowSubclass(window_, &Procedure, 1); }
  int count = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR self) {
    // Returning 0 keeps the press from the default procedure. Without that, the system's move
    // would start on each case and hold the test inside it. Every other message passes on
    // unchanged.
    if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
      ++reinterpret_cast<TitleBarPresses*>(self)->count;
      return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
  }
  HWND window_;
};

// A left click on a label, the group, the picture or the background becomes a title-bar press that
// moves the window. Buttons, inputs, radios, check boxes and the see-through label keep their
// clicks.
TEST(Win32Window, DragsFromLabelsGroupsPicturesAndBackgroundNotFromButtonsInputsOrSeeThrough) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  window->show();
  Win32Window& made = Made(window);
  SetForegroundWindow(made.handle());
  Windows().pump();
  TitleBarPresses presses(made.handle());
  struct Case {
    const char* from;  // nullptr: the window's background
    bool moves;
  };
  const Case cases[] = {
      {"label", true}, {"group", true},   {"picture", true},
      {nullptr, true}, {"button", false}, {"edit", false},
      {"r1", false},   {"check", false},  {"see-through", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from ? c.from : "background");
    // Taking the count before each case means every case checks only its own press.
    const int before = presses.count;
    // The mouse's own press, which finds its window through the system's hit test.
    const POINT at = c.from ? win32_ui::ScreenPoint(made.controlHandle(c.from), 3, 3)
                            : win32_ui::ScreenPoint(made.handle(), 190, 25);
    win32_ui::Click(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    if (c.moves) {
      EXPECT_TRUE(PumpUntil(Windows(), [&] { return presses.count == before + 1; }));
    } else {
      PumpFor(Windows(), 100);
      EXPECT_EQ(presses.count, before);
    }
  }
  Dispose(window);
}

// requestDestroy only marks the window. Asking twice still gives one closing step, run later from
// the loop. The window is hidden by then and is deleted afterwards, so this test calls no Dispose.
TEST(Win32Window, DestructionIsARequestCarriedOutOnceFromTheLoop) {
  int closing = 0;
  bool visibleWhileClosing = true;
  platform::WindowHandlers handlers;
  handlers.closing = [&](Window& window) {
    ++closing;
    visibleWhileClosing = window.visible();
    window.requestDestroy();  // being destroyed: nothing more
  };
  handlers.controls = {{"button", Event::Clicked, [](Window& window) {
                          window.requestDestroy();
                          window.requestDestroy();
                          EXPECT_TRUE(window.destroyPending());
                          EXPECT_TRUE(window.visible());  // not before the handler returns
                        }}};
  const std::size_t before = Windows().windowCount();
  Window* window = Windows().load(SmallForm(), handlers, nullptr);
  window->show();
  HWND handle = Made(window).handle();
  SendMessageW(Made(window).controlHandle("button"), BM_CLICK, 0, 0);
  // The click handler has returned, but the destroy waits for the loop, so nothing has closed yet.
  EXPECT_EQ(closing, 0);
  EXPECT_TRUE(PumpUntil(Windows(), [&] { return closing > 0; }));
  // The extra 30 ms would show a second closing step if the repeated requests, or the one made
  // inside closing, produced one.
  PumpFor(Windows(), 30);
  EXPECT_EQ(closing, 1);
  EXPECT_FALSE(visibleWhileClosing);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(Windows().windowCount(), before);
}

// Unlike requestDestroy, Escape and WM_CLOSE run the closing step and destroy the window at once.
// One pump or one SendMessageW is enough.
TEST(Win32Window, EscapeFromAControlAndTheCloseCommandDestroyAtOnce) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "WM_CLOSE");
    int closing = 0;
    platform::WindowHandlers handlers;
    handlers.closing = [&](Window&) { ++closing; };
    Window* window = Windows().load(SmallForm(), handlers, nullptr);
    window->show();
    Win32Window& made = Made(window);
    HWND handle = made.handle();
    if (escape) {
      // Through the loop, as the key comes: to the control that has the focus.
      PostMessageW(made.controlHandle("button"), WM_KEYDOWN, VK_ESCAPE, 0);
      // The key is posted, so a single pump delivers it to the focused button, and the window
      // reacts there.
      Windows().pump();
    } else {
      SendMessageW(handle, WM_CLOSE, 0, 0);  // what the window system's close command does
    }
    EXPECT_EQ(closing, 1);
    EXPECT_FALSE(IsWindow(handle));
    // Lets anything the destruction left queued run before the next iteration loads a window.
    Windows().pump();
  }
}

// Each Tab is posted to whichever control has the focus. Labels, the group, the picture and the
// see-through label are skipped, and after the edit the focus wraps back to the button.
TEST(Win32Window, TabMovesTheFocusFromTabStopToTabStopIntoGroupBoxes) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  window->show();
  Win32Window& made = Made(window);
  SetForegroundWindow(made.handle());
  SetFocus(made.controlHandle("button"));
  for (const char* next : {"r1", "r2", "check", "edit", "button"}) {
    SCOPED_TRACE(next);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    Windows().pump();
    EXPECT_EQ(GetFocus(), made.controlHandle(next));
  }
  Dispose(window);
}

// With escapeCloses false, Escape leaves the closing handler unrun. Dispose still reaches it,
// which is why the count is 1 afterwards.
TEST(Win32Window, EscapeDoesNothingWhereTheFormDoesNotSaySo) {
  WindowForm form = SmallForm();
  form.escapeCloses = false;
  int closing = 0;
  platform::WindowHandlers handlers;
  handlers.closing = [&](Window&) { ++closing; };
  Window* window = Windows().load(form, handlers, nullptr);
  PostMessageW(Made(window).controlHandle("button"), WM_KEYDOWN, VK_ESCAPE, 0);
  Windows().pump();
  EXPECT_EQ(closing, 0);
  Dispose(window);
  EXPECT_EQ(closing, 1);
}

// A 10 ms period ticks on a 50 ms grid: 500 ms holds about 10 points, and 7 to 11 leaves room for
// timing. "second timer" is restarted first, yet "timer" ticks first because ticks follow the
// order the timers were made.
TEST(Win32Window, TimersTickOnTheGridKeepOrderAndStopWithTheirWindow) {
  int ticks = 0;
  std::vector<std::string> order;
  platform::WindowHandlers handlers;
  handlers.controls = {{"timer", Event::Tick,
                        [&](Window&) {
                          ++ticks;
                          order.push_back("first");
                        }},
                       {"second timer", Event::Tick, [&](Window&) { order.push_back("second"); }}};
  Window* window = Windows().load(SmallForm(), handlers, nullptr);
  window->restartTimer("second timer", 10);
  window->restartTimer("timer", 10);
  EXPECT_EQ(window->period("timer"), 10);
  PumpFor(Windows(), 500);
  // One tick per point of the 1/20 s grid.
  EXPECT_GE(ticks, 7);
  EXPECT_LE(ticks, 11);
  // At a shared point, in the order the timers were made.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "first");
  EXPECT_EQ(order[1], "second");
  // A period of 0 stops a timer, and period() then reports 0.
  window->restartTimer("second timer", 0);
  window->restartTimer("timer", 0);
  EXPECT_EQ(window->period("timer"), 0);
  const int stopped = ticks;
  PumpFor(Windows(), 120);
  EXPECT_EQ(ticks, stopped);

  window->restartTimer("timer", 10);
  EXPECT_TRUE(PumpUntil(Windows(), [&] { return ticks > stopped; }));
  // requestClose alone stops the ticks. The pumping that follows finishes the window, so no
  // Dispose is needed.
  window->requestClose();
  const int closed = ticks;
  PumpFor(Windows(), 120);
  EXPECT_EQ(ticks, closed);
}

// A WM_TIMER that is already waiting runs before input posted after it. The test expects one pump
// to deliver the tick first, then the click.
TEST(Win32Window, ATickThatIsDueRunsBeforeAClickWaitingInTheQueue) {
  std::vector<std::string> order;
  platform::WindowHandlers handlers;
  handlers.controls = {{"timer", Event::Tick, [&](Window&) { order.push_back("tick"); }},
                       {"button", Event::Clicked, [&](Window&) { order.push_back("click"); }}};
  Window* window = Windows().load(SmallForm(), handlers, nullptr);
  window->show();
  Windows().pump();
  window->restartTimer("timer", 10);
  // The grid's timer has come due (its message waits), and a click comes in behind it.
  MSG waiting{};
  const ULONGLONG deadline = GetTickCount64() + 2000;
  // PM_NOREMOVE leaves the timer message queued for the pump. The loop waits up to 2000 ms for one
  // to appear.
  while (!PeekMessageW(&waiting, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) &&
         GetTickCount64() < deadline)
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_TIMER);
  // Fails at once if no timer message came due within the wait, since the order check below would
  // then mean nothing.
  ASSERT_EQ(waiting.message, static_cast<UINT>(WM_TIMER));
  HWND button = Made(window).controlHandle("button");
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Windows().pump();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "tick");
  EXPECT_EQ(order[1], "click");
  Dispose(window);
}

// The owned window is owned at the Win32 level. Only the form with a taskbar button gets
// WS_EX_APPWINDOW.
TEST(Win32Window, AnOwnedWindowStaysWithItsOwnerAndGoesFirst) {
  std::vector<std::string> order;
  platform::WindowHandlers ownerHandlers;
  ownerHandlers.closing = [&](Window&) { order.push_back("owner"); };
  platform::WindowHandlers ownedHandlers;
  ownedHandlers.closing = [&](Window&) { order.push_back("owned"); };
  WindowForm ownedForm = SmallForm();
  ownedForm.taskbarButton = false;
  Window* owner = Windows().load(SmallForm(), ownerHandlers, nullptr);
  Window* owned = Windows().load(ownedForm, ownedHandlers, owner);
  owner->show();
  owned->show();
  HWND ownerHandle = Made(owner).handle();
  EXPECT_EQ(GetWindow(Made(owned).handle(), GW_OWNER), ownerHandle);
  EXPECT_TRUE(GetWindowLongPtrW(ownerHandle, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(Made(owned).handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  // Both forms are named "Small". find gives the owner, which was loaded first.
  EXPECT_EQ(Windows().find("Small"), owner);
  // Closing the owner runs the owned window's closing step before its own, all within this call,
  // as the order shows before any pump.
  owner->requestClose();
  EXPECT_EQ(order, (std::vector<std::string>{"owned", "owner"}));
  Windows().pump();
}

// A position set while hidden is only stored, with no events. The first show applies the last one
// stored, here Minimised, which the form allows through minimisable.
TEST(Win32Window, FirstShowFollowsTheStoredPositionAndPositionsActOnlyWhenVisible) {
  WindowForm form = SmallForm();
  form.position = WindowPosition::Minimised;
  form.minimisable = true;
  int moves = 0;
  platform::WindowHandlers handlers;
  handlers.positionChanged = [&](Window&) { ++moves; };
  Window* window = Windows().load(form, handlers, nullptr);
  // Load itself delivers a position change, so the count starts again from here.
  moves = 0;
  window->setPosition(WindowPosition::Normal);  // invisible: only stored
  window->setPosition(WindowPosition::Minimised);
  EXPECT_FALSE(window->visible());
  EXPECT_EQ(moves, 0);
  window->show();
  EXPECT_TRUE(window->visible());
  EXPECT_EQ(window->position(), WindowPosition::Minimised);
  // Delivered at once, inside the operation that moved the window.
  moves = 0;
  window->setPosition(WindowPosition::Normal);
  EXPECT_GT(moves, 0);
  EXPECT_EQ(window->position(), WindowPosition::Normal);
  // The form is not maximisable, so the request leaves the window Normal.
  window->setPosition(WindowPosition::Maximised);  // this window cannot be maximised
  EXPECT_EQ(window->position(), WindowPosition::Normal);
  window->hide();
  EXPECT_FALSE(window->visible());
  window->show();  // not the first show: as it was
  EXPECT_EQ(window->position(), WindowPosition::Normal);
  Dispose(window);
}

// The outer window is 200 by 120 and centred on the work area. In a 1920 by 1040 area at the
// origin, it sits at left 860 ((1920 - 200) / 2) and top 460 ((1040 - 120) / 2).
TEST(Win32Window, CentredOnTheWorkArea) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const RECT rect = ScreenRect(Made(window).handle());
  EXPECT_EQ(rect.left, area.left + (area.right - area.left - 200) / 2);
  EXPECT_EQ(rect.top, area.top + (area.bottom - area.top - 120) / 2);
  Dispose(window);
}

// The HFONT the control answers to WM_GETFONT. A negative lfHeight is the character height in
// pixels, so the label's size 16 reads as -16.
LONG FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
             &font);
  return font.lfHeight;
}

// 144 dpi is 150 % of 96, and the suggested rectangle is 300 by 180. The edit goes from 5 to 8
// (7.5 rounded), 40 to 60, and width 40 to 60. The up-down goes from 18 to 27 wide and the label
// font from 16 to 24. The button's system font scales by 144/96.
TEST(Win32Window, ANewScaleMovesAndResizesEveryControlAndItsFont) {
  Window* window = Windows().load(SmallForm(), {}, nullptr);
  Win32Window& made = Made(window);
  EXPECT_EQ(FontHeight(made.controlHandle("label")), -16);
  const LONG gui = FontHeight(made.controlHandle("button"));
  RECT suggested{100, 100, 400, 280};
  SendMessageW(made.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  RECT client;
  GetClientRect(made.handle(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 180);
  RECT edit = ScreenRect(made.controlHandle("edit"));
  MapWindowPoints(nullptr, made.controlHandle("group"), reinterpret_cast<POINT*>(&edit), 2);
  EXPECT_EQ(edit.left, 8);  // 5 at 150 %, rounded
  EXPECT_EQ(edit.top, 60);
  EXPECT_EQ(edit.right - edit.left, 60);
  EXPECT_EQ(
      ScreenRect(made.upDownHandle("edit")).right - ScreenRect(made.upDownHandle("edit")).left, 27);
  EXPECT_EQ(FontHeight(made.controlHandle("label")), -24);
  EXPECT_EQ(FontHeight(made.controlHandle("button")), MulDiv(gui, 144, 96));
  // And back.
  SendMessageW(made.handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
               reinterpret_cast<LPARAM>(&suggested));
  GetClientRect(made.handle(), &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(FontHeight(made.controlHandle("label")), -16);
  EXPECT_EQ(FontHeight(made.controlHandle("button")), gui);
  Dispose(window);
}

// A separate system. run() with no windows returns true at once. The created handler asks for a
// destroy, so run() carries it out, sees the last window gone and returns true with no windows
// left.
TEST(Win32WindowSystem, TheLoopEndsWhenTheLastWindowGoes) {
  Win32WindowSystem system;
  EXPECT_TRUE(system.run());  // no window: at once
  platform::WindowHandlers handlers;
  handlers.created = [](Window& window) { window.requestDestroy(); };
  Window* window = system.load(SmallForm(), handlers, nullptr);
  ASSERT_TRUE(window);
  EXPECT_TRUE(system.run());
  EXPECT_EQ(system.windowCount(), 0u);
}

TEST(Win32WindowSystem, SessionEndAgreesAtOnceAndEndsTheLoopWithNoClosingStep) {
  Win32WindowSystem system;
  int closing = 0;
  platform::WindowHandlers handlers;
  handlers.closing = [&](Window&) { ++closing; };
  Window* window = system.load(SmallForm(), handlers, nullptr);
  ASSERT_TRUE(window);
  HWND handle = Made(window).handle();
  // The query is answered TRUE, and the closing handler is not asked.
  EXPECT_EQ(SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  // Posted so that it arrives inside run(). run() then returns false and sessionEnded() reports
  // it, with the closing step never run.
  PostMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_FALSE(system.run());
  EXPECT_TRUE(system.sessionEnded());
  EXPECT_EQ(closing, 0);
}

}  // namespace
