// The controls of a window: their widgets, their properties and the steps of their up-down
// controls.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/form_widgets.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_system.h"

namespace platform::qt {
namespace {

// Only these four kinds take focus, by Tab and by click. Labels, picture boxes and group boxes
// never do, so clicking one leaves focus where it was.
bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::EditBox ||
         kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

// Sets a colour role in every colour group, so that the control keeps it whatever its state.
void SetRole(QWidget* widget, QPalette::ColorRole role, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

}  // namespace

// Makes one Control per form entry, in form order; timers and file dialogs get no widget. A
// control inside a group box is parented to the box's widget, so its place is relative to the box.
// The box must come earlier in the list, because a later box is not yet in controls_ when its
// contents are made.
void QtWindow::createControls() {
  for (const ControlForm& form : form_.controls) {
    Control& made = controls_[form.name];
    made.form = &form;
    made.text = form.text;
    // The file name starts as the dialog form's own. After that it changes only when a file is
    // chosen in openFileDialog.
    made.fileName = form.dialog ? form.dialog->fileName : std::string();
    if (form.kind == ControlKind::Timer) {
      // The rank is taken at creation, even for a timer with no period, so a later restartTimer
      // keeps the same place in the order of ticks.
      made.timerRank = system_.nextTimerRank();
      if (form.period > 0) restartTimer(form.name, form.period);
      continue;
    }
    if (form.kind == ControlKind::FileDialog) continue;
    QWidget* parent = widget_;
    if (!form.container.empty()) {
      auto container = controls_.find(form.container);
      if (container == controls_.end() || container->second.form->kind != ControlKind::GroupBox) {
        Unknown("group box", form.container);
      }
      parent = container->second.widget;
    }
    made.widget = createWidget(form, parent);
    // formOf_ maps each widget back to its form. startsDrag uses it to decide whether a press on
    // that widget moves the window.
    formOf_[made.widget] = &form;
    made.widget->installEventFilter(this);
    if (form.spin) {
      auto* spin = new UpDownControl(ToQString(form.accessibleName), parent);
      // The up-down sits against the edit box's right edge, at the same height: with a place of x
      // 10 and width 50, the up-down starts at x 60.
      spin->setGeometry(form.place.x + form.place.width, form.place.y, form.spin->width,
                        form.place.height);
      spin->setEnabled(!form.disabled);
      spin->setCursor(Qt::ArrowCursor);
      if (!form.visible) spin->hide();
      // The lambda keeps the name rather than the Control, and step looks the control up again on
      // each click.
      connect(spin, &UpDownControl::stepped, this, [this, name = form.name](bool up) {
        step(name, up ? SpinDirection::Up : SpinDirection::Down);
      });
      made.spin = spin;
      // SkinStyle reads this property and leaves the edit box's frame open on the right.
      made.widget->setProperty("upDownAttached", true);  // the shared edge is the up-down's
      // The up-down maps to the edit box's form, so a press on its arrows counts as a press on an
      // edit box, which does not move the window.
      formOf_[spin] = &form;
    }
  }
}

QWidget* QtWindow::createWidget(const ControlForm& form, QWidget* parent) {
  const QString text = ToQString(form.text);
  // A form with no text colour gets black.
  const QColor textColour = ToQColor(form.textColour.value_or(Rgb{0, 0, 0}));
  QWidget* made = nullptr;
  switch (form.kind) {
    case ControlKind::PictureBox: {
      const QPixmap picture = form.picture == Picture::WindowIcon ? icon_
                              : form.picture == Picture::Resource ? ToQPixmap(form.pictureData)
                                                                  : QPixmap();
      const bool solid = form.background.kind == Fill::Kind::Solid;
      // A solid fill takes its first colour, and colours.at(0) throws if that list is empty. Any
      // other fill takes the parent's Button colour.
      const QColor background = solid ? ToQColor(form.background.colours.at(0))
                                      : parent->palette().color(QPalette::Button);
      made = new PictureBox(picture, background, form.border, parent);
      break;
    }
    case ControlKind::Label:
    case ControlKind::TransparentLabel: {
      auto* label = new FormLabel(form, parent);
      label->setText(text);
      made = label;
      break;
    }
    case ControlKind::Button:
      made = new QPushButton(text, parent);
      break;
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, parent);
      // A group box's title takes only horizontal alignment, so the vertical bits are masked off.
      box->setAlignment(ToQtAlignment(form.align, false) & Qt::AlignHorizontal_Mask);
      SetRole(box, QPalette::WindowText, textColour);
      SetRole(box, QPalette::Text, textColour);
      made = box;
      break;
    }
    case ControlKind::EditBox: {
      auto* edit = new QLineEdit(text, parent);
      edit->setReadOnly(form.readOnly);
      edit->setAlignment(ToQtAlignment(form.align, false));
      edit->setFrame(form.border);
      // With no context menu, a right click in the box does nothing.
      edit->setContextMenuPolicy(Qt::NoContextMenu);
      SetRole(edit, QPalette::Text, textColour);
      // Only a solid fill replaces Base; any other kind keeps the palette's base colour.
      if (form.background.kind == Fill::Kind::Solid) {
        SetRole(edit, QPalette::Base, ToQColor(form.background.colours.at(0)));
      }
      made = edit;
      break;
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
      // The cast gives both branches of the conditional one type.
      QAbstractButton* button = form.kind == ControlKind::RadioButton
                                    ? static_cast<QAbstractButton*>(new QRadioButton(text, parent))
                                    : new QCheckBox(text, parent);
      button->setChecked(form.ticked);
      QPalette palette = button->palette();
      palette.setColor(QPalette::Active, QPalette::WindowText, textColour);
      palette.setColor(QPalette::Inactive, QPalette::WindowText, textColour);
      // A disabled radio button or check box is always mid grey, whatever the form's text colour.
      palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
      button->setPalette(palette);
      made = button;
      break;
    }
    case ControlKind::Timer:
    case ControlKind::FileDialog:
      // createControls skips these kinds before calling here, so only another caller could get
      // this null.
      return nullptr;
  }
  made->setObjectName(ToQString(form.name));
  made->setGeometry(ToQRect(form.place));
  made->setFont(ToQFont(form.font));
  made->setCursor(form.pointer == Pointer::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  made->setFocusPolicy(TakesFocus(form.kind) ? Qt::StrongFocus : Qt::NoFocus);
  made->setEnabled(!form.disabled);
  if (!form.visible) made->hide();
  // An empty accessible name leaves Qt's default in place.
  if (!form.accessibleName.empty()) made->setAccessibleName(ToQString(form.accessibleName));
  return made;
}

QtWindow::Control& QtWindow::control(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) Unknown("control", name);
  return found->second;
}

