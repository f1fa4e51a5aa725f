// The skinned look on live Win32 controls: a window of each restyled kind (and a label that must
// keep its own look), switched on and off, read back from the window's pixels.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/look_canvas.h"
#include "platform/win32/look_colours.h"
#include "platform/win32/look_kind.h"
#include "platform/win32/win32_control_look.h"
#include "services/control_look.h"

namespace look = platform::win32::look;
using platform::win32::Win32ControlLook;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkFace = RGB(204, 201, 184);  // the button face darkened by 32

std::string Hex(COLORREF c) {
  char text[24];
  std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Runs what the thread's queue holds (posted paints, mouse leave, timers).
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps messages until `done` holds, for at most two seconds.
bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG deadline = GetTickCount64() + 2000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// The window's pixels as they are on the screen now.
class Shot {
 public:
  explicit Shot(HWND window) : window_(window) {
    RECT client;
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    canvas_ = std::make_unique<look::Canvas>(width_, height_);
    HDC dc = GetDC(window);
    BitBlt(canvas_->dc(), 0, 0, width_, height_, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
  }
  // A pixel of a control, in its client coordinates.
  COLORREF at(HWND control, int x, int y) const {
    POINT point{x, y};
    MapWindowPoints(control, window_, &point, 1);
    return GetPixel(canvas_->dc(), point.x, point.y);
  }
  // A pixel of a control's frame, in coordinates from its window's top-left corner.
  COLORREF frameAt(HWND control, int x, int y) const {
    RECT rect;
    GetWindowRect(control, &rect);
    POINT point{rect.left + x, rect.top + y};
    ScreenToClient(window_, &point);
    return GetPixel(canvas_->dc(), point.x, point.y);
  }
  int count(HWND control, const RECT& area, const std::function<bool(COLORREF)>& wanted) const {
    int found = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        found += wanted(at(control, x, y));
    return found;
  }
  int count(HWND control, const RECT& area, COLORREF colour) const {
    return count(control, area, [colour](COLORREF c) { return c == colour; });
  }
  // Writes the picture as a BMP file.
  void save(const char* path) const {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width_;
    header.biHeight = -height_;  // top-down
    header.biPlanes = 1;
    header.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, width_, height_, canvas_->dc(), 0, 0, SRCCOPY);
    GdiFlush();
    const std::size_t size = static_cast<std::size_t>(width_) * height_ * 4;
    // GDI leaves the fourth byte of a pixel to chance; viewers read it as opacity.
    for (std::size_t i = 3; i < size; i += 4)
      static_cast<unsigned char*>(bits)[i] = 0xFF;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + size);
    if (FILE* out = std::fopen(path, "wb")) {
      std::fwrite(&file, sizeof(file), 1, out);
      std::fwrite(&header, sizeof(header), 1, out);
      std::fwrite(bits, 1, size, out);
      std::fclose(out);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(copy);
  }

 private:
  HWND window_;
  int width_ = 0, height_ = 0;
  std::unique_ptr<look::Canvas> canvas_;
};

// What the test window's procedure does besides answering the colours: a handler for
// WM_COMMAND from its controls.
std::function<void(HWND control, int code)> gOnCommand;

// Colours as the program's windows give them: white text on black for check boxes and radio
// buttons, red on black for group boxes, black on white for edit boxes.
LRESULT CALLBACK TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      auto control = reinterpret_cast<HWND>(lParam);
      wchar_t name[32] = {};
      GetClassNameW(control, name, 32);
      const auto type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
      if (lstrcmpiW(name, L"Button") == 0) {
        SetTextColor(dc, type == BS_GROUPBOX ? kRed : kWhite);
        SetBkColor(dc, kBlack);
        return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
      }
      if (lstrcmpiW(name, L"Edit") == 0) {
        SetTextColor(dc, kBlack);
        SetBkColor(dc, kWhite);
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
      }
      break;
    }
    case WM_COMMAND:
      if (gOnCommand && lParam) gOnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* TestWindowClass() {
  static const ATOM atom = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = &TestWindowProcedure;
    form.hInstance = GetModuleHandleW(nullptr);
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    form.lpszClassName = L"LookTestWindow";
    return RegisterClassExW(&form);
  }();
  return atom ? L"LookTestWindow" : nullptr;
}

