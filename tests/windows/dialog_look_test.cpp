#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "tests/windows/desktop_fixture.h"
#include "windows/ccc.h"
#include "windows/controls/window_font.h"

using sortilex::TDialogSeam;
using sortilex::testing::TDesktopFixture;

namespace {

// Runs `look` on the modal dialog of type T that `open` shows, then closes it.
template <typename T>
void LookAtModal(const std::function<void()>& open, const std::function<void(T&)>& look) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen = true;
    look(*dialog);
    static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
  });
  open();
  QVERIFY(seen);
}

QRect AvailableArea(const QWidget& window) { return window.screen()->availableGeometry(); }

// The frame's distances to the screen area's left and right edges, and to
// its top and bottom.
void CheckCentred(const QRect& frame, const QRect& area) {
  QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
  QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
}

// A chooser shown over its owner's place, as the main window shows it.
std::unique_ptr<sortilex::TForm2> ShownChooser(TDesktopFixture& desktop) {
  std::unique_ptr<sortilex::TForm2> chooser = desktop.Form1().MakeChooser();
  chooser->show();
  return chooser;
}

}  // namespace

class DialogLookTest : public QObject {
  Q_OBJECT

 private slots:
  // Centred horizontally and one third of the way down the screen, the
  // first time and every time after.
  void theOpenDialogIsOneThirdDownEveryTime() {
    TDesktopFixture desktop;
    sortilex::TForm1& form = desktop.Form1();
    form.show();
    const QRect area = AvailableArea(form);
    for (int time = 0; time < 3; ++time) {
      QRect frame;
      LookAtModal<QFileDialog>([&] { QTest::mouseClick(form.Button2, Qt::LeftButton); },
                               [&](QFileDialog& dialog) { frame = dialog.frameGeometry(); });
      QCOMPARE(frame.left() - area.left(), area.right() - frame.right());
      QCOMPARE(frame.top() - area.top(), (area.height() - frame.height()) / 3);
    }
  }

  // In the windows' font, and at its fixed size every column of a file
  // shows whole: its size, type and date are not cut short.
  void theOpenDialogShowsItsColumnsWhole() {
    TDesktopFixture desktop;
    desktop.MakeFile("a_rather_long_report_name.rep", std::string(226000, 'x'));
    desktop.MakeFile("placement", "x");
    sortilex::TForm1& form = desktop.Form1();
    form.show();
    const QSize fixed_size = form.OpenDialog1->size();
    LookAtModal<QFileDialog>(
        [&] { QTest::mouseClick(form.Button2, Qt::LeftButton); },
        [&](QFileDialog& dialog) {
          QCOMPARE(dialog.font(), sortilex::WindowFont());
          QCOMPARE(dialog.size(), fixed_size);
          auto* view = dialog.findChild<QTreeView*>("treeView");
          QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
          for (int column = 1; column < view->header()->count(); ++column) {
            const QAbstractItemView& cells = *view;
            QTRY_VERIFY(view->columnWidth(column) >= cells.sizeHintForColumn(column));
          }
          QVERIFY(view->header()->length() <= view->viewport()->width());
        });
  }

  // "Create directory" asks in the windows' font, in the middle of the screen.
  void theInputDialogIsInTheWindowsFontInTheScreensMiddle() {
    TDesktopFixture desktop;
    const auto chooser = ShownChooser(desktop);
    LookAtModal<QInputDialog>([&] { chooser->Vytvoitadres1->trigger(); },
                              [&](QInputDialog& dialog) {
                                QCOMPARE(dialog.font(), sortilex::WindowFont());
                                CheckCentred(dialog.frameGeometry(), AvailableArea(*chooser));
                              });
  }

  // The chooser's "Error" box: in the windows' font, centred on the screen,
  // not on the chooser.
  void theChoosersErrorBoxIsCentredOnTheScreen() {
    TDesktopFixture desktop;
    const auto chooser = ShownChooser(desktop);
    TDialogSeam::RecordMessageBoxes(nullptr);
    TDialogSeam::AnswerNextInput(QString());
    LookAtModal<QMessageBox>([&] { chooser->Vytvoitadres1->trigger(); },
                             [&](QMessageBox& box) {
                               QCOMPARE(box.windowTitle(), QString("Error"));
                               QCOMPARE(box.font(), sortilex::WindowFont());
                               CheckCentred(box.frameGeometry(), AvailableArea(*chooser));
                             });
    TDialogSeam::RecordMessageBoxes(&desktop.boxes);
  }

  // Both context menus are in the windows' font.
  void contextMenusAreInTheWindowsFont() {
    TDesktopFixture desktop;
    const auto chooser = desktop.Form1().MakeChooser();
    for (const QMenu* menu : {desktop.Form1().PopupMenu1, chooser->PopupMenu1}) {
      QCOMPARE(menu->font(), sortilex::WindowFont());
    }
  }
};

QTEST_MAIN(DialogLookTest)
#include "dialog_look_test.moc"
