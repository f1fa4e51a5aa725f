// MainWindow as loaded: every control in its place with its text and initial state, its look,
// and the state after the created handler.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_window.h"
#include "platform/linux/font_pages.h"
#include "platform/qt/qt_window.h"
#include "services/timer.h"
#include "support/fake_clock.h"
#include "support/qt_test_main.h"
#include "support/recording_audio.h"
#include "support/recording_power.h"
#include "support/scripted_message_boxes.h"
#include "support/system.h"
#include "support/text.h"
#include "support/when_open.h"

namespace {

// Reaches the Qt widget behind a platform window, which the tests need for child lookup, geometry,
// fonts and screenshots; the window is expected to be a platform::qt::QtWindow.
QWidget* WidgetOf(platform::Window* window) {
  return dynamic_cast<platform::qt::QtWindow*>(window)->widget();
}

QColor PixelAt(const QImage& image, QPoint at) {
  return image.pixelColor(at);
}

// True when every channel is within the tolerance, bounds included; with tolerance 0 only the
// exact colour passes, and (130, 126, 128) is near grey 128 at tolerance 8.
bool Near(QColor colour, int r, int g, int b, int tolerance = 24) {
  return std::abs(colour.red() - r) <= tolerance && std::abs(colour.green() - g) <= tolerance &&
         std::abs(colour.blue() - b) <= tolerance;
}

// How many pixels of a rectangle are close to a colour; text strokes are smoothed, so a pixel
// counts when it has the colour's hue at some strength: each channel within a band around the
// colour scaled to the pixel's brightness.
int CountLike(const QImage& image, QRect area, int r, int g, int b) {
  // For a coloured target the expected colour is the target scaled to the pixel's strongest
  // channel, compared at tolerance 40. Blue (0, 0, 255) against pixel (10, 20, 200): strongest
  // 200, scale about 0.78, expected (0, 0, 200), so it counts; a white pixel gives expected (0, 0,
  // 255) and fails on red.
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const int strongest = std::max({pixel.red(), pixel.green(), pixel.blue()});
      // Dark pixels are skipped for a coloured target, as they are mostly background. For black,
      // the all-zero target, none are skipped and every pixel is compared with black at scale 1.
      if (strongest < 120 && (r || g || b)) continue;
      const double scale = (r || g || b) ? strongest / 255.0 : 1.0;
      count += Near(pixel, static_cast<int>(r * scale), static_cast<int>(g * scale),
                    static_cast<int>(b * scale), 40);
    }
  }
  return count;
}

}  // namespace

// Each test gets a freshly loaded main window on fakes: a settable clock, scripted message boxes,
// recorded power requests and recorded audio.
class MainWindowTest : public QObject {
  Q_OBJECT

  testing_support::FakeClock clock_;
  testing_support::ScriptedMessageBoxes boxes_;
  testing_support::RecordingPower power_;
  testing_support::RecordingAudio audio_;
  services::PlayerSlot player_{audio_, testing_support::SystemFiles()};
  // Declared after the fakes it refers to, so that, by member declaration order, they are
  // constructed before it.
  services::Services services_{
      testing_support::Platform().windows(),    boxes_, clock_, power_, player_,
      testing_support::Platform().controlLook()};
  // Set by init for each test; cleanup asks it to close.
  platform::Window* window_ = nullptr;

  // Searches the whole widget tree for the first child with this object name; a missing name gives
  // null, which the callers check with QVERIFY.
  QWidget* control(const QString& name) const {
    return WidgetOf(window_)->findChild<QWidget*>(name);
  }

 private slots:
  // Resetting the scripted boxes and recorded power calls keeps one test's answers and calls out
  // of the next. The window is loaded but not shown, because windowSettings expects it hidden
  // after loading.
  void init() {
    boxes_ = {};
    power_ = {};
    window_ = app::LoadMainWindow(services_);
    QVERIFY(window_);
  }
  // The short wait gives the event loop a turn to process the close before init loads the next
  // window.
  void cleanup() {
    window_->requestClose();
    QTest::qWait(1);
  }

