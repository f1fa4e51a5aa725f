// A week through the real window, its real timers and handlers, with a clock that walks seven
// days: each full and half hour and the second after it, the armed second and its neighbours,
// and the last second of every day, where the heap in use is sampled. One schedule holds one
// action, so the week is walked twice: chimes and a daily alarm, then a daily power action that
// the system refuses on some days. Each run ends holding what it was given.
#include <malloc.h>

#include <QAbstractButton>
#include <QTest>

#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_system.h"
#include "schedule/time_text.h"
#include "support/qt_test_main.h"
#include "support/scripted_message_boxes.h"
#include "support/walking_clock.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's count of the heap in use (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace std::chrono_literals;
using testing_support::JuneMoment;
using testing_support::SecondOf;

namespace {

constexpr int kDays = 7;        // 2 to 8 June 2025, Monday to Sunday
constexpr int kFirstDay = 2;    // the walk starts at the last second of 1 June
constexpr int kArmedTicks = 3;  // clock ticks spent in the armed second
constexpr int kEndOfDayMark = 1;

// Bytes of heap in use: glibc's count, or the sanitizer allocator's where one replaces it.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(resident) * 4096;
}

// 0 to 6 for 2 to 8 June: the day of the moment that the clock tick last wrote.
int DayOfTheWeek(const testing_support::WalkingClock& clock) {
  return clock.last().month == 6 ? clock.last().day - kFirstDay : -1;
}

// What the handlers asked for, by day of the week (0 to 6), with the time of day that 编辑框3
// showed at each call. Fixed-size tallies: recording allocates nothing that stays.
struct WeekTally {
  std::array<std::bitset<48>, kDays> chimesStarted{};  // half hours of each day that began a play
  int chimePlays = 0;
  std::array<int, kDays> armedTicks{};  // calls made in the armed second, per day
  std::array<int, kDays> requests{};    // power requests past the permission step, per day
  int outsideTheirSecond = 0;           // any call at a time it does not belong to
  std::array<std::size_t, kDays> heap{};
  std::array<std::size_t, kDays> resident{};
};

class WeekPlayback final : public services::Playback {
 public:
  WeekPlayback(WeekTally& tally, const testing_support::WalkingClock& clock)
      : tally_(tally), clock_(clock) {}
  void watch(platform::Window* window, std::string armed) {
    window_ = window;
    armed_ = std::move(armed);
  }
  void playMp3(int count, const std::vector<std::string>& paths) override {
    const std::string now = window_->text("编辑框3");
    const int day = DayOfTheWeek(clock_);
    if (day < 0 || day >= kDays || paths != std::vector<std::string>{"/tmp/ring.mp3"}) {
      ++tally_.outsideTheirSecond;
      return;
    }
    if (count == 100) {
      if (now == armed_) {
        ++tally_.armedTicks[static_cast<std::size_t>(day)];
      } else {
        ++tally_.outsideTheirSecond;
      }
      return;
    }
    const int slot = HalfHourOf(now);
    if (count != -1 || slot < 0) {
      ++tally_.outsideTheirSecond;
      return;
    }
    ++tally_.chimePlays;
    tally_.chimesStarted[static_cast<std::size_t>(day)].set(static_cast<std::size_t>(slot));
  }
  void stop() override {}

 private:
  // 0 for 00时00分00秒, 1 for 00时30分00秒, ... 47 for 23时30分00秒; -1 for any other text.
  static int HalfHourOf(const std::string& text) {
    for (int slot = 0; slot < 48; ++slot) {
      if (text == schedule::TimeOfDayText(slot / 2, slot % 2 * 30, 0)) return slot;
    }
    return -1;
  }
  WeekTally& tally_;
  const testing_support::WalkingClock& clock_;
  platform::Window* window_ = nullptr;
  std::string armed_;
};

class WeekPower final : public platform::PowerBackend {
 public:
  WeekPower(WeekTally& tally, const testing_support::WalkingClock& clock)
      : tally_(tally), clock_(clock) {}
  void watch(platform::Window* window, std::string armed) {
    window_ = window;
    armed_ = std::move(armed);
  }
  // The service says no on Tuesday, Thursday and Saturday at the permission step, and on
  // Sunday to the request itself: what it answers changes nothing in the program.
  bool prepare(platform::PowerRequest request) override {
    const int day = tally(request, tally_.armedTicks);
    return day % 2 == 0;
  }
  bool request(platform::PowerRequest request, bool force) override {
    const int day = tally(request, tally_.requests);
    if (force) ++tally_.outsideTheirSecond;
    return day != 6;
  }

