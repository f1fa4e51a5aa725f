#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "platform/linux/font_pages.h"
#include "platform/qt/qt_window.h"

namespace platform::qt {
namespace {

std::unique_ptr<QtWindow> Take(std::vector<std::unique_ptr<QtWindow>>& from, QtWindow* window) {
  auto found = std::find_if(from.begin(), from.end(),
                            [window](const auto& held) { return held.get() == window; });
  if (found == from.end()) return nullptr;
  std::unique_ptr<QtWindow> taken = std::move(*found);
  from.erase(found);
  return taken;
}

}  // namespace

QtWindowSystem::QtWindowSystem() : gridStep_(GridTicks::kStep) {
  qApp->installEventFilter(this);
  gridTimer_.setSingleShot(true);
  gridTimer_.setTimerType(Qt::PreciseTimer);
  connect(&gridTimer_, &QTimer::timeout, this, &QtWindowSystem::onGridPoint);
}

QtWindowSystem::~QtWindowSystem() {
  qApp->removeEventFilter(this);
  // A window's widget is deleted with it, or with its owner's if that goes first: windows hold
  // their widgets through guarded pointers, so the order does not matter.
  released_.clear();
  destroyed_.clear();
  live_.clear();
}

Window* QtWindowSystem::load(const WindowForm& form, WindowHandlers handlers, Window* owner) {
  auto* ownerWindow = dynamic_cast<QtWindow*>(owner);
  live_.push_back(std::make_unique<QtWindow>(*this, form, std::move(handlers), ownerWindow));
  QtWindow* window = live_.back().get();
  window->deliverLoadEvents();
  return window->destroyed() ? nullptr : window;
}

bool QtWindowSystem::run() {
  if (live_.empty() || sessionEnded_) return !sessionEnded_;
  running_ = true;
  QApplication::exec();
  running_ = false;
  return !sessionEnded_;
}

Window* QtWindowSystem::find(std::string_view formName) const {
  for (const auto& held : live_) {
    if (held->form().name == formName) return held.get();
  }
  return nullptr;
}

void QtWindowSystem::destroyNow(Window& window) {
  if (auto* made = dynamic_cast<QtWindow*>(&window)) made->destroyNow();
}

void QtWindowSystem::endSession() {
  sessionEnded_ = true;
  if (running_) QCoreApplication::exit(0);
}

std::vector<QtWindow*> QtWindowSystem::ownedBy(const QtWindow* owner) const {
  std::vector<QtWindow*> owned;
  for (const auto& held : live_) {
    if (held->owner() == owner) owned.push_back(held.get());
  }
  return owned;
}

void QtWindowSystem::windowDestroyed(QtWindow* window) {
  if (auto taken = Take(live_, window)) destroyed_.push_back(std::move(taken));
  if (live_.empty() && running_) QCoreApplication::exit(0);
}

void QtWindowSystem::release(QtWindow* window) {
  auto taken = Take(destroyed_, window);
  if (!taken) return;
  released_.push_back(std::move(taken));
  QTimer::singleShot(0, this, [this] { released_.clear(); });
}

int QtWindowSystem::startTicks(int rank, int milliseconds, std::function<void()> tick) {
  const int id = ticks_.start(rank, milliseconds, std::move(tick));
  armGrid();
  return id;
}

void QtWindowSystem::stopTicks(int id) {
  ticks_.stop(id);
  armGrid();
}

void QtWindowSystem::armGrid() {
  const auto wait = ticks_.wait(wall_(), gridStep_);
  if (wait) {
    gridTimer_.start(*wait);
  } else {
    gridTimer_.stop();
  }
}

void QtWindowSystem::onGridPoint() {
  ticks_.runDue([this] { armGrid(); });
}

void QtWindowSystem::windowPainted() {
  if (painted_) return;
  painted_ = true;
  // Once the whole first picture is drawn, its glyphs are cached as images.
  QTimer::singleShot(0, this, [] { os::ReleaseFontFilePages(); });
}

bool QtWindowSystem::eventFilter(QObject* watched, QEvent* event) {
  // A quit asked of the application (the session manager's "die", for one) ends the session:
  // the program agrees at once and no window takes closing steps.
  if (watched == qApp && event->type() == QEvent::Quit) {
    endSession();
    return true;
  }
  return false;
}

}  // namespace platform::qt