const QtWindow::Control& QtWindow::control(std::string_view name) const {
  auto found = controls_.find(name);
  if (found == controls_.end()) Unknown("control", name);
  return found->second;
}

std::string QtWindow::text(std::string_view name) const {
  return control(name).text;
}

void QtWindow::setText(std::string_view name, std::string_view text) {
  Control& made = control(name);
  // Text is stored for every control, including those without a widget. An unchanged text returns
  // before any widget is touched.
  if (made.text == text) return;  // the same text: nothing to redraw
  made.text.assign(text);
  const QString shown = ToQString(text);
  // The widget types are tried in turn. QAbstractButton covers push buttons, radio buttons and
  // check boxes, and a widget of none of these types keeps only the stored text.
  if (auto* edit = qobject_cast<QLineEdit*>(made.widget)) {
    edit->setText(shown);
  } else if (auto* label = qobject_cast<QLabel*>(made.widget)) {
    label->setText(shown);
  } else if (auto* button = qobject_cast<QAbstractButton*>(made.widget)) {
    button->setText(shown);
  } else if (auto* box = qobject_cast<QGroupBox*>(made.widget)) {
    box->setTitle(shown);
  }
}

std::string QtWindow::caption(std::string_view name) const {
  return text(name);
}

void QtWindow::setCaption(std::string_view name, std::string_view caption) {
  setText(name, caption);
}

bool QtWindow::disabled(std::string_view name) const {
  const Control& made = control(name);
  // WA_ForceDisabled is set only when the widget itself was disabled. A control inside a disabled
  // group box therefore still reports false, and so does a control with no widget.
  return made.widget && made.widget->testAttribute(Qt::WA_ForceDisabled);
}

void QtWindow::setDisabled(std::string_view name, bool disabled) {
  Control& made = control(name);
  if (made.widget) made.widget->setDisabled(disabled);
  // The up-down follows its edit box, so its arrows never stay live on a disabled box.
  if (made.spin) made.spin->setDisabled(disabled);
}

bool QtWindow::ticked(std::string_view name) const {
  auto* button = qobject_cast<QAbstractButton*>(control(name).widget);
  return button && button->isChecked();
}

void QtWindow::setTicked(std::string_view name, bool ticked) {
  auto* button = qobject_cast<QAbstractButton*>(control(name).widget);
  if (!button) return;
  // An exclusive group refuses to untick its ticked button; the form layer allows a group with
  // none ticked.
  const bool exclusive = button->autoExclusive();
  if (!ticked && exclusive) button->setAutoExclusive(false);
  // Ticking needs no toggling, because exclusivity itself unticks the sibling that was ticked.
  button->setChecked(ticked);
  if (!ticked && exclusive) button->setAutoExclusive(true);
}

bool QtWindow::controlVisible(std::string_view name) const {
  const Control& made = control(name);
  // isHidden reflects only an explicit hide, so a control reports visible while its whole window
  // is hidden.
  return made.widget && !made.widget->isHidden();
}

void QtWindow::step(std::string_view editBox, SpinDirection direction) {
  Control& made = control(editBox);
  auto* edit = qobject_cast<QLineEdit*>(made.widget);
  // A step is refused for a control that is not an edit box, has no up-down, or is disabled or
  // hidden.
  if (!edit || !made.form->spin || !edit->isEnabled() || edit->isHidden()) return;
  setText(editBox, SpinStep(made.text, made.form->spin->min, made.form->spin->max, direction));
  // Focus moves to the edit box with its whole text selected, even when the step left the text
  // unchanged.
  edit->selectAll();
  edit->setFocus(Qt::OtherFocusReason);
}

}  // namespace platform::qt
