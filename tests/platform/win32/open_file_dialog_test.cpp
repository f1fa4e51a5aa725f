// The open-file dialog: through a recorder, the exact structure GetOpenFileNameW gets; then the
// real dialog under Wine, confirmed with a file whose name the Chinese code page cannot hold, and
// cancelled.
#include "platform/win32/open_file_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <dlgs.h>

#include "app/main_window.h"
#include "platform/form.h"

namespace {

using platform::FileDialogSettings;
using platform::win32::FileDialogApi;
using platform::win32::ShowOpenFileDialog;

HWND FakeOwner() {
  return reinterpret_cast<HWND>(std::uintptr_t{0x5d1});
}

// The program's own dialog settings, from its form.
FileDialogSettings ProgramSettings() {
  const platform::WindowForm form = app::MainWindowForm();
  return *platform::FindControl(form, "通用对话框1")->dialog;
}

struct Opened {
  OPENFILENAMEW dialog;
  std::wstring file;  // what lpstrFile held on the way in
  std::wstring title, filter, folder, extension;
};

struct Recorded {
  std::vector<Opened> opened;
  std::vector<std::wstring> answers;  // each call: a path confirmed; empty, a cancel
  DWORD error = 0;                    // CommDlgExtendedError after a cancel
};
Recorded* recorded = nullptr;

std::wstring Text(const wchar_t* text) {
  return text ? text : L"(null)";
}

BOOL WINAPI RecordOpen(OPENFILENAMEW* dialog) {
  Opened opened{*dialog,
                dialog->lpstrFile,
                Text(dialog->lpstrTitle),
                L"(null)",
                Text(dialog->lpstrInitialDir),
                Text(dialog->lpstrDefExt)};
  if (dialog->lpstrFilter) {  // parts ended by zeros, the list by a second one
    opened.filter.clear();
    for (const wchar_t* part = dialog->lpstrFilter; *part; part += wcslen(part) + 1)
      opened.filter += std::wstring(part) + L"|";
  }
  recorded->opened.push_back(opened);
  const std::size_t call = recorded->opened.size() - 1;
  const std::wstring answer = call < recorded->answers.size() ? recorded->answers[call] : L"";
  if (answer.empty()) return FALSE;
  answer.copy(dialog->lpstrFile, answer.size());
  dialog->lpstrFile[answer.size()] = L'\0';
  return TRUE;
}
DWORD WINAPI RecordError() {
  return recorded->error;
}
const FileDialogApi kRecorders{&RecordOpen, &RecordError};

class Dialog : public testing::Test {
 protected:
  Dialog() { recorded = &record; }
  ~Dialog() override { recorded = nullptr; }
  Recorded record;
};

TEST_F(Dialog, TheProgramsSettingsProposingTheLastPath) {
  record.answers = {L"C:\\音乐\\铃声.mp3"};
  EXPECT_EQ(ShowOpenFileDialog(FakeOwner(), ProgramSettings(), "", kRecorders),
            "C:\\音乐\\铃声.mp3");
  record.answers.push_back(L"");  // the second time the user cancels
  EXPECT_EQ(ShowOpenFileDialog(FakeOwner(), ProgramSettings(), "C:\\音乐\\铃声.mp3", kRecorders),
            std::nullopt);
  ASSERT_EQ(record.opened.size(), 2u);
  for (const Opened& opened : record.opened) {
    const OPENFILENAMEW& dialog = opened.dialog;
    EXPECT_EQ(dialog.lStructSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(dialog.hwndOwner, FakeOwner());
    EXPECT_EQ(dialog.Flags, DWORD{OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                  OFN_OVERWRITEPROMPT});
    EXPECT_EQ(dialog.nMaxFile, 32768u);
    // No title, filter, folder or extension of its own: the platform's defaults.
    EXPECT_EQ(opened.title, L"(null)");
    EXPECT_EQ(opened.filter, L"(null)");
    EXPECT_EQ(opened.folder, L"(null)");
    EXPECT_EQ(opened.extension, L"(null)");
    EXPECT_EQ(dialog.nFilterIndex, 0u);
    EXPECT_EQ(dialog.lpstrFileTitle, nullptr);
    EXPECT_EQ(dialog.hInstance, nullptr);
    EXPECT_EQ(dialog.lpfnHook, nullptr);
    EXPECT_EQ(dialog.lpTemplateName, nullptr);
    EXPECT_EQ(dialog.FlagsEx, 0u);
  }
  EXPECT_EQ(record.opened[0].file, L"") << "nothing confirmed yet: no name proposed";
  EXPECT_EQ(record.opened[1].file, L"C:\\音乐\\铃声.mp3");
}

TEST_F(Dialog, SettingsOfAnotherForm) {
  const FileDialogSettings settings{.title = "选择文件",
                                    .filter = "声音|*.mp3;*.mp2|全部|*.*",
                                    .folder = "C:\\音乐",
                                    .defaultExtension = "mp3",
                                    .fileMustExist = true};
  ShowOpenFileDialog(FakeOwner(), settings, "", kRecorders);
  ASSERT_EQ(record.opened.size(), 1u);
  EXPECT_EQ(record.opened[0].title, L"选择文件");
  EXPECT_EQ(record.opened[0].filter, L"声音|*.mp3;*.mp2|全部|*.*|");
  EXPECT_EQ(record.opened[0].folder, L"C:\\音乐");
  EXPECT_EQ(record.opened[0].extension, L"mp3");
  EXPECT_EQ(record.opened[0].dialog.Flags, DWORD{OFN_FILEMUSTEXIST});
}

TEST_F(Dialog, NamesOutsideTheCodePageComeBackAsUtf8) {
  record.answers = {L"D:\\소리\\\U0001F3B5 ringtone.mp3"};
  EXPECT_EQ(ShowOpenFileDialog(FakeOwner(), ProgramSettings(), "", kRecorders),
            "D:\\소리\\\U0001F3B5 ringtone.mp3");
}

// A proposed name the dialog refuses would keep it from opening at all: it opens again with none.
TEST_F(Dialog, AProposedNameRefusedOpensItWithoutOne) {
  record.error = FNERR_INVALIDFILENAME;
  record.answers = {L"", L"C:\\b.mp3"};
  EXPECT_EQ(ShowOpenFileDialog(FakeOwner(), ProgramSettings(), "C:\\a|b.mp3", kRecorders),
            "C:\\b.mp3");
  ASSERT_EQ(record.opened.size(), 2u);
  EXPECT_EQ(record.opened[0].file, L"C:\\a|b.mp3");
  EXPECT_EQ(record.opened[1].file, L"");

  record = {};
  record.error = 0;  // a plain cancel: asked once
  EXPECT_EQ(ShowOpenFileDialog(FakeOwner(), ProgramSettings(), "C:\\a.mp3", kRecorders),
            std::nullopt);
  EXPECT_EQ(record.opened.size(), 1u);
}

// The real dialog under Wine, answered from a timer of the thread while its own loop runs.
struct Answer {
  std::wstring type;      // written into the file name box before confirming; empty: cancel
  std::wstring proposed;  // what the box showed when the dialog opened
  bool shown = false;
};
Answer* answer = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The file name box: a combo box with an edit in it, or a plain edit.
HWND NameBox(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13); combo && IsWindowVisible(combo)) return combo;
  return GetDlgItem(dialog, edt1);
}

