// The open-file dialog of the form layer: Qt's own dialog, driven as a user would.
#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/qt/qt_window.h"
#include "support/qt_test_main.h"
#include "support/text.h"
#include "support/when_open.h"

using platform::ControlKind;
using platform::Event;
using platform::Window;
namespace fs = std::filesystem;

namespace {

// The form holds just the file dialog control, with every existence and overwrite check switched
// on. Its timer's ticks show that the event loop keeps running while the dialog is open.
platform::WindowForm DialogForm() {
  platform::WindowForm form{.name = "Dialogs", .caption = "dialogs", .width = 200, .height = 100};
  form.controls = {{.kind = ControlKind::FileDialog,
                    .name = "通用对话框1",
                    .dialog = platform::FileDialogSettings{.hideReadOnly = true,
                                                           .fileMustExist = true,
                                                           .pathMustExist = true,
                                                           .overwritePrompt = true}},
                   {.kind = ControlKind::Timer, .name = "timer", .events = {Event::Tick}}};
  return form;
}

// Runs `act` on the dialog once it is open.
using WhenDialogOpen = testing_support::WhenOpen<QFileDialog>;

// Types a name into the dialog's file name box and presses Enter, as a user does: once the dialog
// is the active window and shows the files of its folder (it lists them in the background), into
// the box with the focus. Until then the file it proposed would stay selected besides.
void Type(QFileDialog* dialog, const QString& name) {
  // The dialog lists its folder through a QFileSystemModel behind a proxy. Both casts must
  // succeed, or the wait below has nothing to poll.
  auto* proxy = qobject_cast<QAbstractProxyModel*>(dialog->proxyModel());
  auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
  QVERIFY(files);
  QVERIFY(QTest::qWaitForWindowActive(dialog));
  // The current directory's row count turns positive only once the background listing has arrived.
  QVERIFY(QTest::qWaitFor(
      [&] { return files->rowCount(files->index(dialog->directory().absolutePath())) > 0; }));
  // The name box is found by its object name in Qt's widget-based dialog.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit);
  // Clicking gives the box the focus a user would give it, and hasFocus confirms the click landed
  // before the text is typed.
  QTest::mouseClick(edit, Qt::LeftButton);
  QVERIFY(edit->hasFocus());
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

// One window with the dialog control is shared by all slots. It is loaded in initTestCase and
// closed in cleanupTestCase, so each slot sees the file name left by the slots that ran before it.
class QtFileDialogTest : public QObject {
  Q_OBJECT
  fs::path folder_;
  Window* window_ = nullptr;
  int ticks_ = 0;

  // Writes a one-byte file so the dialog's fileMustExist check passes for it.
  fs::path makeFile(const std::string& name) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << "x";
    return path;
  }

 private slots:
  void initTestCase() {
    // The process id keeps this scratch folder apart from other runs. cleanupTestCase removes it
    // with everything in it.
    folder_ = fs::temp_directory_path() / ("autoshutdown-dialog-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    platform::WindowHandlers handlers;
    handlers.controls = {{"timer", Event::Tick, [this](Window&) { ++ticks_; }}};
    window_ = testing_support::Platform().windows().load(DialogForm(), handlers, nullptr);
    window_->show();
    // A 10 ms period; ticks_ counts each Tick and is read while the dialog is open in
    // ticksGoOnWhileItIsOpen.
    window_->restartTimer("timer", 10);
  }
  void cleanupTestCase() {
    window_->requestClose();
    fs::remove_all(folder_);
  }

  // This slot runs first, before any file has been chosen, so the name is still empty after the
  // cancel. openFileDialog returns false on cancel.
  void cancelBeforeAnyChoiceLeavesItEmpty() {
    WhenDialogOpen open([](QFileDialog* dialog) {
      QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));  // Qt's own dialog
      QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
      dialog->reject();
    });
    QVERIFY(!window_->openFileDialog("通用对话框1"));
    QCOMPARE(Q(window_->fileName("通用对话框1")), QString());
  }

