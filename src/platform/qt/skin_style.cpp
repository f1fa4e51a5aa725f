/*
 * Draws form controls in one of three colour schemes on top of FormStyle. It covers push buttons,
 * the arrows of up-down controls and combo boxes, edit frames, check and radio indicators, group
 * box frames and a combo box's drop-down list. Colours that depend on the scheme come from
 * SchemeColours(scheme_), and the fixed ones are static QColors taken from the look tables.
 * drawPrimitive, drawControl and drawComplexControl each draw their own elements and pass every
 * other case, and every case they decline, to FormStyle. An edit box that carries the
 * upDownAttached property, set when the window's controls are made, gets a frame open on the
 * right, where the up-down's own frame lies.
 */
#include "platform/qt/skin_style.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

#include "platform/look_colours.h"
#include "platform/qt/qt_convert.h"

namespace platform::qt {
namespace {

// A one-pixel frame whose four corner pixels are left out.
void TrimmedFrame(QPainter* painter, QRect rect, QColor colour, bool openRight = false) {
  // Leaving the corners out softens the frame. For a rect from (0,0) to (9,9), the top and bottom
  // lines run from x 1 to 8 and the side lines from y 1 to 8. openRight leaves the right side
  // undrawn.
  painter->setPen(colour);
  painter->drawLine(rect.left() + 1, rect.top(), rect.right() - 1, rect.top());
  painter->drawLine(rect.left() + 1, rect.bottom(), rect.right() - 1, rect.bottom());
  painter->drawLine(rect.left(), rect.top() + 1, rect.left(), rect.bottom() - 1);
  if (!openRight) painter->drawLine(rect.right(), rect.top() + 1, rect.right(), rect.bottom() - 1);
}

void VerticalGradient(QPainter* painter, QRect rect, QColor top, QColor bottom) {
  // The gradient runs from the top-left to the bottom-left corner, so the colour changes only with
  // y.
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter->fillRect(rect, gradient);
}

bool InUpDown(const QWidget* widget) {
  // The check is by class name through the meta-object, so only tool buttons whose direct parent
  // is an UpDownControl match; any other tool button keeps FormStyle's look.
  return widget && widget->parentWidget() &&
         widget->parentWidget()->inherits("platform::qt::UpDownControl");
}

}  // namespace

const QColor SkinStyle::kButtonFace = ToQColor(look::kButtonFace);
const QColor SkinStyle::kDisabledBody = ToQColor(look::kDisabledBody);
const QColor SkinStyle::kDisabledText = ToQColor(look::kDisabledText);
const QColor SkinStyle::kCheckBorder = ToQColor(look::kCheckBorder);
const QColor SkinStyle::kRadioRing = ToQColor(look::kRadioRing);
const QColor SkinStyle::kGroupFrame = ToQColor(look::kGroupFrame);
const QColor SkinStyle::kAttachedUpDown = ToQColor(look::kAttachedUpDown);

// Goes through 8-bit red, green and blue, so any alpha in the colour is dropped.
QColor SkinStyle::Darker(QColor colour) {
  return ToQColor(look::Darker({static_cast<std::uint8_t>(colour.red()),
                                static_cast<std::uint8_t>(colour.green()),
                                static_cast<std::uint8_t>(colour.blue())}));
}

// Any scheme outside 1 to 3 is pulled to the nearer end: 0 becomes 1 and 7 becomes 3.
SkinStyle::SkinStyle(int scheme) : scheme_(std::clamp(scheme, 1, 3)) {}

QColor SkinStyle::frameColour() const {
  return ToQColor(look::SchemeColours(scheme_).frame);
}
QColor SkinStyle::buttonBorder() const {
  return ToQColor(look::SchemeColours(scheme_).buttonBorder);
}
QColor SkinStyle::arrowColour() const {
  return ToQColor(look::SchemeColours(scheme_).arrow);
}

SkinStyle::Pair SkinStyle::bodyOf(Body body) const {
  // Indexes the scheme's body table by the enum's value, so the order of Body must match the order
  // of that table.
  const look::Gradient& pair = look::SchemeColours(scheme_).body[static_cast<int>(body)];
  return {ToQColor(pair.top), ToQColor(pair.bottom)};
}

namespace {

const QColor kMark = ToQColor(look::kMark);
const QColor kDisabledInside = ToQColor(look::kDisabledInside);

// The check box's and radio button's inside, top to bottom, by its state.
std::pair<QColor, QColor> IndicatorBody(QStyle::State state, bool enabled) {
  // A disabled indicator gets a flat inside. Otherwise pressed wins over hover, and hover wins
  // over the normal look.
  if (!enabled) return {kDisabledInside, kDisabledInside};
  const look::Gradient& pair = state & QStyle::State_Sunken      ? look::kIndicatorPressed
                               : state & QStyle::State_MouseOver ? look::kIndicatorHot
                                                                 : look::kIndicatorNormal;
  return {ToQColor(pair.top), ToQColor(pair.bottom)};
}

}  // namespace

// Push buttons keep their own look when they draw only a picture, or are flat.
bool SkinStyle::restyledButton(const QWidget* widget) const {
  const auto* button = qobject_cast<const QPushButton*>(widget);
  // A widget that is not a push button is never restyled; a null widget, drawn without a widget,
  // is.
  if (!button) return widget == nullptr;
  if (button->isFlat()) return false;
  // Only a button with no text and an icon keeps its own look: a button with both the text OK and
  // an icon is restyled.
  return !(button->text().isEmpty() && !button->icon().isNull());
}

void SkinStyle::polish(QWidget* widget) {
  FormStyle::polish(widget);
  // Hot tracking: the look follows the mouse over buttons, boxes and arrows.
  if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
    // Without WA_Hover, Qt neither sets State_MouseOver nor repaints on enter and leave, so the
    // Hot bodies would never be drawn.
    widget->setAttribute(Qt::WA_Hover, true);
  }
}

