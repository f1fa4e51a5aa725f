#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QFont>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/termination_signals.h"
#include "platform/qt/form_style.h"
#include "platform/qt/platform_choice.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/skin_style.h"

namespace platform::qt {
namespace {

// The face the forms ask for, and the installed faces that stand for it, best first.
constexpr char kSongFace[] = "宋体";
const QStringList kSongSubstitutes = {QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"),
                                      QStringLiteral("Noto Serif CJK SC"),
                                      QStringLiteral("Noto Sans CJK SC")};
// The default GUI font of a Chinese desktop: 宋体 at 12 pixels.
constexpr int kDefaultFontPixels = 12;

// What Qt said while the GUI was starting: the causes, should no platform start.
std::vector<std::string>& StartupWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

std::string FirstLine(const QString& message) {
  return message.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
}

// Until the GUI has started, Qt's messages are kept, not shown; a fatal one (no platform could
// start) becomes one line on stderr with the causes and a plain exit instead of an abort.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    StartupWarnings().push_back(FirstLine(message));
    return;
  }
  const std::string cause = StartFailureCause(StartupWarnings(), FirstLine(message));
  std::fprintf(stderr, "autoshutdown: 无法打开显示 (cannot open the display): %s\n", cause.c_str());
  std::fflush(stderr);
  _exit(1);
}

// The look of every window, by the application's style: widgets that exist are restyled at
// once, those made later take it on when they are made.
class QtControlLook final : public ControlLookBackend {
 public:
  void switchOn(int scheme) override { QApplication::setStyle(new SkinStyle(scheme)); }
  void switchOff() override { QApplication::setStyle(new FormStyle()); }
};

}  // namespace

struct QtPlatform::Parts {
  // QApplication keeps argc and argv for its whole life.
  std::string program;
  std::string platformOption = "-platform";
  std::string platforms;
  int argc = 1;
  char* argv[4] = {nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<QApplication> application;
  std::unique_ptr<QtWindowSystem> windows;
  QtMessageBoxes messageBoxes;
  QtControlLook controlLook;
  os::TerminationSignals termination;
  std::unique_ptr<QSocketNotifier> signalNotifier;
};

std::unique_ptr<QtPlatform> QtPlatform::Start(const char* programPath) {
  const PlatformChoice choice = ChoosePlatform(
      std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!choice.failure.empty()) {
    std::fprintf(stderr, "autoshutdown: %s\n", choice.failure.c_str());
    return nullptr;
  }
  // The windows are drawn in software; loading OpenGL would only cost memory and start-up time.
  if (!std::getenv("QT_XCB_GL_INTEGRATION")) setenv("QT_XCB_GL_INTEGRATION", "none", 1);

  auto parts = std::make_unique<Parts>();
  parts->program = programPath ? programPath : "autoshutdown";
  parts->argv[0] = parts->program.data();
  // Our own choice goes to Qt as an argument, leaving the environment as the user set it.
  if (!choice.platforms.empty()) {
    parts->platforms = choice.platforms;
    parts->argv[1] = parts->platformOption.data();
    parts->argv[2] = parts->platforms.data();
    parts->argc = 3;
  }
  if (!QCoreApplication::instance()) {
    QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
    parts->application = std::make_unique<QApplication>(parts->argc, parts->argv);
    qInstallMessageHandler(previous);
    StartupWarnings().clear();
  }
  QApplication::setApplicationName(QStringLiteral("autoshutdown"));
  // The installed desktop entry: Wayland desktops find the window's launcher and icon by it.
  QApplication::setDesktopFileName(QStringLiteral(AUTOSHUTDOWN_APP_ID));
  // No display name: Qt would append it to the caption of every window and box.
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(new FormStyle());
  QFont::insertSubstitutions(QString::fromUtf8(kSongFace), kSongSubstitutes);
  QApplication::setFont(SizedFont(QString::fromUtf8(kSongFace), kDefaultFontPixels, false));

  parts->windows = std::make_unique<QtWindowSystem>();
  if (parts->termination.fd() >= 0) {
    parts->signalNotifier =
        std::make_unique<QSocketNotifier>(parts->termination.fd(), QSocketNotifier::Read);
    QtWindowSystem* windows = parts->windows.get();
    os::TerminationSignals* termination = &parts->termination;
    QObject::connect(parts->signalNotifier.get(), &QSocketNotifier::activated, windows,
                     [windows, termination] {
                       termination->drain();
                       windows->endSession();
                     });
  }
  return std::unique_ptr<QtPlatform>(new QtPlatform(std::move(parts)));
}

QtPlatform::QtPlatform(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

QtPlatform::~QtPlatform() {
  parts_->signalNotifier.reset();
  parts_->windows.reset();
}

WindowSystem& QtPlatform::windows() {
  return *parts_->windows;
}
MessageBoxBackend& QtPlatform::messageBoxes() {
  return parts_->messageBoxes;
}
ControlLookBackend& QtPlatform::controlLook() {
  return parts_->controlLook;
}

}  // namespace platform::qt