  void windowSettings() {
    QWidget* widget = WidgetOf(window_);
    QCOMPARE(widget->size(), QSize(400, 254));
    // Equal minimum and maximum sizes fix the size at 400 by 254.
    QCOMPARE(widget->minimumSize(), widget->maximumSize());  // cannot be resized or maximised
    QCOMPARE(widget->windowTitle(), QString::fromUtf8("自动关机"));
    QVERIFY(widget->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(widget->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(widget->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(widget->windowType(), Qt::Window);  // a task bar button of its own
    QVERIFY(!widget->windowIcon().isNull());
    QCOMPARE(widget->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred on the primary screen's available area, with the frame included.
    QCOMPARE(widget->frameGeometry().center(), screen.center());
    QVERIFY(!widget->isVisible());  // shown by the program after loading
  }

  // One row per control, giving its class, immediate parent, geometry in that parent, text,
  // enabled state and tick state.
  void everyControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ticked");
    struct Row {
      const char* name;
      const char* kind;
      const char* container;
      QRect place;
      const char* text;
      bool enabled;
      bool ticked;
    };
    // The top-level window's object name, used as the container of controls placed directly on it.
    const char* W = "MainWindow";
    const Row rows[] = {
        {"图片框1", "platform::qt::PictureBox", W, {0, 0, 20, 20}, "", true, false},
        {"标签9", "QLabel", W, {24, 0, 316, 20}, "自动关机", true, false},
        {"按钮6", "QPushButton", W, {341, 0, 20, 20}, "_", true, false},
        {"按钮4", "QPushButton", W, {361, 0, 20, 20}, "口", false, false},
        {"按钮5", "QPushButton", W, {381, 0, 20, 20}, "X", true, false},
        {"分组框1", "QGroupBox", W, {4, 21, 392, 56}, "设定：", true, false},
        {"编辑框4", "QLineEdit", "分组框1", {8, 16, 48, 32}, "00", true, false},
        {"标签1", "QLabel", "分组框1", {78, 16, 16, 32}, "时", false, false},
        {"编辑框5", "QLineEdit", "分组框1", {96, 16, 48, 32}, "00", true, false},
        {"标签2", "QLabel", "分组框1", {165, 16, 16, 32}, "分", true, false},
        {"编辑框6", "QLineEdit", "分组框1", {184, 16, 48, 32}, "00", true, false},
        {"标签3", "QLabel", "分组框1", {253, 16, 16, 32}, "秒", true, false},
        {"按钮1", "QPushButton", "分组框1", {275, 16, 52, 32}, "启动", true, false},
        {"按钮7", "QPushButton", "分组框1", {333, 16, 52, 32}, "说明", true, false},
        {"分组框2", "QGroupBox", W, {4, 77, 236, 72}, "时间：", false, false},
        {"标签5", "QLabel", "分组框2", {5, 15, 56, 24}, "设定时间：", true, false},
        {"编辑框7", "QLineEdit", "分组框2", {65, 12, 163, 24}, "", false, false},
        {"标签6", "QLabel", "分组框2", {5, 44, 56, 24}, "现在时间：", true, false},
        {"编辑框3", "QLineEdit", "分组框2", {65, 41, 163, 24}, "", false, false},
        {"分组框3", "QGroupBox", W, {244, 77, 152, 72}, "选项：", true, false},
        {"单选框1", "QRadioButton", "分组框3", {4, 13, 48, 16}, "关机", true, true},
        {"单选框2", "QRadioButton", "分组框3", {51, 13, 56, 16}, "重启", true, false},
        {"单选框3", "QRadioButton", "分组框3", {100, 13, 48, 16}, "注销", true, false},
        {"单选框4", "QRadioButton", "分组框3", {4, 32, 48, 16}, "休眠", true, false},
        {"单选框5", "QRadioButton", "分组框3", {52, 32, 64, 16}, "冬眠", true, false},
        {"单选框6", "QRadioButton", "分组框3", {100, 31, 48, 16}, "闹钟", true, false},
        {"选择框1", "QCheckBox", "分组框3", {6, 51, 80, 16}, "整点报时", true, false},
        {"选择框2", "QCheckBox", "分组框3", {79, 50, 72, 16}, "半点报时", true, false},
        {"分组框4", "QGroupBox", W, {4, 152, 236, 55}, "铃声：", true, false},
        {"编辑框1", "QLineEdit", "分组框4", {8, 12, 220, 16}, "", false, false},
        {"标签10", "QLabel", "分组框4", {12, 32, 104, 16}, "MP3格式音频文件", true, false},
        {"按钮2", "QPushButton", "分组框4", {124, 33, 44, 16}, "载入", true, false},
        {"按钮3", "QPushButton", "分组框4", {184, 33, 44, 16}, "关闭", true, false},
        {"分组框7", "QGroupBox", W, {244, 152, 152, 55}, "操作：", true, false},
        {"按钮8", "QPushButton", "分组框7", {16, 14, 56, 16}, "关机", true, false},
        {"按钮9", "QPushButton", "分组框7", {86, 14, 56, 16}, "重启", true, false},
        {"按钮10", "QPushButton", "分组框7", {16, 32, 56, 16}, "注销", true, false},
        {"按钮11", "QPushButton", "分组框7", {86, 32, 56, 16}, "休眠", true, false},
        {"分组框5", "QGroupBox", W, {4, 209, 236, 40}, "系统：", false, false},
        {"标签7", "QLabel", "分组框5", {10, 16, 212, 16}, "标签", false, false},
        {"分组框6", "QGroupBox", W, {244, 209, 152, 40}, "作者：", false, false},
        {"标签4", "QLabel", W, {368, 304, 24, 16}, "关机", true, false},
    };
    // Each row is tagged with the control's name, so a failure names the control.
    for (const Row& row : rows) {
      QTest::newRow(row.name) << QString::fromUtf8(row.name) << row.kind
                              << QString::fromUtf8(row.container) << row.place
                              << QString::fromUtf8(row.text) << row.enabled << row.ticked;
    }
  }
  // Every control is checked both through the Qt widget and through the platform window's own
  // view, so the two must agree.
  void everyControl() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, ticked);
    QWidget* widget = control(name);
    QVERIFY(widget);
    // inherits() goes by Qt meta-object class names, so kind must be the registered name,
    // namespaced for platform::qt::PictureBox; on failure the actual class is printed.
    QVERIFY2(widget->inherits(kind.toLatin1()), widget->metaObject()->className());
    // The container is the direct parent, so place is relative to that group box or to the window.
    QCOMPARE(widget->parentWidget()->objectName(), container);
    QCOMPARE(widget->geometry(), place);
    const std::string formName = name.toStdString();
    QCOMPARE(Q(window_->text(formName)), text);
    // The text is read through the accessor for the widget's kind. Line edits must also be
    // read-only.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QCOMPARE(edit->text(), text);
      QVERIFY(edit->isReadOnly());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QCOMPARE(button->text(), text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      QCOMPARE(box->title(), text);
    }
    // The table stores enabled, while the window reports disabled, hence the negation.
    QCOMPARE(!window_->disabled(formName), enabled);
    QCOMPARE(window_->ticked(formName), ticked);
    // isHidden rather than isVisible, since the window has not been shown and isVisible would be
    // false for every control.
    QVERIFY(window_->controlVisible(formName));
    QVERIFY(!widget->isHidden());
  }

  // 标签8 is left out of the table because its caption spans two lines.
  void creditsAndInvisibleCaption() {
    QWidget* credits = control("标签8");
    QCOMPARE(credits->parentWidget()->objectName(), QString::fromUtf8("分组框6"));
    QCOMPARE(credits->geometry(), QRect(24, 12, 104, 24));
    QCOMPARE(window_->caption("标签8").find('\n') != std::string::npos, true);  // two lines
    // 标签4 lies below the window's bottom edge: marked visible, never seen.
    QVERIFY(!QRect(QPoint(), WidgetOf(window_)->size()).intersects(control("标签4")->geometry()));
  }

  // The spin arrows have no name. They are found as tool buttons whose parent starts one pixel
  // right of the box, since QRect::right is left + width - 1. For 编辑框4 at x 8, width 48, the right
  // edge is 55 and the spinner starts at (56, 16), 18 by 32.
  void spinButtonsSitRightOfTheirBoxes() {
    for (const char* name : {"编辑框4", "编辑框5", "编辑框6"}) {
      QWidget* box = control(QString::fromUtf8(name));
      QWidget* spin = nullptr;
      for (QToolButton* arrow : box->parentWidget()->findChildren<QToolButton*>()) {
        if (arrow->parentWidget()->geometry().left() == box->geometry().right() + 1) {
          spin = arrow->parentWidget();
        }
      }
      QVERIFY2(spin, name);
      QCOMPARE(spin->geometry(), QRect(box->geometry().topRight() + QPoint(1, 0), QSize(18, 32)));
    }
  }

  void fontsAndPointers() {
    struct Expected {
      const char* name;
      int pixels;
      bool bold;
      Qt::CursorShape cursor;
    };
    const Expected expected[] = {
        {"标签9", 16, true, Qt::ArrowCursor},
        {"编辑框4", 24, true, Qt::ArrowCursor},
        {"标签1", 19, true, Qt::ArrowCursor},
        {"编辑框7", 19, true, Qt::ArrowCursor},
        {"标签10", 12, true, Qt::ArrowCursor},
        {"标签5", 12, false, Qt::ArrowCursor},
        {"按钮5", 12, false, Qt::PointingHandCursor},
        {"按钮4", 12, false, Qt::ArrowCursor},
        {"单选框3", 12, false, Qt::PointingHandCursor},
        {"按钮8", 12, false, Qt::ArrowCursor},
        {"分组框1", 12, false, Qt::PointingHandCursor},
        {"图片框1", 12, false, Qt::PointingHandCursor},
    };
    // Each entry checks font pixel size, weight and pointer shape, and a pointing hand marks the
    // clickable ones.
    for (const Expected& e : expected) {
      QWidget* widget = control(QString::fromUtf8(e.name));
      QCOMPARE(widget->font().pixelSize(), e.pixels);
      QCOMPARE(widget->font().bold(), e.bold);
      QCOMPARE(widget->cursor().shape(), e.cursor);
    }
    // "宋体" resolves to an installed Chinese Song face, never to boxes.
    const QFontInfo resolved(control("标签9")->font());
    QVERIFY2(resolved.family().contains("UMing") || resolved.family().contains("Song") ||
                 resolved.family().contains("SimSun"),
             qPrintable(resolved.family()));
  }

  // StrongFocus takes focus from both Tab and clicks; labels, group boxes and the picture never
  // take it.
  void focusAndAccessibleNames() {
    for (const char* name : {"按钮1", "编辑框4", "单选框2", "选择框1"}) {
      QCOMPARE(control(QString::fromUtf8(name))->focusPolicy(), Qt::StrongFocus);
    }
    for (const char* name : {"标签9", "分组框1", "图片框1"}) {
      QCOMPARE(control(QString::fromUtf8(name))->focusPolicy(), Qt::NoFocus);
    }
    auto nameOf = [](QWidget* widget) {
      return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(control("按钮1")), QString::fromUtf8("启动"));  // a caption names itself
    QCOMPARE(nameOf(control("编辑框4")), QString::fromUtf8("设定小时"));
    QCOMPARE(nameOf(control("编辑框3")), QString::fromUtf8("现在时间"));
    QCOMPARE(nameOf(control("图片框1")), QString::fromUtf8("菜单"));
    // The spin arrows have no caption, so each must carry a name of its own, whatever it is.
    for (QToolButton* arrow : control("分组框1")->findChildren<QToolButton*>()) {
      QVERIFY(!nameOf(arrow).isEmpty());
    }
  }

  // After loading, the state left by the created handler: only 时钟1 runs, at 10; no file chosen;
  // the menu shows 隐藏 and 退出 only; and no box has appeared.
  void stateAfterTheCreatedHandler() {
    QCOMPARE(window_->period("时钟1"), 10);
    QCOMPARE(window_->period("时钟2"), 0);
    QCOMPARE(window_->period("时钟3"), 0);
    QCOMPARE(Q(window_->fileName("通用对话框1")), QString());
    QVERIFY(!window_->menuItemVisible("a"));
    QVERIFY(window_->menuItemVisible("隐藏"));
    QVERIFY(!window_->menuItemVisible("显示"));
    QVERIFY(window_->menuItemVisible("退出"));
    QVERIFY(!window_->menuItemVisible("关闭闹钟"));
    QCOMPARE(boxes_.shown.size(), std::size_t{0});
  }

  // QTRY_COMPARE polls until the tick has written the box. At exactly midnight the caption drops
  // its time part, and the box is then compared without waiting, so the tick that changed the
  // caption must also have written the box.
  void clockTickWritesLabelThenBox() {
    clock_.set({2024, 12, 31, 23, 59, 59});
    window_->show();
    QTRY_COMPARE(Q(window_->text("编辑框3")), Q("23时59分59秒"));
    QCOMPARE(Q(window_->caption("标签7")), Q("北京时间：2024年12月31日23时59分59秒"));
    clock_.set({2025, 1, 1, 0, 0, 0});
    QTRY_COMPARE(Q(window_->caption("标签7")), Q("北京时间：2025年1月1日"));
    QCOMPARE(Q(window_->text("编辑框3")), Q("00时00分00秒"));
  }

  // Positions are in window coordinates, so each control's place is added to its group box's
  // place.
  void looksAsTheFormSays() {
    clock_.set({2024, 3, 9, 9, 5, 7});
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(WidgetOf(window_)));
    QTRY_COMPARE(Q(window_->text("编辑框3")), Q("09时05分07秒"));
    const QImage shot = WidgetOf(window_)->grab().toImage();
    // (2, 251) lies left of every group box and below their bottom edge at 209 + 40 = 249, so only
    // the window background is there.
    QVERIFY(Near(PixelAt(shot, {2, 251}), 0, 0, 0, 0));  // black background
    // 标签9: grey at its left edge, white in the middle, grey at its right edge.
    QVERIFY(Near(PixelAt(shot, {25, 18}), 128, 128, 128, 8));
    // 24 + 158 is the middle of 标签9, which is 316 wide; 338 is near its right edge at 339.
    QVERIFY(Near(PixelAt(shot, {24 + 158, 18}), 255, 255, 255, 8));
    QVERIFY(Near(PixelAt(shot, {338, 18}), 128, 128, 128, 8));
    QVERIFY(CountLike(shot, {24, 0, 80, 20}, 0, 0, 255) > 20);        // blue title text
    QVERIFY(CountLike(shot, {8, 21, 40, 12}, 255, 0, 0) > 10);        // red group caption
    // 标签7 at (10, 16) in 分组框5 at (4, 209) gives (14, 225).
    QVERIFY(CountLike(shot, {14, 225, 212, 16}, 0, 255, 0) > 30);     // green date and time
    // 单选框2 at (51, 13) in 分组框3 at (244, 77) gives (295, 90).
    QVERIFY(CountLike(shot, {295, 90, 56, 16}, 255, 255, 255) > 10);  // white radio caption
    // 编辑框3 at (65, 41) in 分组框2 at (4, 77) gives (69, 118); (72, 120) is inside it, on the white
    // background.
    QVERIFY(CountLike(shot, {69, 118, 163, 24}, 0, 0, 0) > 30);       // black time on white
    QVERIFY(Near(PixelAt(shot, {72, 120}), 255, 255, 255, 0));
  }