// A black window with one control of each kind, in the places and sizes of the program's forms.
struct TestWindow {
  explicit TestWindow(int x = 100, int y = 100) {
    window = CreateWindowExW(0, TestWindowClass(), L"外观", WS_POPUP | WS_VISIBLE, x, y, 400, 260,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    push = add(L"Button", L"启动", kChild | BS_PUSHBUTTON, 0, 10, 10, 52, 32);
    disabledPush = add(L"Button", L"口", kChild | BS_PUSHBUTTON | WS_DISABLED, 0, 70, 10, 20, 20);
    check = add(L"Button", L"整点报时", kChild | BS_AUTOCHECKBOX, 0, 10, 50, 80, 16);
    radio = add(L"Button", L"关机", kChild | BS_AUTORADIOBUTTON, 0, 100, 50, 48, 16);
    group = add(L"Button", L"选项：", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 240, 10, 150, 80);
    edit = add(L"Edit", L"可写", kChild | ES_LEFT, WS_EX_CLIENTEDGE, 10, 80, 100, 24);
    plainEdit = add(L"Edit", L"无框", kChild | ES_LEFT, 0, 10, 110, 100, 20);
    hour = add(L"Edit", L"00", kChild | ES_CENTER | ES_READONLY, WS_EX_CLIENTEDGE, 10, 140, 48, 32);
    upDown = add(UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 58, 140, 18, 32);
    // Wine's up-down takes its own width when it is made; the forms set theirs afterwards.
    SetWindowPos(upDown, nullptr, 58, 140, 18, 32, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hour), 0);
    label = add(L"Static", L"标签", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 240, 100, 60, 16);
    combo = add(L"ComboBox", L"", kChild | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 240, 130, 120, 200);
    memo = add(L"Edit", L"一\r\n二\r\n三\r\n四\r\n五", kChild | ES_MULTILINE | WS_VSCROLL,
               WS_EX_CLIENTEDGE, 120, 80, 100, 60);
    toggle = add(L"Button", L"报时", kChild | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 100, 10, 60, 24);
    for (const wchar_t* item : {L"关机", L"重启", L"注销"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    controls = {push,      disabledPush, check,  radio, group, edit,
                plainEdit, hour,         upDown, label, combo};
    reset();
  }
  ~TestWindow() {
    if (IsWindow(window)) DestroyWindow(window);
    Pump();
  }

  HWND add(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int x, int y,
           int width, int height) const {
    HWND control = CreateWindowExW(exStyle, className, text, style, x, y, width, height, window,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    return control;
  }

  // The state the window was made in.
  void reset() const {
    for (HWND control : controls)
      EnableWindow(control, control != disabledPush);
    SendMessageW(check, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(toggle, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(push, BM_SETSTATE, FALSE, 0);
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SetFocus(window);
    settle();
  }

  // Every paint the window and its controls owe done.
  void settle() const {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    GdiFlush();
  }
  Shot shot() const {
    settle();
    return Shot(window);
  }
  HWND comboList() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(combo, &info);
    return info.hwndList;
  }

  HWND window = nullptr;
  HWND push, disabledPush, check, radio, group, edit, plainEdit, hour, upDown, label, combo, memo,
      toggle;
  std::vector<HWND> controls;
};

// Most tests share one window: under Wine without a window manager, hiding or destroying a
// shown top-level window waits two seconds for a window manager's answer.
class ControlLook : public testing::Test {
 protected:
  static void SetUpTestSuite() { shared_ = new TestWindow(); }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override { shared_->reset(); }

  static TestWindow* shared_;
  TestWindow& form = *shared_;
};
TestWindow* ControlLook::shared_ = nullptr;

LONG_PTR ProcedureOf(HWND window) {
  return GetWindowLongPtrW(window, GWLP_WNDPROC);
}

}  // namespace

namespace {

// The controls every test's look restyles: all but the label and the edit box without border,
// and the combo box's drop-down list besides.
constexpr std::size_t kRestyled = 12;

// Text is drawn smoothed: its colour shows fully only in the thickest strokes.
bool Inked(COLORREF c) {
  return GetRValue(c) < 170 && GetGValue(c) < 170 && GetBValue(c) < 170;
}
bool Light(COLORREF c) {
  return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) > 150;
}
bool Reddish(COLORREF c) {
  return GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

}  // namespace

TEST_F(ControlLook, Scheme3PaintsEachKindAndLeavesTheLabel) {
  Win32ControlLook backend;
  ASSERT_EQ(services::SetControlLook(backend, 3), 1);
  EXPECT_TRUE(backend.isOn());
  const Shot shot = form.shot();
  // AUTOSHUTDOWN_LOOK_PICTURE=Z:\some\look.bmp keeps a picture of the window to look at.
  if (const char* path = std::getenv("AUTOSHUTDOWN_LOOK_PICTURE")) shot.save(path);

  // Push button: button-face outer frame, the scheme's border, trimmed corners, black text.
  EXPECT_EQ(shot.at(form.push, 0, 0), look::kButtonFace);
  EXPECT_EQ(shot.at(form.push, 1, 1), look::kButtonFace);
  EXPECT_EQ(shot.at(form.push, 1, 15), RGB(0, 60, 116));
  EXPECT_EQ(shot.at(form.push, 25, 1), RGB(0, 60, 116));
  EXPECT_EQ(shot.at(form.push, 50, 15), RGB(0, 60, 116));
  EXPECT_EQ(shot.at(form.push, 25, 30), RGB(0, 60, 116));
  EXPECT_TRUE(Near(shot.at(form.push, 5, 29), RGB(222, 219, 211), 1))
      << Hex(shot.at(form.push, 5, 29));
  EXPECT_GT(shot.count(form.push, {4, 4, 48, 28}, Inked), 10);
  // Disabled push button: flat body, darkened face border, grey text.
  EXPECT_EQ(shot.at(form.disabledPush, 1, 10), kDarkFace);
  EXPECT_EQ(shot.at(form.disabledPush, 3, 3), look::kDisabledBody);
  EXPECT_EQ(shot.count(form.disabledPush, {2, 2, 18, 18}, Inked), 0);
  EXPECT_GT(shot.count(form.disabledPush, {2, 2, 18, 18},
                       [](COLORREF c) { return Near(c, look::kDisabledText, 30); }),
            3);

  // Check box: 13-pixel box vertically centred at the left, white text on black.
  EXPECT_EQ(shot.at(form.check, 0, 1), look::kCheckBorder);
  EXPECT_EQ(shot.at(form.check, 12, 13), look::kCheckBorder);
  EXPECT_TRUE(Near(shot.at(form.check, 6, 2), RGB(224, 224, 220), 1));
  EXPECT_EQ(shot.at(form.check, 13, 7), kBlack);
  EXPECT_GT(shot.count(form.check, {18, 0, 80, 16}, Light), 10);
  EXPECT_EQ(shot.count(form.check, {0, 0, 80, 16}, look::kMark), 0);  // not ticked
  // Radio button: the ring, the dot of the ticked one.
  EXPECT_EQ(shot.at(form.radio, 0, 7), look::kRadioRing);
  EXPECT_EQ(shot.at(form.radio, 6, 1), look::kRadioRing);
  EXPECT_EQ(shot.at(form.radio, 0, 1), kBlack);  // outside the ring
  EXPECT_EQ(shot.at(form.radio, 6, 7), look::kMark);
  EXPECT_GT(shot.count(form.radio, {18, 0, 48, 16}, Light), 10);

  // Group box: thin trimmed frame, red caption cut into its top edge, the inside untouched.
  RECT group;
  GetClientRect(form.group, &group);
  EXPECT_EQ(shot.at(form.group, 0, 40), look::kGroupFrame);
  EXPECT_EQ(shot.at(form.group, group.right - 1, 40), look::kGroupFrame);
  EXPECT_EQ(shot.at(form.group, 75, group.bottom - 1), look::kGroupFrame);
  EXPECT_EQ(shot.at(form.group, 0, group.bottom - 1), kBlack);  // trimmed corner
  EXPECT_GT(shot.count(form.group, {8, 0, 80, 14}, Reddish), 10);
  EXPECT_EQ(shot.count(form.group, {2, 20, 148, 70}, look::kGroupFrame), 0);

  // Edit box: outer frame in the scheme's colour, inner in the window colour.
  EXPECT_EQ(shot.frameAt(form.edit, 0, 10), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.edit, 99, 10), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.edit, 50, 23), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.edit, 1, 10), GetSysColor(COLOR_WINDOW));
  // Read-only edit box: inner frame in the button face; its shared edge with the up-down open,
  // in the box's own white.
  EXPECT_EQ(shot.frameAt(form.hour, 0, 10), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.hour, 1, 10), look::kButtonFace);
  EXPECT_EQ(shot.frameAt(form.hour, 20, 0), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.hour, 47, 0), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.hour, 47, 1), look::kButtonFace);
  EXPECT_EQ(shot.frameAt(form.hour, 47, 10), kWhite);
  EXPECT_EQ(shot.frameAt(form.hour, 46, 10), kWhite);
  // Up-down beside it: its own outer frame, the scheme's frame colour, black glyphs.
  EXPECT_EQ(shot.at(form.upDown, 0, 10), look::kAttachedUpDown);
  EXPECT_EQ(shot.at(form.upDown, 17, 10), look::kAttachedUpDown);
  EXPECT_EQ(shot.at(form.upDown, 5, 1), RGB(198, 197, 215));
  EXPECT_EQ(shot.at(form.upDown, 9, 7), kBlack);   // the up arrow's tip
  EXPECT_EQ(shot.at(form.upDown, 9, 24), kBlack);  // the down arrow's
  // An edit box without border or edge and the label keep their own look.
  EXPECT_FALSE(backend.isRestyled(form.plainEdit));
  EXPECT_FALSE(backend.isRestyled(form.label));
  EXPECT_EQ(shot.count(form.label, {0, 0, 60, 16}, RGB(198, 197, 215)), 0);
  // Combo box: the field frame and a gradient arrow button with a black glyph.
  RECT combo;
  GetClientRect(form.combo, &combo);
  EXPECT_EQ(shot.at(form.combo, 0, combo.bottom / 2), RGB(198, 197, 215));
  EXPECT_EQ(shot.at(form.combo, 1, combo.bottom / 2), look::kButtonFace);  // a drop-down list
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(form.combo, &info));
  EXPECT_GE(shot.count(form.combo, info.rcButton, kBlack), 9);
  EXPECT_EQ(shot.at(form.combo, info.rcButton.left, info.rcButton.top + 5), RGB(198, 197, 215));

  // A multi-line edit box keeps its own scroll bar inside the frame.
  RECT memo;
  GetWindowRect(form.memo, &memo);
  const int memoWidth = memo.right - memo.left;
  EXPECT_EQ(shot.frameAt(form.memo, 0, 30), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.memo, memoWidth - 1, 30), RGB(198, 197, 215));
  EXPECT_EQ(shot.frameAt(form.memo, memoWidth - 2, 30), GetSysColor(COLOR_WINDOW));
  RECT bar;  // the scroll bar, in the box's client coordinates
  GetClientRect(form.memo, &bar);
  bar = {bar.right, 0, bar.right + GetSystemMetrics(SM_CXVSCROLL), bar.bottom};
  EXPECT_GT(shot.count(form.memo, bar, [](COLORREF c) { return c != GetSysColor(COLOR_WINDOW); }),
            5);
  EXPECT_EQ(shot.count(form.memo, bar, RGB(198, 197, 215)), 0);
  EXPECT_EQ(shot.count(form.memo, {0, 0, 50, 56}, RGB(198, 197, 215)), 0);

  for (HWND restyled :
       {form.push, form.disabledPush, form.check, form.radio, form.group, form.edit, form.hour,
        form.upDown, form.combo, form.comboList(), form.memo, form.toggle}) {
    EXPECT_TRUE(backend.isRestyled(restyled));
  }
  EXPECT_EQ(backend.restyledCount(), kRestyled);
}