 private:
  // Counts a call of the armed second by its day; returns the day (-1 outside the week).
  int tally(platform::PowerRequest request, std::array<int, kDays>& perDay) {
    const int day = DayOfTheWeek(clock_);
    if (day < 0 || day >= kDays || request != platform::PowerRequest::PowerOff ||
        window_->text("编辑框3") != armed_) {
      ++tally_.outsideTheirSecond;
      return -1;
    }
    ++perDay[static_cast<std::size_t>(day)];
    return day;
  }

  WeekTally& tally_;
  const testing_support::WalkingClock& clock_;
  platform::Window* window_ = nullptr;
  std::string armed_;
};

QWidget* WidgetOf(platform::Window* window) {
  return dynamic_cast<platform::qt::QtWindow*>(window)->widget();
}

int DaysWithCalls(const std::array<int, kDays>& perDay) {
  int days = 0;
  for (int calls : perDay)
    days += calls > 0 ? 1 : 0;
  return days;
}

}  // namespace

class WeekWalkTest : public QObject {
  Q_OBJECT

  testing_support::WalkingClock clock_;
  testing_support::ScriptedMessageBoxes boxes_;
  WeekTally alarmWeek_;
  WeekTally powerWeek_;
  WeekPlayback player_{alarmWeek_, clock_};
  WeekPower power_{powerWeek_, clock_};
  services::Services services_{
      testing_support::Platform().windows(),    boxes_, clock_, power_, player_,
      testing_support::Platform().controlLook()};

  // Loads MainWindow, loads a ringtone, ticks the chime boxes given and arms the action.
  platform::Window* prepare(const char* radio, std::initializer_list<const char*> chimeBoxes,
                            int armed) {
    platform::Window* window = app::LoadMainWindow(services_);
    window->show();
    window->setText("编辑框1", "/tmp/ring.mp3");
    auto click = [&](const char* name) {
      QTest::mouseClick(WidgetOf(window)->findChild<QAbstractButton*>(QString::fromUtf8(name)),
                        Qt::LeftButton);
    };
    for (const char* box : chimeBoxes)
      click(box);
    click(radio);
    window->setText("编辑框4", std::to_string(armed / 3600));
    window->setText("编辑框5", std::to_string(armed / 60 % 60));
    window->setText("编辑框6", std::to_string(armed % 60));
    click("按钮1");  // the confirmation is answered at once
    return window;
  }

  // The walk starts at the last second of 1 June and ends at the last second of 8 June; each
  // day's last second takes the day's memory sample.
  void layOutTheWeek(int armed, bool chimes) {
    clock_.hold(JuneMoment(kFirstDay - 1, 86399), 1);
    for (int day = kFirstDay; day < kFirstDay + kDays; ++day) {
      for (int second = 0; second < 86400; ++second) {
        if (second == armed) {
          clock_.hold(JuneMoment(day, second), kArmedTicks);
        } else if (std::abs(second - armed) == 1 || (chimes && second % 1800 <= 1)) {
          clock_.hold(JuneMoment(day, second), 1);
        }
      }
      clock_.hold(JuneMoment(day, 86399), 1, kEndOfDayMark);
    }
  }

  void walk() {
    QTRY_VERIFY_WITH_TIMEOUT(clock_.done(), 120000);
    QTest::qWait(30);
  }

  // What the window holds after a week: still armed at the same time, the ringtone, the chime
  // box, the timers; and nothing was said but the arming message.
  void checkHeld(platform::Window* window, const std::string& armed, bool chimes,
                 std::size_t boxesBefore) {
    QCOMPARE(window->caption("按钮1"), std::string("取消"));
    QCOMPARE(window->text("编辑框7"), armed);
    QCOMPARE(window->period("时钟2"), 10);
    QCOMPARE(window->text("编辑框1"), std::string("/tmp/ring.mp3"));
    QCOMPARE(window->ticked("选择框1"), chimes);
    QCOMPARE(window->period("时钟3"), chimes ? 10 : 0);
    QCOMPARE(boxes_.shown.size(), boxesBefore + 1);
  }

