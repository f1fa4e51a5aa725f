/*
 * ChoosePlatform turns the three environment texts into either a list for Qt's -platform or a
 * failure line. StartFailureCause folds the messages Qt gave while no platform would start into
 * one line. Both work on texts alone and keep no state.
 */
#include "platform/qt/platform_choice.h"

#include <algorithm>
#include <string_view>

namespace platform::qt {
namespace {

bool Set(const char* value) {
  return value && *value;
}

// Qt says this after the cause of a plugin's failure, which it has already given.
bool RestatesTheCause(std::string_view message) {
  return message.find("even though it was found") != std::string_view::npos;
}

}  // namespace

PlatformChoice ChoosePlatform(const char* requested, const char* display,
                              const char* waylandDisplay) {
  const std::string_view user = Set(requested) ? requested : "";
  if (!user.empty()) {
    // Only a request that can end on X alone is refused here. "xcb:option" counts as X alone, but
    // "xcb;wayland" does not, since Qt may still fall back to Wayland.
    const bool xAlone = user == "xcb" || user.starts_with("xcb:");  // options follow a colon
    if (xAlone && !Set(display)) {
      return {"", "没有可用的显示 (no display: QT_QPA_PLATFORM asks for X, DISPLAY is not set)"};
    }
    return {};
  }
  // With both set, the list is "xcb;wayland", so Qt tries X first and Wayland second.
  if (Set(display)) return {Set(waylandDisplay) ? "xcb;wayland" : "xcb", ""};
  if (Set(waylandDisplay)) return {"wayland", ""};
  return {"", "没有可用的显示 (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)"};
}

std::string StartFailureCause(const std::vector<std::string>& messages, const std::string& fatal) {
  std::vector<std::string> causes;
  for (const std::string& message : messages) {
    // Duplicates are kept once, at their first place.
    if (message.empty() || message == fatal) continue;
    if (std::find(causes.begin(), causes.end(), message) == causes.end()) {
      causes.push_back(message);
    }
  }
  const bool anyCause = std::any_of(causes.begin(), causes.end(),
                                    [](const std::string& m) { return !RestatesTheCause(m); });
  // Restatements are dropped only when a real cause remains. If every message restates, they stand
  // rather than the generic words.
  if (anyCause) std::erase_if(causes, [](const std::string& m) { return RestatesTheCause(m); });
  if (causes.empty()) return fatal;
  std::string line;
  for (const std::string& cause : causes) {
    if (!line.empty()) line += "; ";
    line += cause;
  }
  return line;
}

}  // namespace platform::qt