void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog || !answer) return;
  KillTimer(nullptr, timer);
  answer->shown = true;
  HWND box = NameBox(dialog);
  wchar_t shown[MAX_PATH] = {};
  GetWindowTextW(box, shown, MAX_PATH);
  answer->proposed = shown;
  if (answer->type.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  SetWindowTextW(box, answer->type.c_str());
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

class LiveDialog : public testing::Test {
 protected:
  LiveDialog() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"对话框测试";
    CreateDirectoryW(folder.c_str(), nullptr);
    // Hangul and an emoji: neither is in code page 936.
    file = folder + L"\\소리 \U0001F3B5 铃声.mp3";
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    answer = &state;
  }
  ~LiveDialog() override {
    answer = nullptr;
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
  }

  std::optional<std::string> open(const std::string& proposed) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &AnswerDialog);
    const std::optional<std::string> chosen = ShowOpenFileDialog(
        nullptr, ProgramSettings(), proposed, platform::win32::SystemFileDialogApi());
    KillTimer(nullptr, timer);
    EXPECT_TRUE(state.shown) << "the dialog never showed";
    return chosen;
  }

  std::string Utf8(const std::wstring& wide) {
    std::string text(wide.size() * 4, '\0');
    text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    text.data(), static_cast<int>(text.size()), nullptr, nullptr));
    return text;
  }

  std::wstring folder, file;
  Answer state;
};

TEST_F(LiveDialog, AFileNamedOutsideTheCodePageComesBackInFullAsUtf8) {
  state.type = file;
  EXPECT_EQ(open(""), Utf8(file));
  EXPECT_EQ(state.proposed, L"");
}

TEST_F(LiveDialog, ItProposesThePathAndACancelGivesNothing) {
  state.type.clear();
  EXPECT_EQ(open(Utf8(file)), std::nullopt);
  // The box shows the proposed file's name (its folder is where the dialog opens).
  EXPECT_NE(state.proposed.find(L"소리 \U0001F3B5 铃声.mp3"), std::wstring::npos)
      << Utf8(state.proposed);
}

}  // namespace