  void chosenThenProposedThenKeptOnCancel() {
    const fs::path ring = makeFile("铃声 2.mp3");
    {
      WhenDialogOpen open(
          [&](QFileDialog* dialog) { Type(dialog, QString::fromStdString(ring.string())); });
      QVERIFY(window_->openFileDialog("通用对话框1"));
    }
    QCOMPARE(window_->fileName("通用对话框1"), ring.string());

    // Reopening proposes the last confirmed path as the selection, and cancelling must not clear
    // the stored name.
    QString proposed;
    WhenDialogOpen open([&](QFileDialog* dialog) {
      proposed = dialog->selectedFiles().value(0);
      dialog->reject();
    });
    QVERIFY(!window_->openFileDialog("通用对话框1"));
    QCOMPARE(proposed, QString::fromStdString(ring.string()));  // the last confirmed path
    QCOMPARE(window_->fileName("通用对话框1"), ring.string());  // a cancel keeps it
  }

  void namesThatAreNotUtf8AreKeptAsBytes() {
    const fs::path ring = makeFile("\xc4\xd6\xd6\xd3.mp3");  // GBK
    WhenDialogOpen open([&](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(folder_.string()));
      // decodeName gives the QString Qt uses for those raw on-disk bytes. fileName must then hand
      // back the original bytes, not a UTF-8 re-encoding.
      Type(dialog, QFile::decodeName(QByteArray::fromStdString(ring.string())));
    });
    QVERIFY(window_->openFileDialog("通用对话框1"));
    QCOMPARE(window_->fileName("通用对话框1"), ring.string());
  }

  void aFileThatDoesNotExistIsRefused() {
    bool refused = false;
    // The refusal comes as a warning box opened from inside the dialog. Its watcher is therefore
    // emplaced from within the dialog's callback.
    std::optional<testing_support::WhenOpen<QMessageBox>> warned;
    WhenDialogOpen open([&](QFileDialog* dialog) {
      warned.emplace([&, dialog](QMessageBox* warning) {
        refused = true;
        warning->accept();
        // Accepting the warning leaves the dialog open, so it is rejected here to end
        // openFileDialog.
        dialog->reject();
      });
      Type(dialog, QString::fromStdString((folder_ / "没有这个文件.mp3").string()));
    });
    const std::string before = window_->fileName("通用对话框1");
    QVERIFY(!window_->openFileDialog("通用对话框1"));
    QVERIFY(refused);
    // A refused name leaves the previously stored file name in place.
    QCOMPARE(window_->fileName("通用对话框1"), before);
  }

  void ticksGoOnWhileItIsOpen() {
    bool ticked = false;
    WhenDialogOpen open([&](QFileDialog* dialog) {
      const int before = ticks_;
      // Five 10 ms ticks within five seconds show that timer events are still delivered while the
      // dialog runs.
      ticked = QTest::qWaitFor([&] { return ticks_ - before >= 5; }, 5000);
      dialog->reject();
    });
    window_->openFileDialog("通用对话框1");
    QVERIFY(ticked);
  }

  void itSpeaksChinese() {
    fs::create_directories(folder_ / "子目录");
    const fs::path file = makeFile("旧.mp3");
    // The file gets a fixed modification time so the date column's text can be compared exactly.
    // utimes sets both the access and the modification time to that same stamp.
    const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5));
    const timeval times[2] = {{stamp.toSecsSinceEpoch(), 0}, {stamp.toSecsSinceEpoch(), 0}};
    QCOMPARE(utimes(file.c_str(), times), 0);

    QString accept, folderType, date;
    WhenDialogOpen open([&](QFileDialog* dialog) {
      accept = dialog->labelText(QFileDialog::Accept);
      dialog->setDirectory(QString::fromStdString(folder_.string()));
      auto* proxy = qobject_cast<QAbstractProxyModel*>(dialog->proxyModel());
      auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
      if (files) {
        // Reads a model column's display text for a path, mapped through the proxy. Column 2 is
        // the type and column 3 the modification date.
        const auto shown = [&](const fs::path& path, int column) {
          const QModelIndex source = files->index(QString::fromStdString(path.string()), column);
          return proxy->mapFromSource(source).data().toString();
        };
        // QTRY_VERIFY waits until the background listing has filled in the date column.
        QTRY_VERIFY(!shown(file, 3).isEmpty());
        folderType = shown(folder_ / "子目录", 2);
        date = shown(file, 3);
      }
      dialog->reject();
    });
    window_->openFileDialog("通用对话框1");
    QCOMPARE(accept, QString::fromUtf8("打开(&O)"));
    QCOMPARE(folderType, QString::fromUtf8("文件夹"));
    QCOMPARE(date, QStringLiteral("2001/2/3 4:05"));
  }
};

AUTOSHUTDOWN_QT_TEST_MAIN(QtFileDialogTest)
#include "qt_file_dialog_test.moc"
