/*
 * Builds, once each, the 24 full-hour and 24 half-hour time-of-day texts, and handles the ringtone
 * controls. The load button puts a file name into 编辑框1, a ticked chime box starts 时钟3, and each
 * 时钟3 tick compares 编辑框3 with both tables and plays the ringtone.
 */
#include "schedule/chimes.h"

#include "schedule/time_text.h"
#include "services/message_box.h"
#include "services/player.h"
#include "services/timer.h"

namespace schedule {
namespace {

constexpr int kChimePeriod = 10;
// A negative count, which the player turns into endless passes.
constexpr int kEndless = -1;

std::array<std::string, 24> ChimesAt(int minute) {
  std::array<std::string, 24> texts;
  for (int hour = 0; hour < 24; ++hour)
    texts[static_cast<std::size_t>(hour)] = TimeOfDayText(hour, minute, 0);
  return texts;
}

// Whether the time of day equals a text of the table; the first equal one stops the search.
bool Among(const std::string& timeOfDay, const std::array<std::string, 24>& table) {
  for (const std::string& text : table) {
    if (TextEquals(timeOfDay, text)) return true;
  }
  return false;
}

}  // namespace

const std::array<std::string, 24>& FullHourChimes() {
  // Built on the first call and kept afterwards.
  static const std::array<std::string, 24> texts = ChimesAt(0);
  return texts;
}

const std::array<std::string, 24>& HalfHourChimes() {
  static const std::array<std::string, 24> texts = ChimesAt(30);
  return texts;
}

void OnLoadButton(platform::Window& mainWindow) {
  mainWindow.openFileDialog("通用对话框1");
  mainWindow.setText("编辑框1", mainWindow.fileName("通用对话框1"));
}

void OnChimeBox(platform::Window& mainWindow, services::Services& services, std::string_view box) {
  if (!mainWindow.ticked(box)) return;  // unticked: the chimes go on
  if (!mainWindow.text("编辑框1").empty()) {
    // Both boxes set the same timer, so unticking either one later leaves 时钟3 running.
    services::SetPeriod(mainWindow, "时钟3", kChimePeriod);
    return;
  }
  const char* message = box == "选择框1" ? "你还未载入音频文件，无法使用整点报时功能"
                                         : "你还未载入音频文件，无法使用半点报时功能";
  services::ShowMessageBox(services.messageBoxes, message, services::kStyleInformation, "提示：");
  mainWindow.setTicked(box, false);
}

void OnChimeTick(platform::Window& mainWindow, services::Services& services) {
  const std::string now = mainWindow.text("编辑框3");
  if (Among(now, FullHourChimes())) {
    services::PlayMp3(services.player, kEndless, {mainWindow.text("编辑框1")});
  }
  // A separate check from the full-hour one, but no text can match both tables, because their
  // minutes differ.
  if (Among(now, HalfHourChimes())) {
    services::PlayMp3(services.player, kEndless, {mainWindow.text("编辑框1")});
  }
}

}  // namespace schedule
