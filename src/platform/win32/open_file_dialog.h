// The open-file dialog through GetOpenFileNameW: names in UTF-16 both ways, so that any file the
// user can pick comes back, whatever the system's ANSI code page.
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <commdlg.h>

#include <optional>
#include <string>

#include "platform/form.h"

namespace platform::win32 {

// The dialog's entry points. The program runs on SystemFileDialogApi(); tests hand in recorders
// that read the exact structure the dialog is given.
struct FileDialogApi {
  BOOL(WINAPI* GetOpenFileNameW)(OPENFILENAMEW* dialog);
  DWORD(WINAPI* CommDlgExtendedError)();
};

const FileDialogApi& SystemFileDialogApi();

// The longest path the dialog can hand back, in UTF-16 units with the terminating zero: the
// longest path Windows has.
constexpr DWORD kDialogPathUnits = 32768;

// Shows the dialog modally over `owner` with the form's settings (empty texts leave the
// platform's defaults), proposing `proposed` (UTF-8; empty: no name), and waits. Returns the
// full path of the confirmed file in UTF-8, or nothing when the user cancels.
std::optional<std::string> ShowOpenFileDialog(HWND owner, const FileDialogSettings& settings,
                                              const std::string& proposed,
                                              const FileDialogApi& api);

}  // namespace platform::win32
