// The skinned look, checked by the pixels its controls draw.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_window.h"
#include "services/control_look.h"
#include "services/message_box.h"
#include "support/qt_test_main.h"
#include "support/when_open.h"

using platform::ControlKind;

namespace {

// The label and group are red on black, the check and radio have white text, and the bordered
// read-only spin edit (0 to 23) is black on white. An enabled and a disabled button complete the
// form, so each control's pixels can be checked.
platform::WindowForm LookForm() {
  platform::WindowForm form{.name = "Look", .caption = "look", .width = 300, .height = 160};
  const platform::Fill black{platform::Fill::Kind::Solid, {{0, 0, 0}}};
  const platform::Fill white{platform::Fill::Kind::Solid, {{255, 255, 255}}};
  form.controls = {
      {.kind = ControlKind::Button, .name = "button", .place = {10, 10, 60, 24}, .text = "启动"},
      {.kind = ControlKind::Button,
       .name = "disabled",
       .place = {80, 10, 60, 24},
       .text = "口",
       .disabled = true},
      {.kind = ControlKind::Label,
       .name = "label",
       .place = {150, 10, 100, 20},
       .text = "标签",
       .textColour = platform::Rgb{255, 0, 0},
       .background = black},
      {.kind = ControlKind::GroupBox,
       .name = "group",
       .place = {10, 40, 280, 110},
       .text = "选项：",
       .textColour = platform::Rgb{255, 0, 0},
       .background = black},
      {.kind = ControlKind::CheckBox,
       .name = "check",
       .container = "group",
       .place = {10, 20, 80, 16},
       .text = "整点",
       .textColour = platform::Rgb{255, 255, 255}},
      {.kind = ControlKind::RadioButton,
       .name = "radio",
       .container = "group",
       .place = {100, 20, 80, 16},
       .text = "关机",
       .textColour = platform::Rgb{255, 255, 255},
       .ticked = true},
      {.kind = ControlKind::EditBox,
       .name = "edit",
       .container = "group",
       .place = {10, 50, 48, 32},
       .text = "00",
       .textColour = platform::Rgb{0, 0, 0},
       .background = white,
       .readOnly = true,
       .border = true,
       .spin = platform::Spin{0, 23}},
  };
  return form;
}

QColor Pixel(QWidget* widget, QPoint at) {
  // Renders the widget off-screen with grab and reads one pixel of the result.
  return widget->grab().toImage().pixelColor(at);
}

// The top-left corner of the button's text: its first pixel far darker than the body.
QPoint TextCorner(const QImage& image) {
  // Starts at the far corner and keeps the smallest x and the smallest y, each taken separately,
  // among pixels with grey below 100. A 3-pixel margin keeps the border out of the search. If no
  // pixel qualifies, the result stays (width, height).
  QPoint corner(image.width(), image.height());
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) {
      if (qGray(image.pixel(x, y)) < 100) {
        corner.setX(std::min(corner.x(), x));
        corner.setY(std::min(corner.y(), y));
      }
    }
  }
  return corner;
}

bool Is(QColor colour, int r, int g, int b) {
  // Compares the three colour channels only, so alpha plays no part.
  return colour.red() == r && colour.green() == g && colour.blue() == b;
}

}  // namespace

// One window is shared across slots, and a scheme set by one slot stays in effect until look is
// called again. cleanupTestCase goes back to scheme 0.
class SkinStyleTest : public QObject {
  Q_OBJECT
  platform::Window* window_ = nullptr;
  QWidget* root_ = nullptr;

  QWidget* child(const char* name) { return root_->findChild<QWidget*>(QString::fromUtf8(name)); }
  QWidget* upDown() {
    // The spin's arrows sit in a frame beside the edit under the same parent; this returns that
    // frame.
    return child("edit")->parentWidget()->findChildren<QToolButton*>()[0]->parentWidget();
  }
  void look(int scheme) {
    // Ignores SetControlLook's answer; pushButtonBorderByScheme is the slot that checks it.
    services::SetControlLook(testing_support::Platform().controlLook(), scheme);
  }

