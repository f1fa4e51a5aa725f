#include "platform/win32/open_file_dialog.h"

#include <algorithm>
#include <vector>

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

DWORD FlagsOf(const FileDialogSettings& settings) {
  DWORD flags = 0;
  if (settings.hideReadOnly) flags |= OFN_HIDEREADONLY;
  if (settings.fileMustExist) flags |= OFN_FILEMUSTEXIST;
  if (settings.pathMustExist) flags |= OFN_PATHMUSTEXIST;
  if (settings.overwritePrompt) flags |= OFN_OVERWRITEPROMPT;
  return flags;
}

// A filter is written as "description|pattern|description|pattern"; the dialog takes the parts
// each ended by a zero, and the list by a second one.
std::wstring FilterOf(const std::wstring& filter) {
  std::wstring parts = filter;
  std::replace(parts.begin(), parts.end(), L'|', L'\0');
  parts.push_back(L'\0');
  parts.push_back(L'\0');
  return parts;
}

}  // namespace

const FileDialogApi& SystemFileDialogApi() {
  static const FileDialogApi api{&::GetOpenFileNameW, &::CommDlgExtendedError};
  return api;
}

std::optional<std::string> ShowOpenFileDialog(HWND owner, const FileDialogSettings& settings,
                                              const std::string& proposed,
                                              const FileDialogApi& api) {
  const std::wstring title = WideFromUtf8(settings.title).value_or(L"");
  const std::wstring filter = FilterOf(WideFromUtf8(settings.filter).value_or(L""));
  const std::wstring folder = WideFromUtf8(settings.folder).value_or(L"");
  const std::wstring extension = WideFromUtf8(settings.defaultExtension).value_or(L"");
  std::wstring name = WideFromUtf8(proposed).value_or(L"");
  name.resize(std::min<std::size_t>(name.size(), kDialogPathUnits - 1));

  std::vector<wchar_t> file(kDialogPathUnits, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kDialogPathUnits;
  dialog.Flags = FlagsOf(settings);
  if (!title.empty()) dialog.lpstrTitle = title.c_str();
  if (!settings.filter.empty()) dialog.lpstrFilter = filter.c_str();
  if (!folder.empty()) dialog.lpstrInitialDir = folder.c_str();
  if (!extension.empty()) dialog.lpstrDefExt = extension.c_str();

  std::copy(name.begin(), name.end(), file.begin());
  if (!api.GetOpenFileNameW(&dialog)) {
    // A proposed name the dialog cannot take (one it refuses as a name) would keep the dialog
    // from opening at all, and the button would seem dead: it opens again with none.
    if (name.empty() || api.CommDlgExtendedError() != FNERR_INVALIDFILENAME) return std::nullopt;
    std::fill(file.begin(), file.end(), L'\0');
    if (!api.GetOpenFileNameW(&dialog)) return std::nullopt;
  }
  return Utf8FromWide(std::wstring_view(file.data()));
}

}  // namespace platform::win32
