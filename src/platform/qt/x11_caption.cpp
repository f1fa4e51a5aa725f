/*
 * Makes an X11 window's two caption properties empty when its Qt title is empty, writing over the
 * X connection that Qt itself uses; Atom looks up the property and type names needed.
 */
#include "platform/qt/x11_caption.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::qt {
namespace {

// Interns `name`, creating the atom if the server has none yet; gives XCB_ATOM_NONE when no reply
// comes.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void KeepEmptyCaption(QWidget& window) {
  // The id as it stands: asking winId() of a window being destroyed would make a new one.
  const auto id = static_cast<xcb_window_t>(window.internalWinId());
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.isWindow() ||
      !window.windowTitle().isEmpty() || id == 0) {
    return;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  // _NET_WM_NAME is written as zero bytes of UTF8_STRING only when both atoms were found; WM_NAME
  // below uses predefined atoms and needs no lookup.
  if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, nullptr);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      0, nullptr);
  // No reply is awaited, so the queued requests are sent now.
  xcb_flush(connection);
}

}  // namespace platform::qt