  static void close(platform::Window* window) {
    window->requestClose();
    QTest::qWait(1);
  }

 private slots:
  void initTestCase() {
    dynamic_cast<platform::qt::QtWindowSystem&>(testing_support::Platform().windows())
        .setTickGridStep(2ms);
  }

  void chimesAndADailyAlarm() {
    const int armed = SecondOf(7, 5, 0);
    clock_.hold(JuneMoment(kFirstDay - 1, SecondOf(21, 0, 5)), 1);  // while setting up
    const std::size_t boxes = boxes_.shown.size();
    platform::Window* window = prepare("单选框6", {"选择框1"}, armed);
    player_.watch(window, "07时05分00秒");
    clock_.marked = [&](int) {
      // At the clock tick of the day's last second, before the tick writes it.
      const auto day = static_cast<std::size_t>(DayOfTheWeek(clock_));
      alarmWeek_.heap[day] = HeapInUse();
      alarmWeek_.resident[day] = ResidentBytes();
    };
    layOutTheWeek(armed, true);
    walk();
    clock_.marked = nullptr;
    checkHeld(window, "07时05分00秒", true, boxes);
    QVERIFY(window->menuItemVisible("关闭闹钟"));
    close(window);

    int chimeTimes = 0;
    for (int day = 0; day < kDays; ++day) {
      QCOMPARE(alarmWeek_.chimesStarted[static_cast<std::size_t>(day)].count(), std::size_t{48});
      chimeTimes +=
          static_cast<int>(alarmWeek_.chimesStarted[static_cast<std::size_t>(day)].count());
      QCOMPARE(alarmWeek_.armedTicks[static_cast<std::size_t>(day)], kArmedTicks);
    }
    QCOMPARE(chimeTimes, 336);
    QCOMPARE(alarmWeek_.chimePlays, 336);  // one clock tick in each chime second: one play each
    QCOMPARE(DaysWithCalls(alarmWeek_.armedTicks), 7);
    QCOMPARE(alarmWeek_.outsideTheirSecond, 0);

    for (int day = 0; day < kDays; ++day) {
      qInfo("day %d: heap in use %zu bytes, resident %zu KiB", day + 1,
            alarmWeek_.heap[static_cast<std::size_t>(day)],
            alarmWeek_.resident[static_cast<std::size_t>(day)] / 1024);
    }
    // From the second day on nothing accumulates: the handlers keep no state, and whatever Qt
    // caches for the texts it draws is made on the first day.
    constexpr std::size_t kBound = 16 * 1024;
    const std::size_t second = alarmWeek_.heap[1];
    for (int day = 2; day < kDays; ++day) {
      const std::size_t heap = alarmWeek_.heap[static_cast<std::size_t>(day)];
      QVERIFY2(
          heap <= second + kBound && heap + kBound >= second,
          qPrintable(QString("day %1: %2 bytes, day 2: %3").arg(day + 1).arg(heap).arg(second)));
    }
  }

  void aDailyPowerAction() {
    const int armed = SecondOf(22, 15, 30);
    clock_.hold(JuneMoment(kFirstDay - 1, SecondOf(21, 0, 5)), 1);
    const std::size_t boxes = boxes_.shown.size();
    platform::Window* window = prepare("单选框1", {}, armed);
    power_.watch(window, "22时15分30秒");
    layOutTheWeek(armed, false);
    walk();
    checkHeld(window, "22时15分30秒", false, boxes);
    close(window);
    for (int day = 0; day < kDays; ++day) {
      const auto at = static_cast<std::size_t>(day);
      QCOMPARE(powerWeek_.armedTicks[at], kArmedTicks);  // asked on every tick, answer or not
      QCOMPARE(powerWeek_.requests[at], day % 2 == 0 ? kArmedTicks : 0);
    }
    QCOMPARE(DaysWithCalls(powerWeek_.armedTicks), 7);
    QCOMPARE(powerWeek_.outsideTheirSecond, 0);
  }
};

AUTOSHUTDOWN_QT_TEST_MAIN(WeekWalkTest)
#include "week_walk_test.moc"