TEST_F(ControlLook, Schemes1And2HaveTheirOwnColours) {
  Win32ControlLook backend;
  const struct {
    int scheme;
    COLORREF border, frame, arrow;
  } schemes[] = {{1, RGB(0, 60, 115), RGB(123, 158, 189), RGB(123, 158, 189)},
                 {2, RGB(55, 98, 6), RGB(164, 185, 127), RGB(255, 255, 255)},
                 {3, RGB(0, 60, 116), RGB(198, 197, 215), RGB(0, 0, 0)}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.scheme);
    backend.switchOn(s.scheme);
    const Shot shot = form.shot();
    EXPECT_EQ(shot.at(form.push, 1, 15), s.border);
    EXPECT_EQ(shot.frameAt(form.edit, 0, 10), s.frame);
    EXPECT_EQ(shot.at(form.combo, 0, 5), s.frame);
    EXPECT_EQ(shot.at(form.upDown, 5, 1), s.frame);
    EXPECT_EQ(shot.at(form.upDown, 9, 7), s.arrow);
    EXPECT_EQ(shot.at(form.upDown, 9, 24), s.arrow);
    EXPECT_EQ(shot.at(form.upDown, 0, 10), look::kAttachedUpDown);  // whatever the scheme
    // The same in every scheme.
    EXPECT_EQ(shot.at(form.check, 0, 1), look::kCheckBorder);
    EXPECT_EQ(shot.at(form.radio, 0, 7), look::kRadioRing);
    EXPECT_EQ(shot.at(form.group, 0, 40), look::kGroupFrame);
    EXPECT_EQ(backend.restyledCount(), kRestyled);
  }
}

