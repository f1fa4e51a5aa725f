// The tray handlers' steps, in order, on a window held in plain maps.
#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "app/lifecycle.h"
#include "app/main_window.h"
#include "app/tray.h"
#include "platform/ansi_text.h"
#include "support/fake_clock.h"
#include "support/fake_window.h"
#include "support/recording_audio.h"
#include "support/recording_look.h"
#include "support/recording_power.h"
#include "support/system.h"
#include "support/text.h"

using Log = std::vector<std::string>;
using platform::TrayEvent;
using platform::WindowPosition;

class TrayTest : public QObject {
  Q_OBJECT
 private slots:
  void hideButtonSwapsTheItemsFirst() {
    testing_support::FakeWindow window(app::MainWindowForm());
    window.show();
    window.log.clear();
    app::OnHideButton(window);
    QCOMPARE(window.log, (Log{"item 隐藏 hidden", "item 显示 shown", "hide", "position 2"}));
    QVERIFY(!window.visible());
    QCOMPARE(window.storedPosition(), WindowPosition::Minimised);
  }

  void hideItemHidesFirst() {
    testing_support::FakeWindow window(app::MainWindowForm());
    window.show();
    window.log.clear();
    app::OnHideItem(window);
    QCOMPARE(window.log, (Log{"hide", "position 2", "item 隐藏 hidden", "item 显示 shown"}));
  }

  void showItemRestoresThenShows() {
    testing_support::FakeWindow window(app::MainWindowForm());
    app::OnShowItem(window);
    QCOMPARE(window.log, (Log{"position 0", "show", "item 显示 hidden", "item 隐藏 shown"}));
    QVERIFY(window.visible());
    QCOMPARE(window.position(), WindowPosition::Normal);
  }

  void trayEvents() {
    testing_support::FakeWindow window(app::MainWindowForm());
    app::OnTrayEvent(window, TrayEvent::Click);  // before and after a double-click
    QVERIFY(window.log.empty());
    app::OnTrayEvent(window, TrayEvent::DoubleClick);  // shown at normal size, items untouched
    QCOMPARE(window.log, (Log{"show", "position 0"}));
    window.log.clear();
    app::OnTrayEvent(window, TrayEvent::Context);
    app::OnPictureRightPress(window);
    QCOMPARE(window.log, (Log{"popup a", "popup a"}));
  }

  void minimisingHidesWithoutTouchingTheItems() {
    testing_support::FakeWindow window(app::MainWindowForm());
    window.show();
    window.log.clear();
    app::OnPositionChanged(window);  // a move: nothing
    QVERIFY(window.log.empty());
    window.minimiseFromOutside();
    app::OnPositionChanged(window);
    QCOMPARE(window.log, (Log{"hide"}));
    // A double-click then brings it back restored; "隐藏" would then only swap the items.
    app::OnTrayEvent(window, TrayEvent::DoubleClick);
    QCOMPARE(window.position(), WindowPosition::Normal);
    QVERIFY(window.visible());
  }

  void firstShowFollowsTheStoredPosition() {
    testing_support::FakeWindow window(app::MainWindowForm());
    window.setPosition(WindowPosition::Minimised);  // invisible: only stored
    QCOMPARE(window.position(), WindowPosition::Normal);
    window.show();
    QCOMPARE(window.position(), WindowPosition::Minimised);
  }

  void createdHandlerAddsTheIconThenHidesTheItems() {
    testing_support::FakeWindow window(app::MainWindowForm());
    testing_support::FakeClock clock;
    testing_support::RecordingPower power;
    testing_support::RecordingAudio audio;
    services::PlayerSlot player(audio, testing_support::SystemFiles());
    struct NoBoxes : platform::MessageBoxBackend {
      platform::MessageAnswer show(const platform::MessageBoxRequest&) override {
        return platform::MessageAnswer::Yes;
      }
    } boxes;
    struct NoWindows : platform::WindowSystem {
      platform::Window* load(const platform::WindowForm&, platform::WindowHandlers,
                             platform::Window*) override {
        return nullptr;
      }
      bool run() override { return true; }
      std::size_t windowCount() const override { return 0; }
      platform::Window* find(std::string_view) const override { return nullptr; }
      void destroyNow(platform::Window&) override {}
    } windows;
    testing_support::RecordingLook look;
    services::Services services{windows, boxes, clock, power, player, look};
    app::OnMainWindowCreated(window, services);
    QCOMPARE(window.log,
             (Log{"tray added", "item 关闭闹钟 hidden", "item 显示 hidden", "period 时钟1 10"}));
    QCOMPARE(Q(window.tip()), Q(app::kTrayTip));
    QCOMPARE(look.calls, std::vector<int>{3});  // the look first, scheme 3
    QCOMPARE(window.period("时钟1"), 10);

    window.log.clear();
    app::RequestExit(window, services);  // answered Yes
    app::OnMainWindowClosing(window, services);
    // The clock stops, the icon goes; the closing handler's second removal does nothing.
    QCOMPARE(window.log, (Log{"period 时钟1 0", "tray removed"}));
    QVERIFY(!window.hasTrayIcon());
  }

  void theTipFitsWithoutACut() {
    QVERIFY(Q(app::kTrayTip).startsWith(QString::fromUtf8(" 定时关机程序\r\n")));
    QCOMPARE(Q(platform::CutToAnsiBytes(app::kTrayTip, 62, testing_support::ChineseCodePage())),
             Q(app::kTrayTip));
    QCOMPARE(Q(app::kTrayTip).count(QStringLiteral("\r\n")), 2);  // two credit lines
  }

  // The double is as strict as the real window: a name its form does not have, or a control
  // taken for a menu item and the reverse, ends the process.
  void theWindowDoubleKnowsOnlyItsForm() {
    using Use = std::function<void(testing_support::FakeWindow&)>;
    const std::pair<const char*, Use> uses[] = {
        {"text of an unknown control", [](auto& w) { w.text("编辑框99"); }},
        {"ticking an unknown box", [](auto& w) { w.setTicked("选择框9", true); }},
        {"an unknown timer", [](auto& w) { w.restartTimer("时钟9", 10); }},
        {"an unknown dialog", [](auto& w) { w.openFileDialog("通用对话框2"); }},
        {"an unknown menu item", [](auto& w) { w.setMenuItemVisible("关闭", true); }},
        {"an unknown popup", [](auto& w) { w.popUpMenu("b"); }},
        {"a menu item as a control", [](auto& w) { w.text("隐藏"); }},
        {"a control as a menu item", [](auto& w) { w.menuItemVisible("按钮1"); }},
    };
    for (const auto& [what, use] : uses) {
      const pid_t child = fork();
      QVERIFY(child >= 0);
      if (child == 0) {
        // A plain abort: no core file, no backtrace from the test library's handler, no message.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        signal(SIGABRT, SIG_DFL);
        if (!std::freopen("/dev/null", "w", stderr)) _exit(2);
        testing_support::FakeWindow window(app::MainWindowForm());
        use(window);
        _exit(0);
      }
      int status = 0;
      QCOMPARE(waitpid(child, &status, 0), child);
      QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT, what);
    }
  }
};

QTEST_APPLESS_MAIN(TrayTest)
#include "tray_test.moc"
