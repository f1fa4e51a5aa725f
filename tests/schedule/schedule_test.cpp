// Arming, cancelling, resetting and firing the schedule, the ringtone and the chimes, on a
// window held in plain maps with MainWindow's initial state, with scripted answers and
// recording power and playback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "schedule/chimes.h"
#include "schedule/schedule.h"
#include "support/box_style.h"
#include "support/fake_clock.h"
#include "support/fake_window.h"
#include "support/recording_look.h"
#include "support/recording_playback.h"
#include "support/recording_power.h"
#include "support/scripted_message_boxes.h"

using platform::MessageAnswer;
using platform::PowerRequest;
using testing_support::RecordingPlayback;

namespace {

// The tests drive a FakeWindow directly; this system loads no window, finds none and counts zero.
struct NoWindows final : platform::WindowSystem {
  platform::Window* load(const platform::WindowForm&, platform::WindowHandlers,
                         platform::Window*) override {
    return nullptr;
  }
  bool run() override { return true; }
  std::size_t windowCount() const override { return 0; }
  platform::Window* find(std::string_view) const override { return nullptr; }
  void destroyNow(platform::Window&) override {}
};

// The controls that arming disables and cancelling enables, in the exact order the log is compared
// against.
const char* const kInputs[] = {"编辑框4", "编辑框5", "编辑框6", "单选框1", "单选框2",
                               "单选框3", "单选框4", "单选框5", "单选框6", "按钮2"};

class ScheduleTest : public ::testing::Test {
 protected:
  NoWindows windows_;
  testing_support::ScriptedMessageBoxes boxes_;
  testing_support::FakeClock clock_;
  testing_support::RecordingPower power_;
  RecordingPlayback player_;
  testing_support::RecordingLook look_;
  // Declared after the fakes it is built from, so member initialisation order constructs them
  // first.
  services::Services services_{windows_, boxes_, clock_, power_, player_, look_};
  std::unique_ptr<testing_support::FakeWindow> window_;

  testing_support::FakeWindow& w() { return *window_; }
  // Writes the raw texts; padding them to two digits is left to OnStartButton.
  void setTime(const char* h, const char* m, const char* s) {
    w().setText("编辑框4", h);
    w().setText("编辑框5", m);
    w().setText("编辑框6", s);
  }
  // A grid point: the clock writes the time, then the running watches tick.
  void tick(const std::string& timeOfDay) {
    w().setText("编辑框3", timeOfDay);
    if (w().period("时钟2") > 0) schedule::OnScheduleTick(w(), services_);
    if (w().period("时钟3") > 0) schedule::OnChimeTick(w(), services_);
  }
  // Exactly one radio ends up ticked before the handler runs, as after a click.
  void choose(const char* radio) {
    for (const char* r : {"单选框1", "单选框2", "单选框3", "单选框4", "单选框5", "单选框6"}) {
      w().setTicked(r, std::string_view(r) == radio);
    }
    schedule::OnActionRadio(w(), radio);
  }
  // Keeps only the log lines that start with "enable" or "disable", in their logged order.
  std::vector<std::string> enablingLog() {
    std::vector<std::string> lines;
    for (const std::string& line : w().log) {
      if (line.starts_with("enable") || line.starts_with("disable")) lines.push_back(line);
    }
    return lines;
  }
  bool armed() { return w().caption("按钮1") == "取消"; }
  // Only Request steps with the given request are counted, so the preparation step before each one
  // is not.
  int powerRequests(PowerRequest request) {
    int n = 0;
    for (const auto& call : power_.calls) {
      n += call.step == testing_support::RecordingPower::Step::Request && call.request == request;
    }
    return n;
  }

