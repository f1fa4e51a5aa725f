// The real message box: its buttons, its answers, and the events that go on while it is open.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_message_box.h"
#include "services/message_box.h"
#include "support/qt_test_main.h"
#include "support/when_open.h"

using testing_support::WhenOpen;

namespace {

// Presses the button with this caption in the box that will be open next.
WhenOpen<QMessageBox> PressWhenOpen(const char* caption, QString* text = nullptr,
                                    QStringList* buttons = nullptr) {
  // Runs when the next QMessageBox opens. It checks that the box is application-modal with no
  // parent, optionally records its text and every button caption, and clicks the button whose
  // caption equals the UTF-8 decoded caption given.
  return WhenOpen<QMessageBox>([=](QMessageBox* box) {
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QVERIFY(!box->parentWidget());
    if (text) *text = box->text();
    for (QAbstractButton* button : box->buttons()) {
      if (buttons) buttons->append(button->text());
      if (button->text() == QString::fromUtf8(caption)) button->click();
    }
  });
}

}  // namespace

class QtMessageBoxTest : public QObject {
  Q_OBJECT
  platform::qt::QtMessageBoxes boxes_;

 private slots:
  // The Yes/No box offers exactly these two buttons in this order. Yes answers 5 and No answers 6.
  void yesNoAnswers() {
    QStringList buttons;
    {
      auto yes = PressWhenOpen("是(&Y)", nullptr, &buttons);
      QCOMPARE(services::ShowMessageBox(boxes_, "问", services::kStyleYesNo, "提示："), 5);
    }
    QCOMPARE(buttons, (QStringList{QString::fromUtf8("是(&Y)"), QString::fromUtf8("否(&N)")}));
    auto no = PressWhenOpen("否(&N)");
    QCOMPARE(services::ShowMessageBox(boxes_, "问", services::kStyleYesNo, "提示："), 6);
  }

  void informationAnswersOk() {
    QString text;
    auto ok = PressWhenOpen("确定", &text);
    // The box answers 0 here. Its \r\n pairs come back as \n, and the markup shows literally.
    QCOMPARE(services::ShowMessageBox(boxes_, "<b>x</b>\r\n\r\n  y", 64, "感谢："), 0);
    QCOMPARE(text, QString::fromUtf8("<b>x</b>\n\n  y"));  // plain text, line breaks kept
  }

  void escapeOnYesNoIsNo() {
    WhenOpen<QMessageBox> escape([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Escape on a Yes/No box gives the same answer as No, 6.
    QCOMPARE(services::ShowMessageBox(boxes_, "问", services::kStyleYesNo, "提示："), 6);
  }

  void timersTickWhileOpen() {
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    bool ticked = false;
    WhenOpen<QMessageBox> wait([&](QMessageBox* box) {
      const int before = ticks;
      // Twenty 10 ms ticks inside five seconds show that the box's loop still delivers timer
      // events. The tick count is printed if the check fails.
      ticked = QTest::qWaitFor([&] { return ticks - before >= 20; }, 5000);
      box->buttons().first()->click();
    });
    services::ShowMessageBox(boxes_, "等", 64, "信息：");
    QVERIFY2(ticked, qPrintable(QString::number(ticks)));
  }
};

AUTOSHUTDOWN_QT_TEST_MAIN(QtMessageBoxTest)
#include "qt_message_box_test.moc"
