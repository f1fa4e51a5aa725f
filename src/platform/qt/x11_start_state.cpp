/*
 * Turns a window's WM_HINTS initial state from iconic to normal, reading and writing the property
 * over Qt's own X connection; every other hint is left as it is.
 */
#include "platform/qt/x11_start_state.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::qt {
namespace {

// WM_HINTS (ICCCM 4.1.2.4): flags, input, initial_state, icon_pixmap, icon_window, icon_x,
// icon_y, icon_mask, window_group.
constexpr std::size_t kHintFields = 9;
constexpr std::size_t kFlags = 0;
constexpr std::size_t kInitialState = 2;
constexpr std::uint32_t kStateHint = 1u << 1;
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

}  // namespace

void ClearIconicStart(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.windowHandle()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields),
      nullptr);
  if (!reply) return;
  std::array<std::uint32_t, kHintFields> hints{};
  // A reply in a format other than 32 bits counts as no fields; value_len counts 32-bit items and
  // is capped at nine, so the copy stays within the array.
  const std::size_t fields =
      reply->format == 32 ? std::min<std::size_t>(reply->value_len, kHintFields) : 0;
  std::memcpy(hints.data(), xcb_get_property_value(reply), fields * sizeof(std::uint32_t));
  std::free(reply);
  // Needs the initial_state field present (three fields or more), the state flag set and the
  // iconic value: for example, flags 0x2 with initial_state 3 becomes initial_state 1.
  if (fields <= kInitialState || !(hints[kFlags] & kStateHint) ||
      hints[kInitialState] != kIconicState) {
    return;
  }
  hints[kInitialState] = kNormalState;
  // Writes back as many fields as were read, so the fields after initial_state keep their values.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                      32, static_cast<std::uint32_t>(fields), hints.data());
  xcb_flush(connection);
}

}  // namespace platform::qt
