// Reads the windows of a program running in the same Wine session from outside, as a user's
// tools would (EnumWindows, EnumChildWindows, WM_GETTEXT), and presses message box buttons:
//   window_reader dump CAPTION      the top-level window of that caption (visible or not) and
//                                   every control in it, one line each (see Dump)
//   window_reader boxes             the message boxes on the screen: "box|CAPTION|TEXT"
//   window_reader press CAPTION ID  presses button ID (IDOK 1, IDYES 6, IDNO 7) of that box
//   window_reader tray              the tray icons the shell shows: "icon|x,y,w,h" on the screen
//   window_reader tip               the text of the tooltip the shell shows now: "tip|TEXT"
//   window_reader menus             the popup menus on the screen: "menu|x,y,w,h"
// Texts are printed as UTF-8. Exit code 0 when it found what it was asked about, 1 otherwise.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT, answered by the program's own thread.
  wchar_t text[512] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, nullptr);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::vector<HWND> TopLevel(const std::wstring& className, const std::wstring& caption) {
  struct Search {
    std::wstring className, caption;
    std::vector<HWND> found;
  } search{className, caption, {}};
  EnumWindows(
      [](HWND window, LPARAM data) {
        auto& s = *reinterpret_cast<Search*>(data);
        if (ClassOf(window) == s.className && (s.caption.empty() || TextOf(window) == s.caption)) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// "window|CLASS|x,y,w,h|visible|iconic|work area" for the window, then for each control
// "control|CLASS|PARENT-CLASS:PARENT-TEXT|x,y,w,h|enabled|visible|checked|TEXT|X,Y", places within
// the parent's client area, and X,Y the control's top-left corner on the screen.
int Dump(const std::wstring& caption) {
  std::vector<HWND> found;
  for (HWND window : TopLevel(L"AutoShutdownForm", caption))
    found.push_back(window);
  if (found.empty()) return 1;
  HWND window = found.front();
  RECT rect, area;
  GetWindowRect(window, &rect);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  std::printf("window|%s|%ld,%ld,%ld,%ld|%d|%d|%ld,%ld,%ld,%ld\n", Utf8(ClassOf(window)).c_str(),
              rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
              IsWindowVisible(window) ? 1 : 0, IsIconic(window) ? 1 : 0, area.left, area.top,
              area.right, area.bottom);
  EnumChildWindows(
      window,
      [](HWND control, LPARAM) {
        HWND parent = GetParent(control);
        RECT place;
        GetWindowRect(control, &place);
        const POINT screen{place.left, place.top};
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
        const auto checked = SendMessageW(control, BM_GETCHECK, 0, 0);
        std::printf("control|%s|%s:%s|%ld,%ld,%ld,%ld|%d|%d|%d|%s|%ld,%ld\n",
                    Utf8(ClassOf(control)).c_str(), Utf8(ClassOf(parent)).c_str(),
                    Utf8(TextOf(parent)).c_str(), place.left, place.top, place.right - place.left,
                    place.bottom - place.top, IsWindowEnabled(control) ? 1 : 0,
                    IsWindowVisible(control) ? 1 : 0,
                    ClassOf(control) == L"Button" ? static_cast<int>(checked) : -1,
                    Utf8(TextOf(control)).c_str(), screen.x, screen.y);
        return TRUE;
      },
      0);
  return 0;
}

int Boxes() {
  int count = 0;
  for (HWND box : TopLevel(L"#32770", L"")) {
    if (!IsWindowVisible(box)) continue;
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND control, LPARAM data) {
          if (ClassOf(control) == L"Static")
            *reinterpret_cast<std::wstring*>(data) += TextOf(control);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    std::printf("box|%s|%s\n", Utf8(TextOf(box)).c_str(), Utf8(text).c_str());
    ++count;
  }
  return count > 0 ? 0 : 1;
}

int Press(const std::wstring& caption, int id) {
  for (HWND box : TopLevel(L"#32770", caption)) {
    if (!IsWindowVisible(box)) continue;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    return 0;
  }
  return 1;
}

// The windows of a class anywhere under the desktop (the shell's tray icons are children of its
// own windows), visible ones only.
std::vector<HWND> Visible(const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    std::vector<HWND> found;
  } search{className, {}};
  EnumChildWindows(
      GetDesktopWindow(),
      [](HWND window, LPARAM data) {
        auto& s = *reinterpret_cast<Search*>(data);
        if (ClassOf(window) == s.className && IsWindowVisible(window)) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int Places(const wchar_t* className, const char* label) {
  const std::vector<HWND> found = Visible(className);
  for (HWND window : found) {
    RECT place;
    GetWindowRect(window, &place);
    std::printf("%s|%ld,%ld,%ld,%ld\n", label, place.left, place.top, place.right - place.left,
                place.bottom - place.top);
  }
  return found.empty() ? 1 : 0;
}

// The shell keeps the tip's text in its own memory: the question and the answer go through a
// block allocated there.
int Tip() {
  for (HWND tooltip : Visible(TOOLTIPS_CLASSW)) {
    DWORD process = 0;
    GetWindowThreadProcessId(tooltip, &process);
    HANDLE shell =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!shell) continue;
    constexpr SIZE_T kUnits = 256;
    auto* block = static_cast<char*>(VirtualAllocEx(
        shell, nullptr, sizeof(TTTOOLINFOW) + kUnits * 2, MEM_COMMIT, PAGE_READWRITE));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = reinterpret_cast<wchar_t*>(block + sizeof tool);
    std::wstring text(kUnits, L'\0');
    WriteProcessMemory(shell, block, &tool, sizeof tool, nullptr);
    WriteProcessMemory(shell, block + sizeof tool, text.data(), kUnits * 2, nullptr);
    const bool got = SendMessageW(tooltip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(block));
    if (got) ReadProcessMemory(shell, block + sizeof tool, text.data(), kUnits * 2, nullptr);
    VirtualFreeEx(shell, block, 0, MEM_RELEASE);
    CloseHandle(shell);
    text.resize(std::wcslen(text.c_str()));
    if (!got || text.empty()) continue;
    std::printf("tip|%s\n", Utf8(text).c_str());
    return 0;
  }
  return 1;
}

}  // namespace

int main() {
  // The arguments as UTF-16, whatever the ANSI code page; the output as UTF-8 bytes, lines
  // ending in LF.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  _setmode(_fileno(stdout), _O_BINARY);
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"dump" && argc == 3) return Dump(argv[2]);
  if (command == L"boxes" && argc == 2) return Boxes();
  if (command == L"press" && argc == 4)
    return Press(argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
  if (command == L"tray" && argc == 2) return Places(L"__winex11_tray_icon", "icon");
  if (command == L"tip" && argc == 2) return Tip();
  if (command == L"menus" && argc == 2) return Places(L"#32768", "menu");
  std::fprintf(stderr,
               "window_reader dump CAPTION | boxes | press CAPTION ID | tray | tip | menus\n");
  return 2;
}
