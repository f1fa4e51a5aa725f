#include "platform/qt/no_saved_state.h"

#include <QSettings>

namespace platform::qt {

void DiscardQtSettings() {
  // Below a character device no folder can be made and no file opened (ENOTDIR).
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, nowhere);
    }
  }
}

}  // namespace platform::qt