  // Each of the four buttons must make exactly one Prepare and one Request for its own request,
  // with the flag false, and must change no control's text, tick, enabled state or timer period.
  void immediatePowerButtonsMakeOneRequestEach() {
    using platform::PowerRequest;
    using Call = testing_support::RecordingPower::Call;
    using Step = testing_support::RecordingPower::Step;
    window_->show();
    services::SetPeriod(*window_, "时钟2", 10);  // armed: the buttons do not disarm it
    // Lists every control of the form as name, text, disabled and ticked marks, and timer period,
    // so any change shows as a differing string.
    auto snapshot = [this] {
      QStringList state;
      for (const platform::ControlForm& control : window_->form().controls) {
        state << Q(control.name) + "=" + Q(window_->text(control.name)) +
                     (window_->disabled(control.name) ? " disabled" : "") +
                     (window_->ticked(control.name) ? " ticked" : "") + " " +
                     QString::number(window_->period(control.name));
      }
      return state;
    };
    const QStringList before = snapshot();
    const struct {
      const char* button;
      PowerRequest request;
    } buttons[] = {{"按钮8", PowerRequest::PowerOff},
                   {"按钮9", PowerRequest::Reboot},
                   {"按钮10", PowerRequest::LogOff},
                   {"按钮11", PowerRequest::Suspend}};
    for (const auto& button : buttons) {
      power_.calls.clear();
      QTest::mouseClick(control(QString::fromUtf8(button.button)), Qt::LeftButton);
      QCOMPARE(power_.calls, (std::vector<Call>{{Step::Prepare, button.request, false},
                                                {Step::Request, button.request, false}}));
    }
    power_.accepted = false;  // a refusal changes nothing visible either
    QTest::mouseClick(control("按钮8"), Qt::LeftButton);
    // before was taken ahead of all five clicks, so this checks the accepted requests and the
    // refused one together.
    QCOMPARE(snapshot(), before);
    QCOMPARE(boxes_.shown.size(), std::size_t{0});
    QVERIFY(window_->visible());
  }

