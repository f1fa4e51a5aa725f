// The tray handlers' steps, in order, on a window held in plain maps.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

using Log = std::vector<std::string>;
using platform::TrayEvent;
using platform::WindowPosition;

namespace {

// A plain abort in a death test's child: no core file.
void NoCoreFile() {
#ifndef _WIN32
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
#endif
}

}  // namespace

TEST(Tray, HideButtonSwapsTheItemsFirst) {
  testing_support::FakeWindow window(app::MainWindowForm());
  window.show();
  window.log.clear();
  app::OnHideButton(window);
  EXPECT_EQ(window.log, (Log{"item 隐藏 hidden", "item 显示 shown", "hide", "position 2"}));
  EXPECT_FALSE(window.visible());
  EXPECT_EQ(window.storedPosition(), WindowPosition::Minimised);
}

TEST(Tray, HideItemHidesFirst) {
  testing_support::FakeWindow window(app::MainWindowForm());
  window.show();
  window.log.clear();
  app::OnHideItem(window);
  EXPECT_EQ(window.log, (Log{"hide", "position 2", "item 隐藏 hidden", "item 显示 shown"}));
}

TEST(Tray, ShowItemRestoresThenShows) {
  testing_support::FakeWindow window(app::MainWindowForm());
  app::OnShowItem(window);
  EXPECT_EQ(window.log, (Log{"position 0", "show", "item 显示 hidden", "item 隐藏 shown"}));
  EXPECT_TRUE(window.visible());
  EXPECT_EQ(window.position(), WindowPosition::Normal);
}

TEST(Tray, TrayEvents) {
  testing_support::FakeWindow window(app::MainWindowForm());
  app::OnTrayEvent(window, TrayEvent::Click);  // before and after a double-click
  EXPECT_TRUE(window.log.empty());
  app::OnTrayEvent(window, TrayEvent::DoubleClick);  // shown at normal size, items untouched
  EXPECT_EQ(window.log, (Log{"show", "position 0"}));
  window.log.clear();
  app::OnTrayEvent(window, TrayEvent::Context);
  app::OnPictureRightPress(window);
  EXPECT_EQ(window.log, (Log{"popup a", "popup a"}));
}

TEST(Tray, MinimisingHidesWithoutTouchingTheItems) {
  testing_support::FakeWindow window(app::MainWindowForm());
  window.show();
  window.log.clear();
  app::OnPositionChanged(window);  // a move: nothing
  EXPECT_TRUE(window.log.empty());
  window.minimiseFromOutside();
  app::OnPositionChanged(window);
  EXPECT_EQ(window.log, (Log{"hide"}));
  // A double-click then brings it back restored; "隐藏" would then only swap the items.
  app::OnTrayEvent(window, TrayEvent::DoubleClick);
  EXPECT_EQ(window.position(), WindowPosition::Normal);
  EXPECT_TRUE(window.visible());
}

TEST(Tray, FirstShowFollowsTheStoredPosition) {
  testing_support::FakeWindow window(app::MainWindowForm());
  window.setPosition(WindowPosition::Minimised);  // invisible: only stored
  EXPECT_EQ(window.position(), WindowPosition::Normal);
  window.show();
  EXPECT_EQ(window.position(), WindowPosition::Minimised);
}

TEST(Tray, CreatedHandlerAddsTheIconThenHidesTheItems) {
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
  EXPECT_EQ(window.log,
            (Log{"tray added", "item 关闭闹钟 hidden", "item 显示 hidden", "period 时钟1 10"}));
  EXPECT_EQ(window.tip(), app::kTrayTip);
  EXPECT_EQ(look.calls, std::vector<int>{3});  // the look first, scheme 3
  EXPECT_EQ(window.period("时钟1"), 10);

  window.log.clear();
  app::RequestExit(window, services);  // answered Yes
  app::OnMainWindowClosing(window, services);
  // The clock stops, the icon goes; the closing handler's second removal does nothing.
  EXPECT_EQ(window.log, (Log{"period 时钟1 0", "tray removed"}));
  EXPECT_FALSE(window.hasTrayIcon());
}

TEST(Tray, TheTipFitsWithoutACut) {
  EXPECT_TRUE(app::kTrayTip.starts_with(" 定时关机程序\r\n"));
  EXPECT_EQ(platform::CutToAnsiBytes(app::kTrayTip, 62, testing_support::ChineseCodePage()),
            app::kTrayTip);
  int lineBreaks = 0;
  for (std::size_t at = app::kTrayTip.find("\r\n"); at != std::string_view::npos;
       at = app::kTrayTip.find("\r\n", at + 2)) {
    ++lineBreaks;
  }
  EXPECT_EQ(lineBreaks, 2);  // two credit lines
}

// The double is as strict as the real window: a name its form does not have, or a control
// taken for a menu item and the reverse, ends the process.
TEST(Tray, TheWindowDoubleKnowsOnlyItsForm) {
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
  // A child process of its own for each use, started afresh (threads may run in this one).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& [what, use] : uses) {
    SCOPED_TRACE(what);
    EXPECT_DEATH(
        {
          NoCoreFile();
          testing_support::FakeWindow window(app::MainWindowForm());
          use(window);
        },
        "FakeWindow: no ");
  }
}