  // A fresh window with nothing shown, requested or played yet.
  void init() {
    // The fakes and the window are rebuilt for every loop row; clock_ and look_ are not reset.
    window_ = std::make_unique<testing_support::FakeWindow>(app::MainWindowForm());
    boxes_ = {};
    power_ = {};
    player_ = {};
  }
  void SetUp() override { init(); }
};

TEST_F(ScheduleTest, ArmingPadsTheBoxes) {
  struct Row {
    const char* hour;
    const char* minute;
    const char* second;
    std::vector<std::string> padded;
    std::string armedText;
  };
  const Row rows[] = {
      {"7", "5", "0", {"07", "05", "00"}, "07时05分00秒"},
      {"00", "15", "9", {"00", "15", "09"}, "00时15分09秒"},
      {"23", "59", "59", {"23", "59", "59"}, "23时59分59秒"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.armedText);
    // Each row starts from a fresh window, because arming disables the inputs and changes 按钮1.
    init();
    setTime(row.hour, row.minute, row.second);
    choose("单选框2");
    schedule::OnStartButton(w(), services_);
    EXPECT_EQ(
        (std::vector<std::string>{w().text("编辑框4"), w().text("编辑框5"), w().text("编辑框6")}),
        row.padded);
    EXPECT_EQ(w().text("编辑框7"), row.armedText);
    // Arming shows exactly one message, the information that names the armed time and the action.
    ASSERT_EQ(boxes_.shown.size(), std::size_t{1});
    const auto& message = boxes_.shown[0].request;
    EXPECT_EQ(message.text, "您设定了在【" + row.armedText + "】进行【重启】操作！");
    EXPECT_EQ(message.caption, "提示：");
    EXPECT_TRUE(testing_support::StyleOf(message) == testing_support::kInformation);
    EXPECT_TRUE(armed());
    EXPECT_EQ(w().period("时钟2"), 10);
    std::vector<std::string> locked;
    for (const char* input : kInputs)
      locked.push_back(std::string("disable ") + input);
    EXPECT_EQ(enablingLog(), locked);  // in this order
  }
}

TEST_F(ScheduleTest, TheWatchStartsOnlyAfterTheMessageIsClosed) {
  setTime("7", "5", "0");
  int periodWhileOpen = -1;
  boxes_.whileOpen = [&](const platform::MessageBoxRequest&) {
    periodWhileOpen = w().period("时钟2");
  };
  schedule::OnStartButton(w(), services_);
  // whileOpen runs while the box is open, so a period of 0 there and 10 afterwards shows the watch
  // starts only once the box closes.
  EXPECT_EQ(periodWhileOpen, 0);
  EXPECT_EQ(w().period("时钟2"), 10);
}

TEST_F(ScheduleTest, TheAlarmWithoutARingtoneWarns) {
  // 编辑框1 is left empty, so no ringtone is loaded; the radio gets unticked, yet the padding already
  // applied and 标签4 stay.
  setTime("7", "5", "0");
  choose("单选框6");
  schedule::OnStartButton(w(), services_);
  ASSERT_EQ(boxes_.shown.size(), std::size_t{1});
  EXPECT_EQ(boxes_.shown[0].request.text, "您选择了闹钟模式，却没有载入铃声，无法使用闹钟功能！");
  EXPECT_EQ(boxes_.shown[0].request.caption, "警告：");
  EXPECT_TRUE(testing_support::StyleOf(boxes_.shown[0].request) == testing_support::kInformation);
  EXPECT_FALSE(w().ticked("单选框6"));
  EXPECT_FALSE(armed());
  EXPECT_EQ(w().text("编辑框6"), "00");  // the padding stays
  EXPECT_EQ(w().caption("标签4"), "闹钟");
  // Armed again now: the message names 闹钟, and at the time nothing happens (no radio ticked).
  schedule::OnStartButton(w(), services_);
  EXPECT_TRUE(armed());
  EXPECT_EQ(boxes_.shown.back().request.text, "您设定了在【07时05分00秒】进行【闹钟】操作！");
  // The armed time arrives, but with no radio ticked neither power nor playback is asked for.
  tick("07时05分00秒");
  EXPECT_TRUE(power_.calls.empty());
  EXPECT_TRUE(player_.calls.empty());
}

TEST_F(ScheduleTest, CancelAnsweredNoChangesNothing) {
  setTime("7", "5", "0");
  // No radio was chosen, so the window's initial action, 关机, is armed.
  schedule::OnStartButton(w(), services_);
  boxes_.answers = {MessageAnswer::No};
  schedule::OnStartButton(w(), services_);
  const auto& question = boxes_.shown.back().request;
  EXPECT_EQ(question.text,
            "您将取消在【07时05分00秒】进行【关机】操作！\r\n\r\n              是否真的要取消？");
  EXPECT_TRUE(testing_support::StyleOf(question) == testing_support::kYesNoQuestion);
  // After No, the schedule stays armed, its watch keeps running and the inputs stay disabled.
  EXPECT_TRUE(armed());
  EXPECT_EQ(w().period("时钟2"), 10);
  EXPECT_TRUE(w().disabled("编辑框4"));
}

TEST_F(ScheduleTest, CancelAnsweredYesForAPowerAction) {
  setTime("7", "5", "0");
  choose("单选框4");
  schedule::OnStartButton(w(), services_);
  w().log.clear();
  boxes_.answers = {MessageAnswer::Yes};
  schedule::OnStartButton(w(), services_);
  // Three messages: the arming information, the cancel question and the cancelled information.
  ASSERT_EQ(boxes_.shown.size(), std::size_t{3});
  EXPECT_EQ(boxes_.shown[2].request.text, "您已经取消了在【07时05分00秒】进行【休眠】操作！");
  EXPECT_TRUE(testing_support::StyleOf(boxes_.shown[2].request) == testing_support::kInformation);
  EXPECT_FALSE(armed());
  EXPECT_EQ(w().text("编辑框7"), std::string());
  EXPECT_EQ(w().period("时钟2"), 0);
  std::vector<std::string> unlocked;
  for (const char* input : kInputs)
    unlocked.push_back(std::string("enable ") + input);
  // Cancelling enables the same controls in the same order as arming disabled them.
  EXPECT_TRUE(enablingLog() == unlocked);
  EXPECT_TRUE(player_.calls.empty());  // no ScheduleReset for a power action
}

TEST_F(ScheduleTest, CancelAnsweredYesForTheAlarmResets) {
  w().setText("编辑框1", "/tmp/ring.mp3");
  setTime("7", "5", "0");
  choose("单选框6");
  schedule::OnStartButton(w(), services_);
  w().setMenuItemVisible("关闭闹钟", true);
  boxes_.answers = {MessageAnswer::Yes};
  schedule::OnStartButton(w(), services_);
  // Cancelling the alarm goes through the reset: no third message, the menu item is hidden and
  // playback stops once.
  ASSERT_EQ(boxes_.shown.size(), std::size_t{2});  // no third message
  EXPECT_FALSE(armed());
  EXPECT_FALSE(w().menuItemVisible("关闭闹钟"));
  EXPECT_EQ(player_.stops(), 1);
}

TEST_F(ScheduleTest, ScheduleResetFromEachState) {
  for (const bool armedFirst : {false, true}) {
    init();
    setTime("7", "5", "0");
    choose("单选框2");
    if (armedFirst) schedule::OnStartButton(w(), services_);
    w().setMenuItemVisible("关闭闹钟", true);
    w().log.clear();
    // Reset works the same whether or not the schedule was armed.
    schedule::ScheduleReset(w(), services_);
    EXPECT_FALSE(armed());
    EXPECT_EQ(w().text("编辑框7"), std::string());
    EXPECT_EQ(w().period("时钟2"), 0);
    EXPECT_FALSE(w().menuItemVisible("关闭闹钟"));
    EXPECT_EQ(player_.stops(), 1);
    EXPECT_TRUE(w().ticked("单选框2"));  // the action and the chimes are left alone
    // Hiding the menu item is the last thing the reset logs.
    EXPECT_EQ(w().log.back(), "item 关闭闹钟 hidden");
  }
}

TEST_F(ScheduleTest, RadiosNameTheAction) {
  const char* names[] = {"关机", "重启", "注销", "休眠", "冬眠", "闹钟"};
  for (int i = 0; i < 6; ++i) {
    // Radios are numbered from 1, so index i names radio i + 1.
    const std::string radio = "单选框" + std::to_string(i + 1);
    schedule::OnActionRadio(w(), radio);
    EXPECT_EQ(w().caption("标签4"), names[i]);
  }
}

TEST_F(ScheduleTest, FiringRepeatsOnEveryTickOfTheSecondOnly) {
  const struct {
    const char* radio;
    PowerRequest request;
  } actions[] = {{"单选框1", PowerRequest::PowerOff},
                 {"单选框2", PowerRequest::Reboot},
                 {"单选框3", PowerRequest::LogOff},
                 {"单选框4", PowerRequest::Suspend},
                 {"单选框5", PowerRequest::Hibernate}};
  for (const auto& action : actions) {
    init();
    setTime("7", "5", "0");
    choose(action.radio);
    schedule::OnStartButton(w(), services_);
    // Only ticks whose text equals the armed time fire; 07时04分59秒 and 07时05分01秒 do not.
    tick("07时04分59秒");
    for (int i = 0; i < 20; ++i)
      tick("07时05分00秒");
    tick("07时05分01秒");
    EXPECT_EQ(powerRequests(action.request), 20);
    EXPECT_EQ(power_.calls.size(), std::size_t{40});  // each one prepared, then requested
    EXPECT_TRUE(armed());                             // firing does not disarm
    tick("07时05分00秒");                             // the next day
    EXPECT_EQ(powerRequests(action.request), 21);
  }
}

TEST_F(ScheduleTest, TheAlarmRingsAndOffersItsSwitchOffDaily) {
  w().setText("编辑框1", "/tmp/ring.mp3");
  setTime("6", "31", "7");
  choose("单选框6");
  schedule::OnStartButton(w(), services_);
  // One second early, nothing plays.
  tick("06时31分06秒");
  EXPECT_TRUE(player_.calls.empty());
  tick("06时31分07秒");
  // The alarm plays the loaded file with a count of 100 and shows the menu item that switches it
  // off.
  EXPECT_EQ(player_.calls, (std::vector<RecordingPlayback::Call>{{100, {"/tmp/ring.mp3"}}}));
  EXPECT_TRUE(w().menuItemVisible("关闭闹钟"));
  // A later second fires nothing more.
  tick("06时31分08秒");
  w().setMenuItemVisible("关闭闹钟", false);
  // After the user hid the item, the same time again plays a second time and shows the item again.
  tick("06时31分07秒");  // the next day, again
  EXPECT_EQ(player_.plays(100), 2);
  EXPECT_TRUE(w().menuItemVisible("关闭闹钟"));
  schedule::ScheduleReset(w(), services_);  // "关闭闹钟"
  EXPECT_FALSE(w().menuItemVisible("关闭闹钟"));
  EXPECT_FALSE(armed());
  EXPECT_EQ(player_.stops(), 1);
}

TEST_F(ScheduleTest, FiringDuringTheCancelQuestion) {
  setTime("7", "5", "0");
  choose("单选框2");
  schedule::OnStartButton(w(), services_);
  boxes_.answers = {MessageAnswer::Yes};
  // Only the yes/no question ticks, so the armed time is reached while the cancel question is
  // open.
  boxes_.whileOpen = [&](const platform::MessageBoxRequest& request) {
    if (testing_support::StyleOf(request) == testing_support::kYesNoQuestion)
      tick("07时05分00秒");  // the time comes while the user reads
  };
  schedule::OnStartButton(w(), services_);
  // The reboot is requested during the question, and the Yes answer afterwards still disarms.
  EXPECT_EQ(powerRequests(PowerRequest::Reboot), 1);
  EXPECT_FALSE(armed());  // Yes still cancels
}

TEST_F(ScheduleTest, LoadingTheRingtone) {
  // Each scripted choice is one dialog result; nullopt stands for a cancelled dialog, which leaves
  // 编辑框1 as it was.
  w().dialogChoices = {std::nullopt};  // cancelled before anything was ever chosen
  schedule::OnLoadButton(w());
  EXPECT_EQ(w().text("编辑框1"), std::string());
  w().dialogChoices = {std::string("/home/用户/铃声 1.mp3")};
  schedule::OnLoadButton(w());
  EXPECT_EQ(w().text("编辑框1"), "/home/用户/铃声 1.mp3");
  w().dialogChoices = {std::nullopt};  // a cancel keeps what was loaded
  schedule::OnLoadButton(w());
  EXPECT_EQ(w().text("编辑框1"), "/home/用户/铃声 1.mp3");
}

TEST_F(ScheduleTest, ChimeBoxes) {
  for (const char* box : {"选择框1", "选择框2"}) {
    init();
    w().setTicked(box, true);  // the click ticked it
    // Ticking a box without a loaded file warns, unticks the box and leaves 时钟3 stopped.
    schedule::OnChimeBox(w(), services_, box);
    ASSERT_EQ(boxes_.shown.size(), std::size_t{1});
    EXPECT_EQ(boxes_.shown[0].request.text,
              std::string_view(box) == "选择框1"
                  ? std::string("你还未载入音频文件，无法使用整点报时功能")
                  : std::string("你还未载入音频文件，无法使用半点报时功能"));
    EXPECT_EQ(boxes_.shown[0].request.caption, "提示：");
    EXPECT_FALSE(w().ticked(box));
    EXPECT_EQ(w().period("时钟3"), 0);

    w().setText("编辑框1", "/tmp/ring.mp3");
    w().setTicked(box, true);
    schedule::OnChimeBox(w(), services_, box);
    // With a file loaded, ticking starts 时钟3 with a period of 10.
    EXPECT_EQ(w().period("时钟3"), 10);
    w().setTicked(box, false);  // unticking stops nothing
    schedule::OnChimeBox(w(), services_, box);
    EXPECT_EQ(w().period("时钟3"), 10);
  }
}

TEST_F(ScheduleTest, ChimesSoundAtEveryFullAndHalfHourWhicheverBox) {
  w().setText("编辑框1", "/tmp/ring.mp3");
  w().setTicked("选择框1", true);  // only the full-hour box
  // Once 时钟3 runs, it keeps running after the box is unticked.
  schedule::OnChimeBox(w(), services_, "选择框1");
  w().setTicked("选择框1", false);  // and then unticked again
  for (const char* time : {"09时00分00秒", "09时30分00秒", "23时30分00秒", "00时00分00秒"}) {
    player_.calls.clear();
    w().setText("编辑框3", time);
    schedule::OnChimeTick(w(), services_);
    // Every full and half hour plays the file once with a count of -1, whichever box was ticked.
    EXPECT_EQ(player_.calls, (std::vector<RecordingPlayback::Call>{{-1, {"/tmp/ring.mp3"}}}));
  }
  player_.calls.clear();
  // No chime sounds for a second past the hour, a quarter hour, 24时 or an unpadded hour.
  for (const char* time : {"09时00分01秒", "09时15分00秒", "24时00分00秒", "9时00分00秒"}) {
    w().setText("编辑框3", time);
    schedule::OnChimeTick(w(), services_);
  }
  EXPECT_TRUE(player_.calls.empty());
  // The chime tables run from 00时00分00秒 at the front to 23时30分00秒 at the back.
  EXPECT_EQ(std::string(schedule::FullHourChimes().front()), "00时00分00秒");
  EXPECT_EQ(std::string(schedule::HalfHourChimes().back()), "23时30分00秒");
}

TEST_F(ScheduleTest, CloseStopsAChimeAndDisarmsAPowerSchedule) {
  w().setText("编辑框1", "/tmp/ring.mp3");
  w().setTicked("选择框2", true);
  schedule::OnChimeBox(w(), services_, "选择框2");
  setTime("8", "0", "0");
  choose("单选框1");
  schedule::OnStartButton(w(), services_);
  // In one second the watch requests the power-off and the chime plays.
  tick("08时00分00秒");  // the power request and the chime in one second
  EXPECT_EQ(powerRequests(PowerRequest::PowerOff), 1);
  EXPECT_EQ(player_.plays(-1), 1);
  const std::size_t questions = boxes_.shown.size();
  schedule::ScheduleReset(w(), services_);    // 按钮3 "关闭"
  // The reset asks no question, stops playback once and disarms.
  ASSERT_EQ(boxes_.shown.size(), questions);  // without a question
  EXPECT_EQ(player_.stops(), 1);
  EXPECT_FALSE(armed());
}

TEST_F(ScheduleTest, AlarmAndChimeInOneSecondRestartEachOther) {
  w().setText("编辑框1", "/tmp/ring.mp3");
  w().setTicked("选择框1", true);
  schedule::OnChimeBox(w(), services_, "选择框1");
  setTime("12", "0", "0");
  choose("单选框6");
  schedule::OnStartButton(w(), services_);
  // On each of the three ticks the alarm plays first and the chime second, six plays in all.
  for (int i = 0; i < 3; ++i)
    tick("12时00分00秒");
  // Alarm, then chime, on every tick: the chime, started last, plays on.
  EXPECT_EQ(player_.calls.size(), std::size_t{6});
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(player_.calls[i].count, i % 2 ? -1 : 100);
}

}  // namespace
