// Acts on a box, dialog or popup menu as soon as it is open. The call under test blocks in the
// window's own loop; this asks from that loop every few milliseconds instead of after a fixed
// delay. A window that never opens fails the test: at the limit (the open modal window or popup
// is closed then, so that the blocked call returns) or, at the latest, when the wait goes out of
// scope.
//
//   WhenOpen<QMessageBox> answer([](QMessageBox* box) { box->buttons().front()->click(); });
//   services::ShowMessageBox(...);
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <type_traits>

namespace testing_support {

// The open window of that kind: a popup menu (QMenu), or the active modal window (a box or a
// dialog); nullptr while there is none or it is not on the screen yet.
template <typename Kind>
Kind* OpenWindow() {
  QWidget* active = std::is_base_of_v<QMenu, Kind> ? QApplication::activePopupWidget()
                                                   : QApplication::activeModalWidget();
  auto* open = qobject_cast<Kind*>(active);
  return open && open->isVisible() ? open : nullptr;
}

template <typename Kind>
class [[nodiscard]] WhenOpen {
 public:
  static constexpr std::chrono::milliseconds kAsked{5};
  static constexpr std::chrono::seconds kLimit{10};

  explicit WhenOpen(std::function<void(Kind*)> act) : act_(std::move(act)) {
    deadline_ = std::chrono::steady_clock::now() + kLimit;
    QObject::connect(&poll_, &QTimer::timeout, [this] { ask(); });
    poll_.start(kAsked);
  }
  ~WhenOpen() {
    if (!opened_ && !QTest::currentTestFailed()) {
      QTest::qFail("the window never opened", __FILE__, __LINE__);
    }
  }
  WhenOpen(const WhenOpen&) = delete;
  WhenOpen& operator=(const WhenOpen&) = delete;

  bool opened() const { return opened_; }

 private:
  void ask() {
    if (Kind* open = OpenWindow<Kind>()) {
      poll_.stop();
      opened_ = true;
      act_(open);
      return;
    }
    if (std::chrono::steady_clock::now() < deadline_) return;
    poll_.stop();
    QTest::qFail("the window did not open in time", __FILE__, __LINE__);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  }

  std::function<void(Kind*)> act_;
  QTimer poll_;
  std::chrono::steady_clock::time_point deadline_;
  bool opened_ = false;
};

}  // namespace testing_support