  // The popup's items are read when it opens: separators as "-", actions by text. Only items set
  // visible appear.
  void trayMenuAfterStartAndWhileTheAlarmRings() {
    window_->show();
    auto popupItems = [this] {
      QStringList shown;
      // Closes each menu once its items are read.
      testing_support::WhenOpen<QMenu> open([&shown](QMenu* menu) {
        for (QAction* action : menu->actions()) {
          shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        menu->close();
      });
      QTest::mousePress(control("图片框1"), Qt::RightButton);  // pops up TrayMenu
      return shown;
    };
    QCOMPARE(popupItems(),
             (QStringList{QString::fromUtf8("隐藏"), "-", QString::fromUtf8("退出"), "-"}));
    // The alarm item is added after the trailing separator.
    window_->setMenuItemVisible("关闭闹钟", true);  // as the alarm does when it starts ringing
    QCOMPARE(popupItems(), (QStringList{QString::fromUtf8("隐藏"), "-", QString::fromUtf8("退出"),
                                        "-", QString::fromUtf8("关闭闹钟")}));
  }

  // After the font file pages are released, characters never drawn before must still come out as
  // blue strokes in 标签9, not as empty space.
  void drawsNewGlyphsAfterTheFontPagesWentBack() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(WidgetOf(window_)));
    platform::os::ReleaseFontFilePages();
    window_->setCaption("标签9", "鑫龘");  // glyphs never drawn before in this process
    const QImage shot = WidgetOf(window_)->grab().toImage();
    QVERIFY(CountLike(shot, {24, 0, 60, 20}, 0, 0, 255) > 20);
  }
};

// The .moc include is needed because the Q_OBJECT class is declared in this source file.
AUTOSHUTDOWN_QT_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