void SkinStyle::unpolish(QWidget* widget) {
  FormStyle::unpolish(widget);
}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
  switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
      return 1;  // the text moves one pixel while pressed
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      // Matches the 13-pixel box and circle that drawPrimitive draws for the indicators, so the
      // text starts just past them.
      return 13;
    default:
      return FormStyle::pixelMetric(metric, option, widget);
  }
}

void SkinStyle::drawButton(QPainter* painter, QRect rect, Body body, bool enabled) const {
  // The control is drawn in three layers. For a 75x23 rect, the face colour fills it all, the
  // border ring is 73x21 at (1,1), and the body is 71x19 at (2,2).
  painter->fillRect(rect, kButtonFace);  // the outer frame
  const QRect border = rect.adjusted(1, 1, -1, -1);
  const QRect inside = rect.adjusted(2, 2, -2, -2);
  if (!enabled) {
    // A disabled button gets a flat body and a darker face-coloured frame, whatever the body
    // passed in.
    painter->fillRect(inside, kDisabledBody);
    TrimmedFrame(painter, border, Darker(kButtonFace));
    return;
  }
  const Pair pair = bodyOf(body);
  VerticalGradient(painter, inside, pair.top, pair.bottom);
  TrimmedFrame(painter, border, buttonBorder());
}

void SkinStyle::drawArrowButton(QPainter* painter, QRect rect, Qt::ArrowType arrow, Body body,
                                bool enabled) const {
  const Pair pair = enabled ? bodyOf(body) : Pair{kDisabledBody, kDisabledBody};
  VerticalGradient(painter, rect.adjusted(1, 1, -1, -1), pair.top, pair.bottom);
  // The frame takes the full rect while the gradient sits one pixel inside it, so the frame is
  // drawn over the gradient's edge.
  TrimmedFrame(painter, rect, enabled ? frameColour() : Darker(kButtonFace));
  // The glyph: a small filled triangle.
  const QPoint centre = rect.center() + QPoint(1, 1);
  // The triangle's half width is a quarter of the shorter side, and never less than 2: a 16x10
  // rect gives 2 and a 20x20 rect gives 5.
  const int half = std::max(2, std::min(rect.width(), rect.height()) / 4);
  QPainterPath glyph;
  // For an up arrow with half 4 and centre (10,10), the base runs along y 12 from x 6 to 14 and
  // the apex is at (10,8); for a down arrow the sign flips.
  const int rise = arrow == Qt::UpArrow ? -1 : 1;
  glyph.moveTo(centre.x() - half, centre.y() - rise * half / 2);
  glyph.lineTo(centre.x() + half, centre.y() - rise * half / 2);
  glyph.lineTo(centre.x(), centre.y() + rise * (half + 1) / 2);
  glyph.closeSubpath();
  // save and restore keep the caller's pen and brush after the glyph is drawn.
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(enabled ? arrowColour() : kDisabledText);
  painter->drawPath(glyph);
  painter->restore();
}

