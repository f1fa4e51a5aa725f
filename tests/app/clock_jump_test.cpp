// The wall clock stepping forward or back (daylight saving, a manual change) while a schedule is
// armed, through the real window, its timers and handlers: the time box shows every reading at
// the tick that made it, a time of day that a step forward skips is not matched that day, one
// that a step back repeats is matched each time the clock shows it. And the timer grid, which
// is locked to the wall clock, keeps its rhythm and locks to the new time at once.
#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_system.h"
#include "schedule/time_text.h"
#include "support/qt_test_main.h"
#include "support/recording_playback.h"
#include "support/scripted_message_boxes.h"
#include "support/walking_clock.h"

using namespace std::chrono_literals;
using testing_support::JuneMoment;
using testing_support::SecondOf;

namespace {

// Power requests by the day of June that the clock tick last read.
class DailyPower final : public platform::PowerBackend {
 public:
  explicit DailyPower(const testing_support::WalkingClock& clock) : clock_(clock) {}
  bool prepare(platform::PowerRequest) override { return true; }
  bool request(platform::PowerRequest, bool) override {
    ++byDay[static_cast<std::size_t>(clock_.last().day)];
    return true;
  }
  std::array<int, 31> byDay{};

 private:
  const testing_support::WalkingClock& clock_;
};

// A moment of the walk: the day of June and the time of day.
struct Step {
  int day;
  int hour, minute, second;
};

QWidget* WidgetOf(platform::Window* window) {
  return dynamic_cast<platform::qt::QtWindow*>(window)->widget();
}

platform::qt::QtWindowSystem& Windows() {
  return dynamic_cast<platform::qt::QtWindowSystem&>(testing_support::Platform().windows());
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class ClockJumpTest : public QObject {
  Q_OBJECT

  testing_support::WalkingClock clock_;
  testing_support::ScriptedMessageBoxes boxes_;
  DailyPower power_{clock_};
  testing_support::RecordingPlayback player_;
  services::Services services_{Windows(), boxes_,  clock_,
                               power_,    player_, testing_support::Platform().controlLook()};

 private slots:
  void anArmedScheduleAcrossAStep_data() {
    QTest::addColumn<std::vector<Step>>("walk");
    QTest::addColumn<int>("firesOnThe1st");
    QTest::addColumn<int>("firesOnThe2nd");
    // Armed at 02:30:00 for 关机, every moment read by one clock tick.
    QTest::newRow("forward over the armed time (summer time begins)")
        << std::vector<Step>{{1, 1, 59, 59}, {1, 3, 0, 0},  {1, 3, 0, 1},
                             {2, 2, 29, 59}, {2, 2, 30, 0}, {2, 2, 30, 1}}
        << 0 << 1;
    QTest::newRow("back over the armed time (summer time ends)")
        << std::vector<Step>{{1, 2, 29, 59}, {1, 2, 30, 0},  {1, 2, 30, 1}, {1, 2, 59, 59},
                             {1, 2, 0, 0},   {1, 2, 29, 59}, {1, 2, 30, 0}, {1, 2, 30, 1}}
        << 2 << 0;
    QTest::newRow("forward onto the armed time")
        << std::vector<Step>{{1, 1, 0, 0}, {1, 2, 30, 0}, {1, 2, 30, 1}} << 1 << 0;
    QTest::newRow("forward past it into the next day")
        << std::vector<Step>{{1, 2, 29, 58}, {2, 3, 0, 0}, {2, 3, 0, 1}} << 0 << 0;
  }
  void anArmedScheduleAcrossAStep() {
    QFETCH(std::vector<Step>, walk);
    QFETCH(int, firesOnThe1st);
    QFETCH(int, firesOnThe2nd);
    Windows().setTickGridStep(2ms);
    power_.byDay = {};
    clock_.hold(JuneMoment(1, SecondOf(1, 0, 0)), 1);  // while setting up
    platform::Window* window = app::LoadMainWindow(services_);
    window->show();
    window->setText("编辑框4", "2");
    window->setText("编辑框5", "30");
    window->setText("编辑框6", "0");
    QTest::mouseClick(WidgetOf(window)->findChild<QAbstractButton*>(QString::fromUtf8("按钮1")),
                      Qt::LeftButton);
    QCOMPARE(window->text("编辑框7"), std::string("02时30分00秒"));

    // Each moment marks its own read; by then the tick before has written the moment before.
    std::vector<std::string> shown;
    std::vector<std::string> expected;
    clock_.marked = [&](int) { shown.push_back(window->text("编辑框3")); };
    for (const Step& step : walk) {
      clock_.hold(JuneMoment(step.day, SecondOf(step.hour, step.minute, step.second)), 1, 1);
      expected.push_back(schedule::TimeOfDayText(step.hour, step.minute, step.second));
    }
    clock_.hold(JuneMoment(28, SecondOf(12, 0, 0)), 1, 1);  // the last moment read shows too
    QTRY_VERIFY_WITH_TIMEOUT(clock_.done(), 10000);
    clock_.marked = nullptr;
    QTest::qWait(30);

    QCOMPARE(shown.size(), expected.size() + 1);
    shown.erase(shown.begin());  // the moment read while setting up
    QCOMPARE(shown, expected);   // every reading, the steps too, shown at the tick that read it
    QCOMPARE(power_.byDay[1], firesOnThe1st);
    QCOMPARE(power_.byDay[2], firesOnThe2nd);
    QCOMPARE(window->caption("按钮1"), std::string("取消"));  // still armed
    window->requestClose();
    QTest::qWait(1);
  }

  void theGridFollowsAStepOfTheWallClock_data() {
    QTest::addColumn<qint64>("stepMs");
    QTest::newRow("an hour forward") << qint64{3'600'000};
    QTest::newRow("an hour back") << qint64{-3'600'000};
    QTest::newRow("a manual change of 37.123 s forward") << qint64{37'123};
    QTest::newRow("a manual change of 0.477 s back") << qint64{-477};
  }
  void theGridFollowsAStepOfTheWallClock() {
    QFETCH(qint64, stepMs);
    using Clock = std::chrono::system_clock;
    platform::qt::QtWindowSystem& windows = Windows();
    constexpr auto kStep = 50ms;  // the program's grid: 20 points a second
    windows.setTickGridStep(kStep);
    Clock::duration offset{};
    windows.setWallClock([&offset] { return Clock::now() + offset; });
    std::vector<std::chrono::steady_clock::time_point> ticks;
    std::vector<Clock::time_point> walls;
    const int id = windows.startTicks(windows.nextTimerRank(), 10, [&] {
      ticks.push_back(std::chrono::steady_clock::now());
      walls.push_back(Clock::now() + offset);
    });
    QTest::qWait(600);
    const std::size_t before = ticks.size();
    offset += std::chrono::milliseconds(stepMs);
    QTest::qWait(600);
    windows.stopTicks(id);
    windows.setWallClock([] { return Clock::now(); });

    // The rhythm: 20 ticks a second on either side of the step; no stall, no spin.
    const std::size_t after = ticks.size() - before;
    QVERIFY2(before >= 6 && before <= 15, qPrintable(QString::number(before)));
    QVERIFY2(after >= 6 && after <= 15, qPrintable(QString::number(after)));
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      QVERIFY(ticks[i] - ticks[i - 1] < 200ms);
    }
    // Locked to the clock as it reads after the step: the ticks come just after each multiple
    // of 50 ms of it (1 ms after, and the time the event loop takes to deliver them).
    std::vector<long long> phases;
    for (std::size_t i = before + 1; i < walls.size(); ++i) {
      const auto sinceEpoch =
          std::chrono::duration_cast<std::chrono::microseconds>(walls[i].time_since_epoch());
      phases.push_back(sinceEpoch.count() % 50'000);
    }
    std::sort(phases.begin(), phases.end());
    const long long median = phases[phases.size() / 2];
    QVERIFY2(median < 15'000, qPrintable(QString("median phase %1 us").arg(median)));
  }
};

AUTOSHUTDOWN_QT_TEST_MAIN(ClockJumpTest)
#include "clock_jump_test.moc"