TEST_F(ControlLook, DisabledControls) {
  Win32ControlLook backend;
  backend.switchOn(3);
  SendMessageW(form.check, BM_SETCHECK, BST_CHECKED, 0);
  for (HWND control :
       {form.push, form.check, form.radio, form.edit, form.hour, form.upDown, form.combo})
    EnableWindow(control, FALSE);
  const Shot shot = form.shot();
  EXPECT_EQ(shot.at(form.push, 1, 15), kDarkFace);
  EXPECT_EQ(shot.at(form.push, 25, 15), look::kDisabledBody);
  // The check box and radio keep their border, ring and mark; only the inside turns white.
  EXPECT_EQ(shot.at(form.check, 0, 1), look::kCheckBorder);
  EXPECT_EQ(shot.at(form.check, 6, 2), kWhite);
  EXPECT_EQ(shot.at(form.check, 10, 3), look::kMark);
  EXPECT_EQ(shot.at(form.radio, 0, 7), look::kRadioRing);
  EXPECT_EQ(shot.at(form.radio, 6, 2), kWhite);
  EXPECT_EQ(shot.at(form.radio, 6, 7), look::kMark);
  // Their text in the system's grey, no longer white.
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(shot.count(form.check, {18, 0, 80, 16}, [](COLORREF c) { return Near(c, kWhite, 40); }),
            0);
  EXPECT_GT(
      shot.count(form.check, {18, 0, 80, 16}, [grey](COLORREF c) { return Near(c, grey, 24); }), 5)
      << Hex(grey);
  // Frames in the darkened button face, the inner one in the face itself.
  EXPECT_EQ(shot.frameAt(form.edit, 0, 10), kDarkFace);
  EXPECT_EQ(shot.frameAt(form.edit, 1, 10), look::kButtonFace);
  EXPECT_EQ(shot.frameAt(form.hour, 0, 10), kDarkFace);
  EXPECT_EQ(shot.at(form.upDown, 0, 10), kDarkFace);
  EXPECT_EQ(shot.at(form.upDown, 1, 5), kDarkFace);  // the arrow button's frame
  EXPECT_EQ(shot.at(form.upDown, 9, 7), look::kDisabledText);
  EXPECT_EQ(shot.at(form.combo, 0, 5), kDarkFace);

  // Enabled again: the look follows at once, without a repaint of the window.
  for (HWND control : {form.push, form.check, form.edit, form.upDown})
    EnableWindow(control, TRUE);
  const Shot again(form.window);
  EXPECT_EQ(again.at(form.push, 1, 15), RGB(0, 60, 116));
  EXPECT_TRUE(Near(again.at(form.check, 6, 2), RGB(224, 224, 220), 1));
  EXPECT_EQ(again.frameAt(form.edit, 0, 10), RGB(198, 197, 215));
  EXPECT_EQ(again.at(form.upDown, 0, 10), look::kAttachedUpDown);
}

