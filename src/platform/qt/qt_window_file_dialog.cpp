// The file dialog controls of a window.
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_window.h"

namespace platform::qt {

std::string QtWindow::fileName(std::string_view dialog) const {
  return control(dialog).fileName;
}

bool QtWindow::openFileDialog(std::string_view dialog) {
  Control& made = control(dialog);
  if (!made.form->dialog || destroyed()) return false;
  const std::optional<std::string> chosen =
      ShowOpenFileDialog(*made.form->dialog, made.fileName, widget_);
  if (!chosen) return false;  // a cancel keeps the file name the dialog had
  made.fileName = *chosen;
  return true;
}

}  // namespace platform::qt
