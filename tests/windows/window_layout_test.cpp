#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "tests/windows/desktop_fixture.h"
#include "windows/gauge.h"

using sortilex::testing::TDesktopFixture;

namespace {

struct TControlRow {
  const char* name;
  const char* parent;
  QString caption;  // empty where the control shows no caption
  QRect place;      // within the parent
};

QString CaptionOf(const QWidget& control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  if (auto* group = qobject_cast<const QGroupBox*>(&control)) return group->title();
  return {};
}

// A label or check box may be wider than its place, to show all its caption
// in the font at hand; everything else sits exactly in its place.
void CheckControls(const QWidget& window, const std::vector<TControlRow>& rows) {
  for (const TControlRow& row : rows) {
    const auto* control = window.findChild<QWidget*>(row.name);
    QVERIFY2(control != nullptr, row.name);
    QCOMPARE(control->parentWidget()->objectName(), QString(row.parent));
    QCOMPARE(CaptionOf(*control), row.caption);
    const QRect place = control->geometry();
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QCheckBox*>(control)) {
      QCOMPARE(place.topLeft(), row.place.topLeft());
      QCOMPARE(place.height(), row.place.height());
      QCOMPARE(place.width(), std::max(row.place.width(), control->sizeHint().width()));
    } else {
      QCOMPARE(place, row.place);
    }
  }
}

// The object names of the widgets that Tab visits, from `first` on.
QStringList TabOrder(QWidget* first, int count) {
  QStringList names;
  QWidget* widget = first;
  while (names.size() < count) {
    if (widget->focusPolicy() & Qt::TabFocus) names << widget->objectName();
    widget = widget->nextInFocusChain();
  }
  return names;
}

void CheckFixedWindow(const QWidget& window, const QString& caption, QSize client, QPoint place) {
  QCOMPARE(window.windowTitle(), caption);
  QCOMPARE(window.size(), client);
  QCOMPARE(window.minimumSize(), client);
  QCOMPARE(window.maximumSize(), client);
  QCOMPARE(window.pos(), place);
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindow() {
    TDesktopFixture desktop;
    sortilex::TForm1& form = desktop.Form1();
    CheckFixedWindow(form, "Sortilex 0.70 Lite", {393, 170}, {150, 150});
    CheckControls(form, {
        {"GroupBox3", "Form1", "", {8, 0, 241, 113}},
        {"Label2", "GroupBox3", "Path to log file:", {8, 16, 70, 13}},
        {"Label3", "GroupBox3", "Path to destination directory for sorting:", {9, 56, 183, 13}},
        {"Edit1", "Form1", "", {16, 32, 201, 21}},
        {"Button2", "Form1", "...", {224, 32, 17, 21}},
        {"Edit2", "Form1", "", {16, 72, 201, 21}},
        {"Button3", "Form1", "...", {224, 72, 17, 21}},
        {"GroupBox1", "Form1", "", {256, 0, 129, 113}},
        {"Button1", "Form1", "S T A R T  !", {264, 16, 113, 25}},
        {"Button4", "Form1", "Detailed settings", {264, 48, 113, 25}},
        {"Button5", "GroupBox1", "About program...", {8, 80, 113, 25}},
        {"GroupBox2", "Form1", " Progress: ", {8, 120, 377, 41}},
        {"Gauge1", "GroupBox2", "", {8, 16, 361, 17}},
    });
    QVERIFY(form.Edit1->text().isEmpty());
    QVERIFY(form.Edit2->text().isEmpty());
    QCOMPARE(form.Gauge1->Progress(), 0);
    QCOMPARE(form.Gauge1->MaxValue(), 100);
    QCOMPARE(TabOrder(form.Button1, 8),
             QStringList({"Button1", "Button4", "Edit1", "Button2", "Edit2", "Button3",
                          "Button5", "Button1"}));
    for (auto* button : form.findChildren<QPushButton*>()) {
      if (button->window() != &form) continue;  // the open dialog's own
      QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Button1);
  }

  void mainWindowMenuAndOpenDialog() {
    TDesktopFixture desktop;
    sortilex::TForm1& form = desktop.Form1();
    QStringList items;
    for (const QAction* action : form.PopupMenu1->actions()) {
      items << action->objectName() + " " + action->text();
    }
    QCOMPARE(items, QStringList({"Uloitdosouboru1 Write to file", "Vytisknout1 Print",
                                 "Zobrazitnpovdu1 Display help"}));
    QCOMPARE(form.OpenDialog1->nameFilters(),
             QStringList({u"Všechny soubory (*.*)"_qs, "REP soubory (*.rep)",
                          "LOG soubory (*.log)", "Report soubory (report.*)"}));
    QCOMPARE(form.OpenDialog1->selectedNameFilter(), u"Všechny soubory (*.*)"_qs);
    QCOMPARE(form.OpenDialog1->fileMode(), QFileDialog::AnyFile);
  }

  void settingsWindow() {
    TDesktopFixture desktop;
    sortilex::TForm3& form = desktop.Form3();
    QVERIFY(form.isHidden());
    CheckFixedWindow(form, "Detailed settings", {233, 105}, {224, 215});
    CheckControls(form, {
        {"GroupBox2", "Form3", " Switches: ", {8, 8, 137, 89}},
        {"CheckBox2", "Form3", "Move files", {16, 24, 121, 17}},
        {"CheckBox3", "Form3", "Keep duplicates", {16, 48, 121, 17}},
        {"CheckBox4", "GroupBox2", "Sorting into subdirs", {8, 64, 121, 17}},
        {"Button2", "Form3", "OK", {152, 16, 73, 25}},
        {"Button1", "Form3", "Default", {152, 48, 73, 25}},
    });
    QVERIFY(!form.CheckBox2->isChecked());
    QVERIFY(form.CheckBox3->isChecked());
    QVERIFY(form.CheckBox4->isChecked());
    QCOMPARE(TabOrder(form.CheckBox2, 6),
             QStringList({"CheckBox2", "CheckBox3", "CheckBox4", "Button1", "Button2",
                          "CheckBox2"}));
  }

  void protocolWindow() {
    TDesktopFixture desktop;
    sortilex::TForm4& form = desktop.Form4();
    QVERIFY(form.isHidden());
    QCOMPARE(form.windowTitle(), QString("Sortilex protocol"));
    QCOMPARE(form.size(), QSize(355, 267));
    QCOMPARE(form.pos(), QPoint(178, 169));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form.maximumSize().width() > 355);
    form.layout()->activate();
    QCOMPARE(form.ListBox1->geometry(), QRect(0, 0, 355, 248));
    QCOMPARE(form.StatusBar1->geometry(), QRect(0, 248, 355, 19));
    const auto* panel = form.StatusBar1->findChild<QLabel*>();
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->text(), QString("PopUp menu can be invoked by mouse's right button"));
    QCOMPARE(form.ListBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(form.ListBox1->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(form.StatusBar1->contextMenuPolicy(), Qt::DefaultContextMenu);
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