TEST_F(ControlLook, StateFollowsTheControlsMessages) {
  Win32ControlLook backend;
  backend.switchOn(3);
  form.settle();
  // Each message repaints its control at once: the shots below are taken without a repaint.
  const COLORREF normalBottom = Shot(form.window).at(form.push, 5, 29);
  EXPECT_TRUE(Near(normalBottom, RGB(222, 219, 211), 1)) << Hex(normalBottom);

  SendMessageW(form.push, BM_SETSTATE, TRUE, 0);
  EXPECT_TRUE(Near(Shot(form.window).at(form.push, 5, 29), RGB(243, 241, 236), 1));
  SendMessageW(form.push, BM_SETSTATE, FALSE, 0);
  SetFocus(form.push);  // focused: the focused body
  EXPECT_TRUE(Near(Shot(form.window).at(form.push, 5, 29), RGB(198, 210, 232), 1));
  SetFocus(form.window);
  SendMessageW(form.push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);  // default: the same body
  EXPECT_TRUE(Near(Shot(form.window).at(form.push, 5, 29), RGB(198, 210, 232), 1));
  SendMessageW(form.push, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_TRUE(Near(Shot(form.window).at(form.push, 5, 29), normalBottom, 1));

  SendMessageW(form.check, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Shot(form.window).at(form.check, 10, 3), look::kMark);
  SendMessageW(form.check, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(Shot(form.window).count(form.check, {0, 0, 13, 16}, look::kMark), 0);
  SendMessageW(form.edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_EQ(Shot(form.window).frameAt(form.edit, 1, 10), look::kButtonFace);
  SendMessageW(form.edit, EM_SETREADONLY, FALSE, 0);
  EXPECT_EQ(Shot(form.window).frameAt(form.edit, 1, 10), GetSysColor(COLOR_WINDOW));

  // A push-like check box is a push button with the ticked body while ticked.
  SendMessageW(form.toggle, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(Near(Shot(form.window).at(form.toggle, 5, 21), RGB(206, 203, 194), 1));
  EXPECT_EQ(Shot(form.window).at(form.toggle, 1, 12), RGB(0, 60, 116));
  SendMessageW(form.toggle, BM_SETCHECK, BST_INDETERMINATE, 0);  // still the ticked body
  EXPECT_TRUE(Near(Shot(form.window).at(form.toggle, 5, 21), RGB(206, 203, 194), 1));

  // A dropped combo box: the pressed arrow button; its list framed in the scheme's colour.
  SendMessageW(form.combo, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(form.combo, &info);
  EXPECT_TRUE(
      Near(Shot(form.window).at(form.combo, info.rcButton.left + 3, info.rcButton.bottom - 2),
           RGB(243, 241, 236), 1));
  HDC listDc = GetWindowDC(form.comboList());
  EXPECT_EQ(GetPixel(listDc, 0, 5), RGB(198, 197, 215));
  ReleaseDC(form.comboList(), listDc);
  SendMessageW(form.combo, CB_SHOWDROPDOWN, FALSE, 0);
  Pump();
  EXPECT_FALSE(
      Near(Shot(form.window).at(form.combo, info.rcButton.left + 3, info.rcButton.bottom - 2),
           RGB(243, 241, 236), 1));

  // A click on a radio button ticks it and unticks the others of its group.
  HWND second =
      form.add(L"Button", L"重启", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 160, 50, 56, 16);
  form.settle();
  SendMessageW(second, BM_CLICK, 0, 0);
  const Shot clicked(form.window);
  EXPECT_EQ(clicked.at(second, 6, 7), look::kMark);
  EXPECT_NE(clicked.at(form.radio, 6, 7), look::kMark);

  // A style change that takes a control out of the table gives it its own look back.
  SendMessageW(second, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
  EXPECT_FALSE(backend.isRestyled(second));
  DestroyWindow(second);
  EXPECT_EQ(backend.restyledCount(), kRestyled);
}

TEST_F(ControlLook, HotFollowsTheMouse) {
  Win32ControlLook backend;
  backend.switchOn(3);
  form.settle();
  auto pointAt = [](HWND control, int x, int y) {
    POINT point{x, y};
    ClientToScreen(control, &point);
    SetCursorPos(point.x, point.y);
  };
  auto bottomOf = [this](HWND control, int y) { return Shot(form.window).at(control, 5, y); };
  const COLORREF hot = RGB(236, 221, 176);  // the bottom of scheme 3's hot body
  const COLORREF normal = RGB(222, 219, 211);
  pointAt(form.push, 26, 16);
  EXPECT_TRUE(PumpUntil([&] { return Near(bottomOf(form.push, 29), hot, 1); }));
  pointAt(form.window, 380, 240);  // away: the mouse leaves it
  EXPECT_TRUE(PumpUntil([&] { return Near(bottomOf(form.push, 29), normal, 1); }));

  // Over the up-down's upper arrow: that one hot, the other not; then the other way round.
  pointAt(form.upDown, 9, 8);
  EXPECT_TRUE(PumpUntil([&] { return Near(bottomOf(form.upDown, 14), hot, 1); }));
  EXPECT_TRUE(Near(bottomOf(form.upDown, 29), normal, 1));
  pointAt(form.upDown, 9, 24);
  EXPECT_TRUE(PumpUntil([&] { return Near(bottomOf(form.upDown, 29), hot, 1); }));
  EXPECT_TRUE(Near(bottomOf(form.upDown, 14), normal, 1));
  pointAt(form.window, 380, 240);
  EXPECT_TRUE(PumpUntil([&] { return Near(bottomOf(form.upDown, 29), normal, 1); }));
}

TEST_F(ControlLook, WindowsMadeLaterAreRestyledToo) {
  Win32ControlLook backend;
  backend.switchOn(3);
  TestWindow later(120, 140);  // made after switching on
  const Shot shot = later.shot();
  EXPECT_EQ(shot.at(later.push, 1, 15), RGB(0, 60, 116));
  EXPECT_EQ(shot.at(later.check, 0, 1), look::kCheckBorder);
  EXPECT_EQ(shot.frameAt(later.edit, 0, 10), RGB(198, 197, 215));
  EXPECT_EQ(shot.at(later.upDown, 0, 10), look::kAttachedUpDown);
  EXPECT_FALSE(backend.isRestyled(later.label));
  EXPECT_FALSE(backend.isRestyled(later.plainEdit));
  EXPECT_EQ(backend.restyledCount(), 2 * kRestyled);
  // Destroyed controls leave the look.
  DestroyWindow(later.window);
  EXPECT_EQ(backend.restyledCount(), kRestyled);
}

namespace {

// The messages a window of the program's own class gets until its WM_CREATE.
std::vector<UINT> gBeforeCreate;
bool gCreated = false;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!gCreated) gBeforeCreate.push_back(message);
  if (message == WM_CREATE) gCreated = true;
  return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<UINT> MessagesUntilCreated() {
  static const ATOM atom = [] {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = &RecordingProcedure;
    form.hInstance = GetModuleHandleW(nullptr);
    form.lpszClassName = L"LookRecordingWindow";
    return RegisterClassExW(&form);
  }();
  gBeforeCreate.clear();
  gCreated = false;
  HWND window = CreateWindowExW(0, L"LookRecordingWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(atom, 0);
  DestroyWindow(window);  // never shown: no wait
  return gBeforeCreate;
}

}  // namespace

TEST_F(ControlLook, OtherWindowsAreAskedNothingWhileTheyAreMade) {
  // A form's procedure may not answer before its WM_CREATE: the hook only looks at its class.
  const std::vector<UINT> without = MessagesUntilCreated();
  Win32ControlLook backend;
  backend.switchOn(3);
  EXPECT_EQ(MessagesUntilCreated(), without);
  EXPECT_FALSE(without.empty());
}

namespace {

// What the timer saw of the message box while it was open.
struct BoxSeen {
  bool found = false;
  int buttons = 0;
  int restyled = 0;
  COLORREF border = CLR_INVALID;
  Win32ControlLook* look = nullptr;
};
BoxSeen gBox;

void CALLBACK InspectBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", L"外观测试");
  if (!box) return;  // not up yet: the next tick
  KillTimer(nullptr, timer);
  gBox.found = true;
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (HWND button = FindWindowExW(box, nullptr, L"Button", nullptr); button;
       button = FindWindowExW(box, button, L"Button", nullptr)) {
    ++gBox.buttons;
    gBox.restyled += gBox.look->isRestyled(button);
    gBox.border = Shot(box).at(button, 1, 10);
  }
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST_F(ControlLook, MessageBoxButtonsAreRestyled) {
  Win32ControlLook backend;
  backend.switchOn(3);
  gBox = {};
  gBox.look = &backend;
  // The box's own loop runs the timer that looks at it and then answers it.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &InspectBox);
  ASSERT_NE(timer, 0u);
  const int answer = MessageBoxW(nullptr, L"是否真的要退出？", L"外观测试", MB_OK | MB_TASKMODAL);
  KillTimer(nullptr, timer);
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(gBox.found);
  EXPECT_EQ(gBox.buttons, 1);
  EXPECT_EQ(gBox.restyled, 1);
  EXPECT_EQ(gBox.border, RGB(0, 60, 116)) << Hex(gBox.border);
  EXPECT_EQ(backend.restyledCount(), kRestyled);  // the box and its button are gone
}

namespace {

// What the timer found in the file dialog while it was open, by kind.
struct DialogSeen {
  bool found = false;
  std::map<look::Kind, int> controls, restyled;
  Win32ControlLook* look = nullptr;
};
DialogSeen gDialog;

BOOL CALLBACK CountControl(HWND control, LPARAM) {
  const look::Kind kind = look::KindOf(control);
  ++gDialog.controls[kind];
  gDialog.restyled[kind] += gDialog.look->isRestyled(control);
  return TRUE;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void CALLBACK InspectDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  KillTimer(nullptr, timer);
  gDialog.found = true;
  EnumChildWindows(dialog, &CountControl, 0);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

TEST_F(ControlLook, FileDialogControlsAreRestyled) {
  Win32ControlLook backend;
  backend.switchOn(3);
  gDialog = {};
  gDialog.look = &backend;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &InspectDialog);
  ASSERT_NE(timer, 0u);
  wchar_t file[MAX_PATH] = {};
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  EXPECT_FALSE(GetOpenFileNameW(&dialog));  // cancelled
  KillTimer(nullptr, timer);
  ASSERT_TRUE(gDialog.found);
  for (const auto& [kind, count] : gDialog.controls) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(gDialog.restyled[kind], kind == look::Kind::None ? 0 : count);
  }
  EXPECT_GE(gDialog.controls[look::Kind::PushButton], 2);  // open and cancel at least
  EXPECT_GE(gDialog.controls[look::Kind::ComboBox], 1);
  EXPECT_EQ(backend.restyledCount(), kRestyled);
}

TEST_F(ControlLook, SwitchingOffGivesTheControlsTheirOwnProceduresBack) {
  std::map<HWND, LONG_PTR> own;
  for (HWND control : form.controls)
    own[control] = ProcedureOf(control);
  own[form.comboList()] = ProcedureOf(form.comboList());
  const COLORREF nativeBorder = form.shot().at(form.push, 1, 15);

  Win32ControlLook backend;
  backend.switchOn(3);
  for (const auto& [control, procedure] : own) {
    const bool restyled = control != form.label && control != form.plainEdit;
    EXPECT_EQ(backend.isRestyled(control), restyled);
    EXPECT_EQ(ProcedureOf(control) != procedure, restyled);
  }
  EXPECT_EQ(services::SetControlLook(backend, 0), 0);  // any number but 1, 2, 3 switches it off
  EXPECT_FALSE(backend.isOn());
  EXPECT_EQ(backend.restyledCount(), 0u);
  for (const auto& [control, procedure] : own)
    EXPECT_EQ(ProcedureOf(control), procedure);
  const Shot shot = form.shot();
  EXPECT_EQ(shot.at(form.push, 1, 15), nativeBorder);
  EXPECT_NE(shot.at(form.push, 1, 15), RGB(0, 60, 116));
  EXPECT_NE(shot.frameAt(form.edit, 0, 10), RGB(198, 197, 215));
  // Nor is a control made now restyled: the hook is gone.
  HWND later = form.add(L"Button", L"载入", WS_CHILD | WS_VISIBLE, 0, 160, 200, 44, 16);
  EXPECT_FALSE(backend.isRestyled(later));
  EXPECT_NE(form.shot().at(later, 1, 8), RGB(0, 60, 116));
  DestroyWindow(later);
}

TEST_F(ControlLook, SwitchingOnTwiceRestylesEachControlOnce) {
  std::map<HWND, LONG_PTR> own;
  for (HWND control : form.controls)
    own[control] = ProcedureOf(control);
  Win32ControlLook backend;
  backend.switchOn(1);
  std::map<HWND, LONG_PTR> first;
  for (HWND control : form.controls)
    first[control] = ProcedureOf(control);
  backend.switchOn(3);
  EXPECT_EQ(backend.restyledCount(), kRestyled);
  // One subclass a control: the same procedure in front of its own as after the first time,
  // and the second scheme's colours.
  for (HWND control : form.controls)
    EXPECT_EQ(ProcedureOf(control), first[control]);
  EXPECT_EQ(form.shot().at(form.push, 1, 15), RGB(0, 60, 116));
  // A second look of the thread takes over from the first.
  Win32ControlLook other;
  other.switchOn(2);
  EXPECT_FALSE(backend.isOn());
  EXPECT_EQ(backend.restyledCount(), 0u);
  EXPECT_EQ(other.restyledCount(), kRestyled);
  EXPECT_EQ(form.shot().at(form.push, 1, 15), RGB(55, 98, 6));
  // Off once is off: no subclass is left behind.
  other.switchOff();
  for (HWND control : form.controls)
    EXPECT_EQ(ProcedureOf(control), own[control]);
}

TEST_F(ControlLook, PaintsIntoADcItIsHanded) {
  Win32ControlLook backend;
  backend.switchOn(3);
  look::Canvas canvas(52, 32);
  SendMessageW(form.push, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 15), RGB(0, 60, 116));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), look::kButtonFace);
}

TEST_F(ControlLook, AControlMayGoOrTheLookBeSwitchedOffWhileItHandlesAClick) {
  Win32ControlLook backend;
  backend.switchOn(3);
  HWND doomed = form.add(L"Button", L"关闭", WS_CHILD | WS_VISIBLE, 0, 160, 200, 44, 16);
  HWND toggle = form.add(L"Button", L"半点报时", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 100,
                         230, 72, 16);
  form.settle();
  EXPECT_EQ(backend.restyledCount(), kRestyled + 2);
  int clicks = 0;
  gOnCommand = [&](HWND control, int code) {
    if (code != BN_CLICKED) return;
    ++clicks;
    if (control == doomed) DestroyWindow(control);
    if (control == toggle) backend.switchOff();
  };
  SendMessageW(doomed, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(doomed));
  EXPECT_EQ(backend.restyledCount(), kRestyled + 1);
  SendMessageW(toggle, BM_CLICK, 0, 0);
  gOnCommand = nullptr;
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(backend.isOn());
  EXPECT_EQ(backend.restyledCount(), 0u);
  // The check box goes on in its own look: ticked by the click, its own procedure again.
  EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(form.shot().count(toggle, {0, 0, 13, 16}, look::kCheckBorder), 0);
  DestroyWindow(toggle);
}
