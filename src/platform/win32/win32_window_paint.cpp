// What a window paints of its own: its background, the colours it gives its controls, the fonts
// of the form, and the owner-painted labels and picture boxes.
#include <algorithm>

#include "platform/win32/look_canvas.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_window.h"

namespace platform::win32 {
namespace {

COLORREF Ref(Rgb colour) {
  return RGB(colour.r, colour.g, colour.b);
}

COLOR16 Channel(std::uint8_t value) {
  return static_cast<COLOR16>(value << 8);
}

// Left to right through the colours, evenly spaced.
void FillHorizontal(HDC dc, const RECT& area, const std::vector<Rgb>& colours) {
  if (colours.size() < 2) return;
  const int segments = static_cast<int>(colours.size()) - 1;
  const int width = area.right - area.left;
  for (int i = 0; i < segments; ++i) {
    const Rgb& from = colours[static_cast<std::size_t>(i)];
    const Rgb& to = colours[static_cast<std::size_t>(i) + 1];
    TRIVERTEX ends[2] = {
        {area.left + MulDiv(width, i, segments), area.top, Channel(from.r), Channel(from.g),
         Channel(from.b), 0},
        {area.left + MulDiv(width, i + 1, segments), area.bottom, Channel(to.r), Channel(to.g),
         Channel(to.b), 0},
    };
    GRADIENT_RECT rect{0, 1};
    GradientFill(dc, ends, 2, &rect, 1, GRADIENT_FILL_RECT_H);
  }
}

UINT TextFlags(const ControlForm& form) {
  UINT flags = DT_NOPREFIX;
  flags |= form.align == Align::Centre  ? DT_CENTER
           : form.align == Align::Right ? DT_RIGHT
                                        : DT_LEFT;
  flags |= form.wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  return flags;
}

// GetDpiForSystem where the system has it (Windows 10 1607 on), else the screen's.
UINT SystemDpi() {
  using GetDpiForSystemFn = UINT(WINAPI*)();
  static const auto getDpi = reinterpret_cast<GetDpiForSystemFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem")));
  if (getDpi) return getDpi();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

LRESULT CALLBACK Win32Window::EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  auto* form = reinterpret_cast<Win32Window*>(self);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &EditProcedure, kEditSubclass);
  } else if (message == WM_PAINT && !IsWindowEnabled(window)) {
    // A disabled edit box would draw its text in the system's grey whatever colour its window
    // gives; the form's boxes keep their own colour, as the time boxes' black on white.
    if (const Control* made = form->controlOf(window)) {
      PAINTSTRUCT paint;
      HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(window, &paint);
      form->paintDisabledEdit(*made, dc);
      if (!wParam) EndPaint(window, &paint);
      return 0;
    }
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

HFONT Win32Window::fontOf(const ControlForm& form) {
  if (!form.font) {
    // The stock font is made for the system's DPI; a window on a monitor of another scale gets
    // a copy at its own.
    const UINT system = SystemDpi();
    if (dpi_ == system) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!guiFont_) {
      LOGFONTW gui{};
      GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
      gui.lfHeight = MulDiv(gui.lfHeight, static_cast<int>(dpi_), static_cast<int>(system));
      gui.lfWidth = 0;
      guiFont_ = CreateFontIndirectW(&gui);
    }
    return guiFont_;
  }
  const Font& font = *form.font;
  const auto key = std::make_tuple(font.face, font.pixelHeight, font.bold);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // The character height in pixels: a negative height.
  HFONT made =
      CreateFontW(-scaled(font.pixelHeight), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                  FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, WideFromUtf8(font.face).value_or(L"").c_str());
  fonts_[key] = made;
  return made;
}

void Win32Window::dropFonts() {
  for (auto& [key, font] : fonts_)
    DeleteObject(font);
  fonts_.clear();
  if (guiFont_) DeleteObject(guiFont_);
  guiFont_ = nullptr;
}

HBRUSH Win32Window::brushOf(COLORREF colour) {
  if (auto found = brushes_.find(colour); found != brushes_.end()) return found->second;
  HBRUSH made = CreateSolidBrush(colour);
  brushes_[colour] = made;
  return made;
}

COLORREF Win32Window::backgroundBehind(const Control& made) const {
  if (!made.form->container.empty()) {
    const Fill& fill = control(made.form->container).form->background;
    if (fill.kind == Fill::Kind::Solid && !fill.colours.empty()) return Ref(fill.colours[0]);
  }
  return Ref(form_.background);
}

void Win32Window::fillBackground(HDC dc, const RECT& area, const Fill& fill, COLORREF behind) {
  switch (fill.kind) {
    case Fill::Kind::None:
      FillRect(dc, &area, brushOf(behind));
      break;
    case Fill::Kind::Solid:
      FillRect(dc, &area, brushOf(fill.colours.empty() ? behind : Ref(fill.colours[0])));
      break;
    case Fill::Kind::ButtonFace:
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
      break;
    case Fill::Kind::Gradient:
      FillHorizontal(dc, area, fill.colours);
      break;
  }
}

std::optional<LRESULT> Win32Window::colours(HDC dc, HWND handle) {
  const Control* made = controlOf(handle);
  if (!made) return std::nullopt;
  const ControlForm& form = *made->form;
  const COLORREF text = Ref(form.textColour.value_or(Rgb{0, 0, 0}));
  COLORREF ground = backgroundBehind(*made);
  if (form.background.kind == Fill::Kind::Solid && !form.background.colours.empty()) {
    ground = Ref(form.background.colours[0]);
  }
  SetTextColor(dc, text);
  SetBkColor(dc, ground);
  return reinterpret_cast<LRESULT>(brushOf(ground));
}

void Win32Window::drawItem(const DRAWITEMSTRUCT& item) {
  const Control* made = controlOf(item.hwndItem);
  if (!made) return;
  const RECT& area = item.rcItem;
  // Painted off-screen and copied in one step: the clock's label changes every second.
  look::Canvas canvas(area.right - area.left, area.bottom - area.top);
  if (!canvas.ready()) return;
  const RECT local{0, 0, area.right - area.left, area.bottom - area.top};
  if (made->form->kind == ControlKind::PictureBox) {
    drawPicture(*made, canvas.dc(), local);
  } else {
    drawLabel(*made, canvas.dc(), local);
  }
  SetViewportOrgEx(item.hDC, area.left, area.top, nullptr);
  canvas.copyTo(item.hDC);
  SetViewportOrgEx(item.hDC, 0, 0, nullptr);
}

void Win32Window::drawLabel(const Control& made, HDC dc, const RECT& area) {
  const ControlForm& form = *made.form;
  // A transparent label has no background of its own: what lies behind it shows.
  const Fill fill = form.kind == ControlKind::TransparentLabel ? Fill{} : form.background;
  fillBackground(dc, area, fill, backgroundBehind(made));
  const HGDIOBJ previous = SelectObject(dc, fontOf(form));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Ref(form.textColour.value_or(Rgb{0, 0, 0})));
  // Labels draw the same whether enabled or disabled.
  const std::wstring text = WideFromUtf8(made.text).value_or(L"\uFFFD");
  RECT box = area;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, TextFlags(form));
  SelectObject(dc, previous);
}

