// Which of Qt's platforms the program starts on, chosen before Qt starts, and the one line that
// says why none could start. Plain C++: the environment and Qt's messages come in as texts.
#pragma once

#include <string>
#include <vector>

namespace platform::qt {

struct PlatformChoice {
  // For Qt's -platform: names separated by ';', tried in order. Empty: the user's own
  // QT_QPA_PLATFORM stands, or nothing can start.
  std::string platforms;
  // Why nothing can start, for the one line on stderr; empty when something may.
  std::string failure;
};

// `requested` is QT_QPA_PLATFORM, `display` DISPLAY, `waylandDisplay` WAYLAND_DISPLAY; null and
// empty both mean unset. X comes first wherever it is there: a Wayland client may neither place
// its window nor see it minimised, and the main window relies on both.
PlatformChoice ChoosePlatform(const char* requested, const char* display,
                              const char* waylandDisplay);

// The causes Qt gave while no platform would start, in one line: the messages of the attempts,
// in order, without Qt's generic closing words (`fatal`), which stand only when nothing else
// was said.
std::string StartFailureCause(const std::vector<std::string>& messages, const std::string& fatal);

}  // namespace platform::qt
