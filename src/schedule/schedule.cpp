/*
 * Arms, cancels and fires a timed action using only the controls' state. 按钮1's caption chooses
 * between arming and cancelling, and 编辑框7 holds the armed time, built from three padded boxes.
 * 时钟2's period turns the watch on or off. Each watch tick compares 编辑框3, written by the clock
 * tick, with 编辑框7, then requests each ticked power action or starts the alarm. While armed, the
 * inputs are disabled.
 */
#include "schedule/schedule.h"

#include <array>
#include <string>

#include "schedule/time_text.h"
#include "services/message_box.h"
#include "services/player.h"
#include "services/power.h"
#include "services/timer.h"

namespace schedule {
namespace {

constexpr std::string_view kIdle = "启动";
constexpr std::string_view kArmed = "取消";
constexpr int kWatchPeriod = 10;
// The alarm plays 100 passes, not endlessly like the chimes.
constexpr int kAlarmCount = 100;

// The inputs that are locked while armed, in the order they are locked and unlocked.
constexpr std::array<std::string_view, 10> kInputs = {"编辑框4", "编辑框5", "编辑框6", "单选框1",
                                                      "单选框2", "单选框3", "单选框4", "单选框5",
                                                      "单选框6", "按钮2"};

// The radios of the power actions, by their codes 1 to 5.
constexpr std::array<std::string_view, 5> kPowerRadios = {"单选框1", "单选框2", "单选框3",
                                                          "单选框4", "单选框5"};

void SetInputsDisabled(platform::Controls& mainWindow, bool disabled) {
  for (std::string_view input : kInputs)
    mainWindow.setDisabled(input, disabled);
}

// "【" + the armed time + "】进行【" + the action + "】操作！" between the message's opening words.
std::string AboutTheSchedule(const platform::Controls& mainWindow, std::string_view opening) {
  return Concat(
      {opening, mainWindow.text("编辑框7"), "】进行【", mainWindow.caption("标签4"), "】操作！"});
}

void Arm(platform::Window& mainWindow, services::Services& services) {
  // Padding comes first, so hour, minute and second typed as 7, 5 and 3 become 07时05分03秒, the
  // two-digit form the clock writes.
  PadTimeBox(mainWindow, "编辑框6");
  PadTimeBox(mainWindow, "编辑框5");
  PadTimeBox(mainWindow, "编辑框4");
  // Alarm mode needs a ringtone; without one, the alarm radio is unticked and nothing is armed,
  // although the padding stays.
  if (mainWindow.ticked("单选框6") && mainWindow.text("编辑框1").empty()) {
    services::ShowMessageBox(services.messageBoxes,
                             "您选择了闹钟模式，却没有载入铃声，无法使用闹钟功能！",
                             services::kStyleInformation, "警告：");
    mainWindow.setTicked("单选框6", false);
    return;
  }
  mainWindow.setText("编辑框7",
                     Concat({mainWindow.text("编辑框4"), "时", mainWindow.text("编辑框5"), "分",
                             mainWindow.text("编辑框6"), "秒"}));
  services::ShowMessageBox(services.messageBoxes, AboutTheSchedule(mainWindow, "您设定了在【"),
                           services::kStyleInformation, "提示：");
  // Starting 时钟2 is what arms the watch, and the new caption makes the next click cancel.
  services::SetPeriod(mainWindow, "时钟2", kWatchPeriod);
  mainWindow.setCaption("按钮1", kArmed);
  SetInputsDisabled(mainWindow, true);
}

void Cancel(platform::Window& mainWindow, services::Services& services) {
  const std::string question = Concat(
      {AboutTheSchedule(mainWindow, "您将取消在【"), "\r\n\r\n              是否真的要取消？"});
  // Any answer other than kAnswerNo goes on with the cancel.
  if (services::ShowMessageBox(services.messageBoxes, question, services::kStyleYesNo, "提示：") ==
      services::kAnswerNo) {
    return;
  }
  // In alarm mode the cancel is a full reset, which also hides 关闭闹钟 and stops playback, and shows
  // no confirmation message.
  if (mainWindow.ticked("单选框6")) {
    ScheduleReset(mainWindow, services);
    return;
  }
  services::ShowMessageBox(services.messageBoxes, AboutTheSchedule(mainWindow, "您已经取消了在【"),
                           services::kStyleInformation, "提示：");
  mainWindow.setText("编辑框7", "");
  services::SetPeriod(mainWindow, "时钟2", 0);
  mainWindow.setCaption("按钮1", kIdle);
  SetInputsDisabled(mainWindow, false);
}

}  // namespace

void PadTimeBox(platform::Controls& mainWindow, std::string_view box) {
  const std::string text = mainWindow.text(box);
  // Only a single ASCII digit is padded: "7" becomes "07", while "", "12" and "a" stay as they
  // are.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
    mainWindow.setText(box, Concat({"0", text}));
  }
}

void OnStartButton(platform::Window& mainWindow, services::Services& services) {
  const std::string caption = mainWindow.caption("按钮1");
  if (TextEquals(caption, kIdle)) {
    Arm(mainWindow, services);
  } else if (TextEquals(caption, kArmed)) {
    Cancel(mainWindow, services);
  }
}

void OnActionRadio(platform::Controls& mainWindow, std::string_view radio) {
  mainWindow.setCaption("标签4", mainWindow.caption(radio));
}

void ScheduleReset(platform::Window& mainWindow, services::Services& services) {
  mainWindow.setText("编辑框7", "");
  services::SetPeriod(mainWindow, "时钟2", 0);
  mainWindow.setCaption("按钮1", kIdle);
  SetInputsDisabled(mainWindow, false);
  mainWindow.setMenuItemVisible("关闭闹钟", false);
  services::StopPlayback(services.player);
}

void OnScheduleTick(platform::Window& mainWindow, services::Services& services) {
  // Any difference between the last clock text and the armed text ends the tick.
  if (!TextEquals(mainWindow.text("编辑框3"), mainWindow.text("编辑框7"))) return;
  for (std::size_t i = 0; i < kPowerRadios.size(); ++i) {
    if (mainWindow.ticked(kPowerRadios[i])) {
      // A radio's index plus one is its action code: 单选框1 gives 1 and 单选框5 gives 5.
      services::RequestPowerAction(services.power, static_cast<int>(i) + 1);
    }
  }
  if (mainWindow.ticked("单选框6")) {
    services::PlayMp3(services.player, kAlarmCount, {mainWindow.text("编辑框1")});
    // This makes the menu item that stops the alarm reachable; ScheduleReset hides it again.
    mainWindow.setMenuItemVisible("关闭闹钟", true);
  }
}

}  // namespace schedule