 private slots:
  void initTestCase() {
    window_ = testing_support::Platform().windows().load(LookForm(), {}, nullptr);
    root_ = dynamic_cast<platform::qt::QtWindow*>(window_)->widget();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(root_));
  }
  void cleanupTestCase() {
    look(0);
    window_->requestClose();
  }

  void pushButtonBorderByScheme_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QColor>("border");
    QTest::newRow("scheme 1") << 1 << QColor(0, 60, 115);
    QTest::newRow("scheme 2") << 2 << QColor(55, 98, 6);
    QTest::newRow("scheme 3") << 3 << QColor(0, 60, 116);
  }
  void pushButtonBorderByScheme() {
    QFETCH(int, scheme);
    QFETCH(QColor, border);
    // Each scheme row first checks that SetControlLook answers 1, then samples the button at three
    // points.
    QCOMPARE(services::SetControlLook(testing_support::Platform().controlLook(), scheme), 1);
    QWidget* button = child("button");
    QCOMPARE(Pixel(button, {1, 12}), border);                 // the border, left edge
    QCOMPARE(Pixel(button, {1, 1}), QColor(236, 233, 216));   // a trimmed corner: face colour
    QCOMPARE(Pixel(button, {0, 12}), QColor(236, 233, 216));  // the outer frame
  }

  void aPressedButtonChangesBodyAndMovesItsText() {
    look(3);
    auto* button = qobject_cast<QPushButton*>(child("button"));
    const QImage normal = button->grab().toImage();
    // setDown draws the pressed state without a click and is undone at once, so later slots see a
    // normal button.
    button->setDown(true);
    const QImage pressed = button->grab().toImage();
    button->setDown(false);
    QVERIFY(normal.pixelColor(4, 4) != pressed.pixelColor(4, 4));
    QCOMPARE(pressed.pixelColor(1, 12), normal.pixelColor(1, 12));  // the same border
    // The pressed text is offset by one pixel right and one pixel down.
    QCOMPARE(TextCorner(pressed), TextCorner(normal) + QPoint(1, 1));
  }

  void theControlsOfSchemeThree() {
    look(3);
    QCOMPARE(Pixel(child("disabled"), {4, 4}), QColor(245, 244, 234));   // a disabled body
    QCOMPARE(Pixel(child("disabled"), {1, 12}), QColor(204, 201, 184));  // face darkened by 32

    auto* check = qobject_cast<QCheckBox*>(child("check"));
    QStyleOptionButton option;
    option.initFrom(check);
    // The indicator rectangle comes from the style itself. The sample at its left edge, six pixels
    // down, therefore lands on the indicator's frame wherever layout puts it.
    const QRect box = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    QCOMPARE(box.size(), QSize(13, 13));
    QCOMPARE(Pixel(check, box.topLeft() + QPoint(0, 6)), QColor(24, 81, 132));

    auto* radio = qobject_cast<QRadioButton*>(child("radio"));
    option.initFrom(radio);
    const QRect ring =
        radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    QCOMPARE(Pixel(radio, ring.topLeft() + QPoint(0, 6)), QColor(33, 85, 132));

    QWidget* group = child("group");
    // The group frame's colour at its left edge, 40 pixels down.
    QCOMPARE(Pixel(group, {0, 40}), QColor(191, 184, 191));

    QWidget* edit = child("edit");
    QCOMPARE(Pixel(edit, {0, 16}), QColor(198, 197, 215));      // the outer edit frame
    QCOMPARE(Pixel(edit, {1, 16}), QColor(236, 233, 216));      // read-only: a face-coloured inside
    QVERIFY(!Is(Pixel(edit, {47, 16}), 198, 197, 215));         // the edge shared with the arrows
    QCOMPARE(Pixel(upDown(), {0, 16}), QColor(123, 158, 189));  // the up-down's outer frame
  }

  void labelsKeepTheirLookAndOffRestoresEverything() {
    // Scheme 0 is the unskinned reference. Labels with colours of their own keep their look under
    // scheme 3, and a repeated scheme 3 redraws identically.
    look(0);
    const QImage plain = root_->grab().toImage();
    const QImage label = child("label")->grab().toImage();
    look(3);
    const QImage once = root_->grab().toImage();
    QVERIFY(once != plain);
    QCOMPARE(child("label")->grab().toImage(), label);
    look(3);  // on twice: restyled once
    QCOMPARE(root_->grab().toImage(), once);
    look(7);  // any other number: off
    QCOMPARE(root_->grab().toImage(), plain);
  }

  void messageBoxesAndTheFileDialogToo() {
    // The skin reaches message boxes and Qt's own file dialog too. At their left edge, both
    // buttons show scheme 3's button border colour.
    look(3);
    QColor boxButton;
    testing_support::WhenOpen<QMessageBox> answer([&](QMessageBox* box) {
      QAbstractButton* ok = box->buttons().front();
      boxButton = Pixel(ok, {1, ok->height() / 2});
      ok->click();
    });
    platform::qt::QtMessageBoxes boxes;
    services::ShowMessageBox(boxes, "x", services::kStyleInformation, "信息：");
    QCOMPARE(boxButton, QColor(0, 60, 116));

    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton* open = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      // The last visible button with a caption is taken as the dialog's open button.
      if (button->isVisible() && !button->text().isEmpty()) open = button;
    }
    QVERIFY(open);
    QCOMPARE(Pixel(open, {1, open->height() / 2}), QColor(0, 60, 116));
    dialog.close();
  }
};

AUTOSHUTDOWN_QT_TEST_MAIN(SkinStyleTest)
#include "skin_style_test.moc"