void Win32Window::paintDisabledEdit(const Control& made, HDC dc) {
  RECT client;
  GetClientRect(made.handle, &client);
  look::Canvas canvas(client.right, client.bottom);
  if (!canvas.ready()) return;
  HDC paint = canvas.dc();
  const auto brush = colours(paint, made.handle);  // the text and ground colours of the form
  FillRect(paint, &client,
           brush ? reinterpret_cast<HBRUSH>(*brush) : GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ previous = SelectObject(paint, fontOf(*made.form));
  SetBkMode(paint, TRANSPARENT);
  // Where the edit box puts its text: its margins, one line from the top.
  const auto margins = static_cast<DWORD>(SendMessageW(made.handle, EM_GETMARGINS, 0, 0));
  RECT box{client.left + LOWORD(margins), client.top, client.right - HIWORD(margins),
           client.bottom};
  const std::wstring text = WideFromUtf8(made.text).value_or(L"\uFFFD");
  const ControlForm& form = *made.form;
  UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL;
  flags |= form.align == Align::Centre  ? DT_CENTER
           : form.align == Align::Right ? DT_RIGHT
                                        : DT_LEFT;
  DrawTextW(paint, text.c_str(), static_cast<int>(text.size()), &box, flags);
  SelectObject(paint, previous);
  canvas.copyTo(dc);
}

void Win32Window::drawPicture(const Control& made, HDC dc, const RECT& area) {
  const ControlForm& form = *made.form;
  fillBackground(dc, area, form.background, backgroundBehind(made));
  if (form.picture == Picture::WindowIcon && icon_) {
    DrawIconEx(dc, area.left, area.top, icon_, area.right - area.left, area.bottom - area.top, 0,
               nullptr, DI_NORMAL);
  } else if (form.picture == Picture::Resource) {
    if (auto found = pictures_.find(form.name); found != pictures_.end()) {
      found->second->drawStretched(dc, area);
    }
  }
}

}  // namespace platform::win32
