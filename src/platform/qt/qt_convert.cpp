#include "platform/qt/qt_convert.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>

#include "platform/image.h"

namespace platform::qt {

QFont ToQFont(const std::optional<Font>& font) {
  if (!font) return QApplication::font();
  return SizedFont(ToQString(font->face), font->pixelHeight, font->bold);
}

QFont SizedFont(const QString& face, int pixels, bool bold) {
  QFont font(face);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(false);
  // Song faces carry hand-tuned bitmaps for small sizes, and a Chinese desktop draws 宋体 from
  // them, unsmoothed, up to 16 pixels. Smoothing would draw the outlines instead.
  const QString resolved = QFontInfo(font).family();
  const bool song =
      resolved.contains(QStringLiteral("UMing")) || resolved.contains(QStringLiteral("SimSun"));
  if (song && pixels <= kLargestBitmapPixels) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

Qt::Alignment ToQtAlignment(Align align, bool wrap) {
  Qt::Alignment horizontal = align == Align::Centre  ? Qt::AlignHCenter
                             : align == Align::Right ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  return horizontal | (wrap ? Qt::AlignTop : Qt::AlignVCenter);
}

// Decoded by libpng and libjpeg rather than Qt's image plugins, which Qt would load, all of them,
// only to probe the format.
QPixmap ToQPixmap(std::span<const unsigned char> picture) {
  std::optional<Image> decoded = DecodePicture(picture);
  if (!decoded) return {};
  const QImage image(decoded->rgba.data(), decoded->width, decoded->height, decoded->width * 4,
                     QImage::Format_RGBA8888);
  return QPixmap::fromImage(image);  // a deep copy: the decoded pixels may go
}

}  // namespace platform::qt
