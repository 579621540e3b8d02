#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "tests/windows/desktop_fixture.h"

using sortilex::testing::TDesktopFixture;

namespace {

// Real input through the X server, as a person gives it. From the keyboard:
// Tab to the report's "...", Space, the report's path typed into the dialog,
// Return. With the mouse: a click on "...", then one on the dialog's Cancel.
// Arguments: "keyboard" or "mouse", the report's host path, the place of
// Cancel within the dialog.
const char* const kInput = R"sh(
set -eu
how=$1 report=$2 cancel_x=$3 cancel_y=$4
main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Sortilex 0.70 Lite$' | head -n 1)
if [ "$how" = keyboard ]; then
  xdotool key Tab Tab Tab space
else
  xdotool mousemove --window "$main" 232 42 click 1
fi
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1)
# Keys go where the window manager has put the focus.
tries=0
while [ "$(xdotool getwindowfocus)" != "$dialog" ]; do
  tries=$((tries + 1))
  [ $tries -lt 600 ] || { echo "the dialog never got the focus" >&2; exit 1; }
  sleep 0.1
done
if [ "$how" = keyboard ]; then
  xdotool type --delay 0 "$report"
  xdotool key Return
else
  xdotool mousemove --window "$dialog" "$cancel_x" "$cancel_y" click 1
fi
)sh";

// Runs the input script, letting the program handle events (and run the
// dialog) meanwhile.
bool RunInput(const QStringList& arguments) {
  QProcess input;
  input.setProcessChannelMode(QProcess::ForwardedChannels);
  input.start("sh", QStringList{"-c", kInput, "input"} + arguments);
  if (!input.waitForStarted()) return false;
  while (input.state() != QProcess::NotRunning) QTest::qWait(20);
  return input.exitStatus() == QProcess::NormalExit && input.exitCode() == 0;
}

// Where the Cancel button of the dialog will be, within the dialog.
QPoint CancelButtonCentre(QFileDialog& dialog) {
  // Laid out as it will be once shown: every layout from the outside in.
  dialog.layout()->activate();
  for (QWidget* part : dialog.findChildren<QWidget*>()) {
    if (part->layout() != nullptr) part->layout()->activate();
  }
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  const QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  return cancel->mapTo(&dialog, cancel->rect().center());
}

}  // namespace

class DialogFocusTest : public QObject {
  Q_OBJECT

 private slots:
  void focusAfterTheFileDialog_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("report_field");
    QTest::newRow("confirmed from the keyboard") << "keyboard"
                                                 << "C:\\r.rep";
    QTest::newRow("cancelled with the mouse") << "mouse"
                                              << "";
  }

  void focusAfterTheFileDialog() {
    QFETCH(QString, how);
    QFETCH(QString, report_field);
    TDesktopFixture desktop;
    desktop.MakeFile("r.rep", "report\r\n");
    sortilex::TForm1& form = desktop.Form1();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QPoint cancel = CancelButtonCentre(*form.OpenDialog1);

    QVERIFY(RunInput({how, QString::fromStdString((desktop.temp / "r.rep").string()),
                      QString::number(cancel.x()), QString::number(cancel.y())}));
    QCOMPARE(form.Edit1->text(), report_field);
    // The window manager's answer comes as events.
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QTRY_COMPARE(QApplication::focusWidget(), form.Button2);
    QVERIFY(form.Button2->hasFocus());
    const QString picture = "focus_after_file_dialog_" + how + ".png";
    QVERIFY(QApplication::primaryScreen()->grabWindow(0).save(picture));
    qInfo() << "the screen now:" << QDir::current().filePath(picture);

    QProcess::execute("xdotool", {"key", "Tab", "type", "--delay", "0", "next field"});
    QTRY_COMPARE(form.Edit2->text(), "next field");
    QCOMPARE(QApplication::focusWidget(), form.Edit2);
  }
};

QTEST_MAIN(DialogFocusTest)
#include "dialog_focus_test.moc"
