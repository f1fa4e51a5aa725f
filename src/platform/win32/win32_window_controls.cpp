// The controls of a window: the standard Win32 controls made from the form, their properties, and
// the steps of the up-down controls beside the time boxes.
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {
namespace {

// The up-down keeps its position in the middle of a wide range: each arrow click is a request
// that the form layer answers, and the control's own position never moves.
constexpr int kUpDownRange = 1000;

// Text that is not valid UTF-8 is shown as a single replacement character.
std::wstring Wide(std::string_view text) {
  return WideFromUtf8(text).value_or(L"\uFFFD");
}

// For example, an edit box aligned Right gets ES_RIGHT, and a group box aligned Centre centres its
// caption. Owner-painted labels and pictures take no alignment style, since they draw their own
// text.
DWORD AlignStyle(const ControlForm& form) {
  switch (form.kind) {
    case ControlKind::EditBox:
      return form.align == Align::Centre  ? ES_CENTER
             : form.align == Align::Right ? ES_RIGHT
                                          : ES_LEFT;
    case ControlKind::Button:
      return 0;  // centred both ways, as push buttons are
    case ControlKind::GroupBox:
      return form.align == Align::Centre  ? BS_CENTER
             : form.align == Align::Right ? BS_RIGHT
                                          : BS_LEFT;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      return BS_LEFT | BS_VCENTER;
    default:
      return 0;
  }
}

// These kinds get WS_TABSTOP; labels, pictures and group boxes are passed over by Tab.
bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::EditBox ||
         kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

}  // namespace

// Walks the form's controls in order, giving each an entry in controls_ and in order_. A group box
// must come before its members: the container is looked up among the controls already made, and
// one that is missing or is not a group box aborts the program.
void Win32Window::createControls() {
  // Starting from Timer makes the first radio button always begin a group. Timers, dialogs and
  // failed creations skip the update at the end of the loop, so radio buttons separated only by a
  // timer stay in one group.
  ControlKind previous = ControlKind::Timer;
  for (const ControlForm& form : form_.controls) {
    Control& made = controls_[form.name];
    made.form = &form;
    made.text = form.text;
    made.fileName = form.dialog ? form.dialog->fileName : std::string();
    order_.push_back(&made);
    if (form.kind == ControlKind::Timer) {
      made.timerRank = system_.nextTimerRank();
      // A period of zero or less leaves the timer stopped, though it still takes a rank.
      if (form.period > 0) restartTimer(form.name, form.period);
      continue;
    }
    if (form.kind == ControlKind::FileDialog) continue;
    HWND parent = handle_;
    if (!form.container.empty()) {
      auto container = controls_.find(form.container);
      if (container == controls_.end() || container->second.form->kind != ControlKind::GroupBox) {
        Unknown("group box", form.container);
      }
      parent = container->second.handle;
      // Members sit one level deeper than their box, with the group box's window as their parent.
      made.depth = container->second.depth + 1;
    }
    made.handle = createControl(form, parent);
    if (!made.handle) continue;
    // A run of radio buttons is one group; anything else starts a group of its own.
    if (form.kind != ControlKind::RadioButton || previous != ControlKind::RadioButton) {
      // WS_GROUP is added after creation, once the kind of the previous window-backed control is
      // known.
      SetWindowLongPtrW(made.handle, GWL_STYLE,
                        GetWindowLongPtrW(made.handle, GWL_STYLE) | WS_GROUP);
    }
    previous = form.kind;
    if (form.kind == ControlKind::GroupBox) {
      // The subclasses carry `this` as their reference data, which ContainerProcedure and
      // EditProcedure turn back into the form.
      SetWindowSubclass(made.handle, &ContainerProcedure, kContainerSubclass,
                        reinterpret_cast<DWORD_PTR>(this));
    }
    if (form.kind == ControlKind::EditBox) {
      SetWindowSubclass(made.handle, &EditProcedure, kEditSubclass,
                        reinterpret_cast<DWORD_PTR>(this));
    }
    // The up-down is made beside the edit box with the same parent; layOut gives it its place.
    if (form.spin) createUpDown(made, parent);
  }
}

// Static is the class unless the kind picks another; the position comes from the current dpi_.
HWND Win32Window::createControl(const ControlForm& form, HWND parent) {
  DWORD style = WS_CHILD | AlignStyle(form);
  DWORD exStyle = 0;
  const wchar_t* className = L"Static";
  switch (form.kind) {
    case ControlKind::PictureBox:
      // Owner-painted; no SS_NOTIFY, so a press goes through to the window below (dragging).
      style |= SS_OWNERDRAW;
      if (form.border) exStyle |= WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
      break;
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
      style |= SS_OWNERDRAW;
      break;
    case ControlKind::Button:
      className = L"Button";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::GroupBox:
      className = L"Button";
      style |= BS_GROUPBOX | WS_CLIPCHILDREN;
      exStyle |= WS_EX_CONTROLPARENT;  // its members are tab stops of the window
      break;
    case ControlKind::EditBox:
      className = L"Edit";
      style |= ES_AUTOHSCROLL;
      if (form.readOnly) style |= ES_READONLY;
      if (form.border) exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::RadioButton:
      className = L"Button";
      style |= BS_AUTORADIOBUTTON;
      break;
    case ControlKind::CheckBox:
      className = L"Button";
      style |= BS_AUTOCHECKBOX;
      break;
    case ControlKind::Timer:
    case ControlKind::FileDialog:
      // Timers and file dialogs have no window, so the control's handle stays null.
      return nullptr;
  }
  if (TakesFocus(form.kind)) style |= WS_TABSTOP;
  if (form.disabled) style |= WS_DISABLED;
  if (form.visible) style |= WS_VISIBLE;
  const RECT place = scaledPlace(form);
  HWND made = CreateWindowExW(exStyle, className, Wide(form.text).c_str(), style, place.left,
                              place.top, place.right - place.left, place.bottom - place.top, parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  // The tick and the decoded picture are set only for a control that was actually made; a JPEG
  // that fails to decode leaves no entry in pictures_.
  if (made && form.ticked) SendMessageW(made, BM_SETCHECK, BST_CHECKED, 0);
  if (made && form.picture == Picture::Resource) {
    if (auto image = DecodeJpeg(form.pictureData)) {
      pictures_[form.name] = std::make_unique<DibPicture>(*image);
    }
  }
  return made;
}

// UDS_SETBUDDYINT is left out, so the up-down never writes numbers into its edit box; its text
// changes only through step.
void Win32Window::createUpDown(Control& made, HWND parent) {
  const ControlForm& form = *made.form;
  DWORD style = WS_CHILD | UDS_NOTHOUSANDS;
  if (form.visible) style |= WS_VISIBLE;
  if (form.disabled) style |= WS_DISABLED;
  made.spin =
      CreateWindowExW(0, UPDOWN_CLASSW, L"", style, 0, 0, form.spin->width, form.place.height,
                      parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!made.spin) return;
  // A position of 0 within ±1000 leaves room for a click either way; onUpDown then cancels each
  // change.
  SendMessageW(made.spin, UDM_SETRANGE32, -kUpDownRange, kUpDownRange);
  SendMessageW(made.spin, UDM_SETPOS32, 0, 0);
  SendMessageW(made.spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(made.handle), 0);
}

// MulDiv rounds to the nearest pixel: 10 pixels are 15 at 144 DPI, and 12.5 rounds up to 13 at 120
// DPI.
int Win32Window::scaled(int pixels) const {
  return MulDiv(pixels, static_cast<int>(dpi_), 96);
}

// Scaling both edges rather than the width keeps neighbours touching. With x 10 and width 15 at
// 120 DPI, the left edge is 13 and the right edge is scaled(25) = 31, so the width is 18.
RECT Win32Window::scaledPlace(const ControlForm& form) const {
  const Rect& p = form.place;
  return {scaled(p.x), scaled(p.y), scaled(p.x + p.width), scaled(p.y + p.height)};
}

// Fonts are dropped and made again at the current DPI before each control is placed and given its
// font. The window is then resized without moving and fully repainted.
void Win32Window::layOut() {
  dropFonts();
  for (Control* made : order_) {
    if (!made->handle) continue;
    const RECT place = scaledPlace(*made->form);
    SetWindowPos(made->handle, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(made->handle, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(*made->form)), FALSE);
    if (made->spin) {
      // Wine makes an up-down 16 pixels wide whatever it is asked; the form's width is set now.
      SetWindowPos(made->spin, nullptr, place.right, place.top, scaled(made->form->spin->width),
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetWindowPos(handle_, nullptr, 0, 0, scaled(form_.width), scaled(form_.height),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  InvalidateRect(handle_, nullptr, TRUE);
}

// An unknown name aborts through Unknown rather than returning a missing control.
Win32Window::Control& Win32Window::control(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) Unknown("control", name);
  return found->second;
}

const Win32Window::Control& Win32Window::control(std::string_view name) const {
  auto found = controls_.find(name);
  if (found == controls_.end()) Unknown("control", name);
  return found->second;
}

const Win32Window::Control* Win32Window::controlOf(HWND handle) const {
  for (const Control* made : order_) {
    if (made->handle == handle) return made;
  }
  return nullptr;
}

HWND Win32Window::controlHandle(std::string_view name) const {
  return control(name).handle;
}

HWND Win32Window::upDownHandle(std::string_view name) const {
  return control(name).spin;
}

// Returns the copy kept in the Control: the form's text at creation, then whatever setText stored.
std::string Win32Window::text(std::string_view name) const {
  return control(name).text;
}

void Win32Window::setText(std::string_view name, std::string_view text) {
  Control& made = control(name);
  // Comparing with the stored copy also skips the window call and the repaint.
  if (made.text == text) return;  // the same text: nothing to redraw
  made.text.assign(text);
  if (!made.handle) return;
  SetWindowTextW(made.handle, Wide(text).c_str());
  // Owner-painted labels draw the new text only when asked to.
  const ControlKind kind = made.form->kind;
  if (kind == ControlKind::Label || kind == ControlKind::TransparentLabel) {
    InvalidateRect(made.handle, nullptr, FALSE);
  }
}

std::string Win32Window::caption(std::string_view name) const {
  return text(name);
}

void Win32Window::setCaption(std::string_view name, std::string_view caption) {
  setText(name, caption);
}

// A control without a window is reported as enabled.
bool Win32Window::disabled(std::string_view name) const {
  const Control& made = control(name);
  return made.handle && !IsWindowEnabled(made.handle);
}

void Win32Window::setDisabled(std::string_view name, bool disabled) {
  Control& made = control(name);
  if (made.handle) EnableWindow(made.handle, !disabled);
  // The up-down follows its edit box, so a disabled time box cannot be stepped.
  if (made.spin) EnableWindow(made.spin, !disabled);
}

bool Win32Window::ticked(std::string_view name) const {
  const Control& made = control(name);
  const ControlKind kind = made.form->kind;
  if (!made.handle || (kind != ControlKind::RadioButton && kind != ControlKind::CheckBox)) {
    return false;
  }
  // An indeterminate check box is read as not ticked.
  return SendMessageW(made.handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::setTicked(std::string_view name, bool ticked) {
  const Control& made = control(name);
  const ControlKind kind = made.form->kind;
  if (!made.handle || (kind != ControlKind::RadioButton && kind != ControlKind::CheckBox)) return;
  // Ticking an automatic radio button unticks the others of its group; unticking leaves a group
  // with none ticked, which the form layer allows.
  SendMessageW(made.handle, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Window::controlVisible(std::string_view name) const {
  const Control& made = control(name);
  // Reads the control's own WS_VISIBLE bit rather than IsWindowVisible, so a control in a hidden
  // window still counts as visible.
  return made.handle && (GetWindowLongPtrW(made.handle, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Only BN_CLICKED from push buttons, radio buttons and check boxes becomes Clicked; every other
// notification is dropped.
void Win32Window::onCommand(HWND from, int code) {
  const Control* made = controlOf(from);
  if (!made || code != BN_CLICKED) return;
  const ControlKind kind = made->form->kind;
  if (kind == ControlKind::Button || kind == ControlKind::RadioButton ||
      kind == ControlKind::CheckBox) {
    run(made->form->name, Event::Clicked);
  }
}

bool Win32Window::onUpDown(const NMUPDOWN& change) {
  for (Control* made : order_) {
    if (made->spin == change.hdr.hwndFrom) {
      // A positive delta steps up, and a zero or negative one steps down.
      step(made->form->name, change.iDelta > 0 ? SpinDirection::Up : SpinDirection::Down);
      break;
    }
  }
  return true;  // the up-down's own position stays where it is
}

void Win32Window::step(std::string_view editBox, SpinDirection direction) {
  Control& made = control(editBox);
  // A disabled or hidden box ignores steps, which also covers clicks queued before it changed.
  if (!made.handle || !made.form->spin || !IsWindowEnabled(made.handle) ||
      !IsWindowVisible(made.handle)) {
    return;
  }
  setText(editBox, SpinStep(made.text, made.form->spin->min, made.form->spin->max, direction));
  // After the new text is set, it is selected whole and the box takes the focus, so the next keys
  // replace it.
  SendMessageW(made.handle, EM_SETSEL, 0, -1);
  SetFocus(made.handle);
}

}  // namespace platform::win32
