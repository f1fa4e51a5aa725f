/*
 * Table-driven checks of the two helpers that decide how Qt starts. ChoosePlatform turns a
 * requested platform and the X and Wayland display values into a platform list and an optional
 * failure text. StartFailureCause reduces the messages Qt printed while failing to one cause line.
 * Each _data slot fills rows that its paired slot reads with QFETCH, so the column names and types
 * in each pair must match. QTEST_APPLESS_MAIN builds no application object, so both helpers run as
 * plain functions.
 */
#include <QTest>

#include "platform/qt/platform_choice.h"

using platform::qt::ChoosePlatform;
using platform::qt::PlatformChoice;
using platform::qt::StartFailureCause;

namespace {

const QByteArray kUnset;  // a null array: the variable is not set at all

// Maps the table's null-versus-empty distinction onto C strings. A null QByteArray becomes
// nullptr, meaning the variable is unset. QByteArray("") becomes a pointer to an empty string,
// which several rows expect to be treated like unset.
const char* Value(const QByteArray& variable) {
  return variable.isNull() ? nullptr : variable.constData();
}

}  // namespace

class PlatformChoiceTest : public QObject {
  Q_OBJECT
 private slots:
  // The last two columns hold the expected platform list and whether a failure text is expected.
  // The list is empty both when the user's request is left as given and when nothing can start.
  // With only X present the list is just xcb; with both, xcb comes before wayland.
  void choose_data() {
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("platforms");
    QTest::addColumn<bool>("fails");
    QTest::newRow("X only") << kUnset << QByteArray(":0") << kUnset << "xcb" << false;
    QTest::newRow("XWayland: X first, Wayland if X will not start")
        << kUnset << QByteArray(":0") << QByteArray("wayland-0") << "xcb;wayland" << false;
    QTest::newRow("an empty choice is no choice")
        << QByteArray("") << QByteArray(":0") << QByteArray("wayland-0") << "xcb;wayland" << false;
    QTest::newRow("Wayland only") << kUnset << kUnset << QByteArray("wayland-0") << "wayland"
                                  << false;
    QTest::newRow("empty DISPLAY is no X")
        << kUnset << QByteArray("") << QByteArray("wayland-0") << "wayland" << false;
    QTest::newRow("nothing") << kUnset << kUnset << kUnset << "" << true;
    QTest::newRow("nothing but empty values")
        << QByteArray("") << QByteArray("") << QByteArray("") << "" << true;
    // A non-empty request yields an empty list, so the user's choice is used unchanged. It fails
    // only when it names X alone and there is no DISPLAY, even with options after a colon. A list
    // that goes on to wayland does not fail.
    QTest::newRow("the user's Wayland stands")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << "" << false;
    QTest::newRow("the user's offscreen needs no display")
        << QByteArray("offscreen") << kUnset << kUnset << "" << false;
    QTest::newRow("the user's X without DISPLAY")
        << QByteArray("xcb") << kUnset << QByteArray("wayland-0") << "" << true;
    QTest::newRow("the user's X with options, without DISPLAY")
        << QByteArray("xcb:nomitshm") << kUnset << QByteArray("wayland-0") << "" << true;
    QTest::newRow("the user's list may go on to Wayland")
        << QByteArray("xcb;wayland") << kUnset << QByteArray("wayland-0") << "" << false;
  }
  void choose() {
    QFETCH(QByteArray, requested);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QString, platforms);
    QFETCH(bool, fails);
    // Each value passes through Value, so unset and empty variables reach ChoosePlatform as
    // nullptr and as "" respectively.
    const PlatformChoice choice = ChoosePlatform(Value(requested), Value(display), Value(wayland));
    QCOMPARE(QString::fromStdString(choice.platforms), platforms);
    // Only whether a failure text exists is checked, not its wording.
    QCOMPARE(!choice.failure.empty(), fails);
  }

  // Real causes are kept in order and joined with "; ". The "Could not load ... even though it was
  // found" restatements drop out when a cause precedes them, and a repeated cause counts once.
  void failureLine_data() {
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("line");
    const QString fatal =
        "This application failed to start because no Qt platform plugin could "
        "be initialized. Reinstalling the application may fix this problem.";
    QTest::newRow("X unreachable") << QStringList{"could not connect to display :987",
                                                  "Could not load the Qt platform plugin \"xcb\" "
                                                  "in \"\" even though it was found.",
                                                  fatal}
                                   << "could not connect to display :987";
    QTest::newRow("both tried, both causes in order")
        << QStringList{"could not connect to display :987",
                       "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                       "found.",
                       "Failed to create wl_display (No such file or directory)",
                       "Could not load the Qt platform plugin \"wayland\" in \"\" even though it "
                       "was found."}
        << "could not connect to display :987; Failed to create wl_display (No such file or "
           "directory)";
    QTest::newRow("a plugin not installed")
        << QStringList{"Could not find the Qt platform plugin \"wayland\" in \"\""}
        << "Could not find the Qt platform plugin \"wayland\" in \"\"";
    // A restatement with no cause before it is kept as the line, so something said never reduces
    // to nothing.
    QTest::newRow("only the restatement: it stands") << QStringList{
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."}
        << "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.";
    QTest::newRow("a cause said twice counts once")
        << QStringList{"could not connect to display :1", "could not connect to display :1"}
        << "could not connect to display :1";
    // An empty message contributes nothing, so the fatal text itself is the fallback.
    QTest::newRow("nothing said: Qt's closing words") << QStringList{"", fatal} << fatal;
  }
  void failureLine() {
    QFETCH(QStringList, messages);
    QFETCH(QString, line);
    std::vector<std::string> said;
    for (const QString& message : messages)
      said.push_back(message.toStdString());
    // Must match the fatal text in the table's last row, since that row expects it returned
    // unchanged.
    const std::string fatal =
        "This application failed to start because no Qt platform plugin could be initialized. "
        "Reinstalling the application may fix this problem.";
    QCOMPARE(QString::fromStdString(StartFailureCause(said, fatal)), line);
  }
};

QTEST_APPLESS_MAIN(PlatformChoiceTest)
#include "platform_choice_test.moc"