void SkinStyle::drawEditFrame(QPainter* painter, QRect rect, const QPalette& palette, bool enabled,
                              bool readOnly, bool openRight) const {
  painter->save();
  painter->setPen(enabled ? frameColour() : Darker(kButtonFace));
  painter->setBrush(Qt::NoBrush);
  const QRect outer = rect.adjusted(0, 0, -1, -1);
  painter->drawLine(outer.topLeft(), outer.topRight());
  painter->drawLine(outer.bottomLeft(), outer.bottomRight());
  painter->drawLine(outer.topLeft(), outer.bottomLeft());
  if (!openRight) painter->drawLine(outer.topRight(), outer.bottomRight());
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  // The inner ring takes the edit's Base colour while the box is enabled and writable, and the
  // face colour when it is disabled or read-only, so that the body's edge changes with it.
  painter->setPen(enabled && !readOnly ? palette.color(QPalette::Base) : kButtonFace);
  painter->drawLine(inner.topLeft(), inner.topRight());
  painter->drawLine(inner.bottomLeft(), inner.bottomRight());
  painter->drawLine(inner.topLeft(), inner.bottomLeft());
  if (!openRight) painter->drawLine(inner.topRight(), inner.bottomRight());
  painter->restore();
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
  const bool enabled = option->state & State_Enabled;
  switch (element) {
    case PE_PanelButtonCommand:
      // A button that is not restyled falls through to FormStyle after the switch.
      if (!restyledButton(widget)) break;
      {
        Body body = Body::Normal;
        // Precedence is pressed, then hot, then ticked or partly ticked, then focused or default.
        // A focused button under the mouse is therefore drawn Hot.
        if (option->state & State_Sunken) {
          body = Body::Pressed;
        } else if (option->state & State_MouseOver) {
          body = Body::Hot;
        } else if (option->state & (State_On | State_NoChange)) {
          body = Body::Ticked;
        } else if (option->state & State_HasFocus) {
          body = Body::Focused;
        } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
                   button && (button->features & QStyleOptionButton::DefaultButton)) {
          body = Body::Focused;
        }
        drawButton(painter, option->rect, body, enabled);
      }
      return;
    case PE_FrameFocusRect: {
      painter->save();
      QPen dotted(Qt::black, 1, Qt::DotLine);
      painter->setPen(dotted);
      painter->setBrush(Qt::NoBrush);
      // Applies to every widget that asks for a focus rectangle, not only restyled ones.
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    }
    case PE_IndicatorCheckBox: {
      // The 13x13 box sits at the left of the option rect and is centred vertically: with a rect
      // 20 pixels high, it starts 3 pixels down.
      const QRect box(option->rect.x(), option->rect.y() + (option->rect.height() - 13) / 2, 13,
                      13);
      const auto [top, bottom] = IndicatorBody(option->state, enabled);
      VerticalGradient(painter, box, top, bottom);
      // The border and the tick keep their colours when disabled; only the inside turns white.
      painter->save();
      painter->setPen(kCheckBorder);
      painter->drawRect(box.adjusted(0, 0, -1, -1));
      if (option->state & State_NoChange) {
        // A partly ticked box shows a 7x7 square, which is 13 less 3 on each side.
        painter->fillRect(box.adjusted(3, 3, -3, -3), kMark);
      } else if (option->state & State_On) {
        painter->setPen(QPen(kMark, 2));
        // The tick is a two-pixel polyline through (3,6), (5,9) and (10,3) from the box's
        // top-left.
        painter->drawPolyline(QPolygon({box.topLeft() + QPoint(3, 6), box.topLeft() + QPoint(5, 9),
                                        box.topLeft() + QPoint(10, 3)}));
      }
      painter->restore();
      return;
    }
    case PE_IndicatorRadioButton: {
      const QRect circle(option->rect.x(), option->rect.y() + (option->rect.height() - 13) / 2, 13,
                         13);
      const auto [top, bottom] = IndicatorBody(option->state, enabled);
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing, false);
      QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
      gradient.setColorAt(0, top);
      gradient.setColorAt(1, bottom);
      painter->setBrush(gradient);
      painter->setPen(kRadioRing);  // the ring and the dot keep their colours when disabled
      painter->drawEllipse(circle.adjusted(0, 0, -1, -1));
      if (option->state & State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kMark);
        // The dot is the circle's rect less 4 on each side: a 5x5 ellipse centred in the 13-pixel
        // circle.
        painter->drawEllipse(circle.adjusted(4, 4, -4, -4));
      }
      painter->restore();
      return;
    }
    case PE_PanelLineEdit: {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      // A frame width of zero, as for an edit box made without a border, is left to FormStyle.
      if (!frame || frame->lineWidth <= 0) break;  // an edit box without a frame keeps its look
      // The fill stops two pixels in, where the two rings drawn by drawEditFrame begin.
      painter->fillRect(option->rect.adjusted(2, 2, -2, -2), option->palette.brush(QPalette::Base));
      drawEditFrame(painter, option->rect, option->palette, enabled, option->state & State_ReadOnly,
                    widget && widget->property("upDownAttached").toBool());
      return;
    }
    case PE_FrameLineEdit:
      // Draws the same frame as the panel case, without the fill.
      drawEditFrame(painter, option->rect, option->palette, enabled, option->state & State_ReadOnly,
                    widget && widget->property("upDownAttached").toBool());
      return;
    case PE_Widget:
      // Only the up-down control gets this background and outline; every other PE_Widget goes to
      // FormStyle.
      if (widget && widget->inherits("platform::qt::UpDownControl")) {
        painter->fillRect(option->rect, frameColour());
        painter->setPen(enabled ? kAttachedUpDown : Darker(kButtonFace));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
      }
      break;
    case PE_FrameMenu:
    case PE_PanelMenu:
      // The drop-down list of a combo box.
      if (widget && widget->inherits("QComboBoxPrivateContainer")) {
        painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
        painter->setPen(frameColour());
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
      }
      break;
    default:
      break;
  }
  FormStyle::drawPrimitive(element, option, painter, widget);
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  switch (element) {
    case CE_PushButtonBevel:
      if (!restyledButton(widget)) break;
      // The bevel goes through PE_PanelButtonCommand, so the choice of body is made in one place.
      drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
      return;
    case CE_PushButtonLabel:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
          button && restyledButton(widget)) {
        // A copy of the option is changed, so the caller's palette stays as it was.
        QStyleOptionButton label = *button;
        const bool grey = !(option->state & State_Enabled) || (option->state & State_NoChange);
        // The label is black when enabled and grey when disabled or partly ticked, whatever colour
        // the button's palette holds.
        label.palette.setColor(QPalette::ButtonText, grey ? kDisabledText : QColor(Qt::black));
        // The Disabled group is set as well, because FormStyle may read the colour from that group
        // for a disabled button.
        label.palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
        FormStyle::drawControl(element, &label, painter, widget);
        return;
      }
      break;
    default:
      break;
  }
  FormStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  const bool enabled = option->state & State_Enabled;
  switch (control) {
    case CC_GroupBox: {
      const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
      if (!box) break;
      painter->save();
      const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
      const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
      QRegion around(option->rect);
      if (!label.isEmpty()) around -= QRegion(label);
      // The clip leaves out the label's rect, so the frame's top line stops either side of the
      // title instead of running through it.
      painter->setClipRegion(around);
      TrimmedFrame(painter, frame.adjusted(0, 0, -1, -1), kGroupFrame);
      painter->setClipping(false);
      if (!label.isEmpty()) {
        // The title is drawn in WindowText, the role that createWidget sets to the form's text
        // colour.
        painter->setPen(option->palette.color(QPalette::WindowText));
        painter->drawText(label, Qt::AlignCenter | Qt::TextSingleLine, box->text);
      }
      painter->restore();
      return;
    }
    case CC_ToolButton:
      if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
          tool && InUpDown(widget)) {
        Body body = Body::Normal;
        if (option->state & State_Sunken) {
          body = Body::Pressed;
        } else if (option->state & State_MouseOver) {
          body = Body::Hot;
        }
        drawArrowButton(painter, option->rect, tool->arrowType, body, enabled);
        return;
      }
      break;
    case CC_ComboBox:
      if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        // A combo box without a frame is left to FormStyle.
        if (!combo->frame) break;
        painter->fillRect(option->rect.adjusted(2, 2, -2, -2),
                          option->palette.brush(QPalette::Base));
        // A combo box that cannot be edited gets the read-only inner ring.
        drawEditFrame(painter, option->rect, option->palette, enabled, !combo->editable, false);
        const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget)
                                .intersected(option->rect.adjusted(2, 2, -2, -2));
        Body body = Body::Normal;
        if (option->state & State_Sunken) {
          body = Body::Pressed;
        } else if (option->state & State_MouseOver) {
          body = Body::Hot;
        }
        drawArrowButton(painter, arrow, Qt::DownArrow, body, enabled);
        return;
      }
      break;
    default:
      break;
  }
  FormStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace platform::qt
