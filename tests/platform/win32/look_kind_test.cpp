// Which controls the look restyles, and as what, by class and style.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "platform/win32/look_kind.h"

using platform::win32::look::Kind;
using platform::win32::look::KindOf;
using platform::win32::look::WindowTraits;

namespace {

// One row of the table: a label for the trace, the traits handed to KindOf, and the kind expected
// back.
struct Case {
  const char* what;
  WindowTraits traits;
  Kind kind;
};

// The style of an ordinary visible child control, onto which each case adds its own class style
// bits.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Every case sits on the program's form class unless it names another parent, since one case
// depends on the parent's class.
WindowTraits Traits(const wchar_t* name, DWORD style, DWORD exStyle = 0, bool emptyText = false,
                    const wchar_t* parent = L"AutoShutdownForm") {
  return {name, style, exStyle, emptyText, parent};
}

}  // namespace

TEST(LookKind, FollowsTheTableOfClassesAndStyles) {
  // The table expects image buttons (bitmap or icon), owner-drawn, user, split and command-link
  // buttons to be left alone; push-like check boxes and radio buttons to count as push buttons;
  // and a textless button with no style beyond child, visible and tab stop to be left alone, while
  // any extra style or a border makes it a push button again.
  const Case cases[] = {
      {"push button", Traits(L"Button", kChild | BS_PUSHBUTTON), Kind::PushButton},
      {"class name in any case", Traits(L"BUTTON", kChild | BS_DEFPUSHBUTTON), Kind::PushButton},
      {"owner-drawn button", Traits(L"Button", kChild | BS_OWNERDRAW), Kind::None},
      {"bitmap button", Traits(L"Button", kChild | BS_PUSHBUTTON | BS_BITMAP), Kind::None},
      {"icon button", Traits(L"Button", kChild | BS_PUSHBUTTON | BS_ICON), Kind::None},
      {"bare placeholder: no text, only child and tab stop",
       Traits(L"Button", WS_CHILD | WS_TABSTOP, 0, true), Kind::None},
      {"the same placeholder shown", Traits(L"Button", kChild, 0, true), Kind::None},
      {"no text but a style of its own", Traits(L"Button", kChild | BS_FLAT, 0, true),
       Kind::PushButton},
      {"no text but a border", Traits(L"Button", kChild | WS_BORDER, 0, true), Kind::PushButton},
      {"check box", Traits(L"Button", kChild | BS_AUTOCHECKBOX), Kind::CheckBox},
      {"three-state check box", Traits(L"Button", kChild | BS_AUTO3STATE), Kind::CheckBox},
      {"plain check box", Traits(L"Button", kChild | BS_CHECKBOX), Kind::CheckBox},
      {"push-like check box", Traits(L"Button", kChild | BS_AUTOCHECKBOX | BS_PUSHLIKE),
       Kind::PushButton},
      {"bitmap check box", Traits(L"Button", kChild | BS_AUTOCHECKBOX | BS_BITMAP), Kind::None},
      {"radio button", Traits(L"Button", kChild | BS_AUTORADIOBUTTON), Kind::RadioButton},
      {"plain radio button", Traits(L"Button", kChild | BS_RADIOBUTTON), Kind::RadioButton},
      {"push-like radio button", Traits(L"Button", kChild | BS_RADIOBUTTON | BS_PUSHLIKE),
       Kind::PushButton},
      {"group box", Traits(L"Button", kChild | BS_GROUPBOX), Kind::GroupBox},
      {"bitmap group box", Traits(L"Button", kChild | BS_GROUPBOX | BS_BITMAP), Kind::None},
      {"user button", Traits(L"Button", kChild | BS_USERBUTTON), Kind::None},
      {"split button", Traits(L"Button", kChild | BS_SPLITBUTTON), Kind::None},
      {"command link", Traits(L"Button", kChild | BS_COMMANDLINK), Kind::None},
      {"edit with a client edge", Traits(L"Edit", kChild, WS_EX_CLIENTEDGE), Kind::Edit},
      {"edit with a border", Traits(L"Edit", kChild | WS_BORDER), Kind::Edit},
      {"edit with a static edge", Traits(L"Edit", kChild, WS_EX_STATICEDGE), Kind::Edit},
      {"edit with neither border nor edge", Traits(L"Edit", kChild), Kind::None},
      {"edit of an IP address control",
       Traits(L"Edit", kChild | WS_BORDER, WS_EX_CLIENTEDGE, false, L"SysIPAddress32"), Kind::None},
      {"drop-down combo box", Traits(L"ComboBox", kChild | CBS_DROPDOWN), Kind::ComboBox},
      {"drop-down list", Traits(L"ComboBox", kChild | CBS_DROPDOWNLIST), Kind::ComboBox},
      {"simple combo box", Traits(L"ComboBox", kChild | CBS_SIMPLE), Kind::None},
      {"combo's list with a border", Traits(L"ComboLBox", WS_POPUP | WS_BORDER), Kind::ComboList},
      {"combo's list without one", Traits(L"ComboLBox", WS_POPUP), Kind::None},
      {"up-down", Traits(L"msctls_updown32", kChild | UDS_ARROWKEYS), Kind::UpDown},
      {"label", Traits(L"Static", kChild | SS_LEFT), Kind::None},
      {"list box", Traits(L"ListBox", kChild | WS_BORDER), Kind::None},
      {"scroll bar", Traits(L"ScrollBar", kChild), Kind::None},
      {"list view", Traits(L"SysListView32", kChild, WS_EX_CLIENTEDGE), Kind::None},
      {"progress bar", Traits(L"msctls_progress32", kChild | WS_BORDER), Kind::None},
      {"a form's own window class", Traits(L"AutoShutdownForm", WS_POPUP), Kind::None},
  };
  // Edits need a border or either edge and are skipped inside an IP address control; only
  // drop-down combo boxes and bordered combo lists count; other classes, the form's own included,
  // give None. SCOPED_TRACE labels any failing case with its description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KindOf(c.traits), c.kind);
  }
}

TEST(LookKind, ReadsTheTraitsOfALiveWindow) {
  // A bare popup Static serves as parent, so the parent class read back is Static rather than the
  // form's.
  HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // The class is written in capitals and the text in Chinese, so the traits must be read with wide
  // calls and the class compared without regard to case.
  HWND check = CreateWindowExW(0, L"BUTTON", L"整点", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 80, 16,
                               parent, nullptr, nullptr, nullptr);
  HWND bare = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_TABSTOP, 0, 20, 80, 16, parent,
                              nullptr, nullptr, nullptr);
  // TraitsOf reads the live window's class, style, text and parent into the same structure the
  // table builds by hand.
  const WindowTraits traits = platform::win32::look::TraitsOf(check);
  EXPECT_TRUE(platform::win32::look::SameClass(traits.className, L"button"));
  // BS_TYPEMASK keeps only the button type bits, so the check ignores WS_CHILD and the other
  // window styles.
  EXPECT_EQ(traits.style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
  EXPECT_FALSE(traits.emptyText);
  EXPECT_TRUE(platform::win32::look::SameClass(traits.parentClass, L"Static"));
  EXPECT_EQ(KindOf(check), Kind::CheckBox);
  // The bare button matches the table's placeholder case: empty text and only child and tab stop.
  EXPECT_EQ(KindOf(bare), Kind::None);
  // Destroying the parent also destroys both child buttons.
  DestroyWindow(parent);
}
