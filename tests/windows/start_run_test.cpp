#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "program_version.h"
#include "tests/windows/desktop_fixture.h"
#include "windows/controls/gauge.h"
#include "windows/text_bytes.h"

using sortilex::testing::TDesktopFixture;

namespace {

// Counts the gauge's paint events and notes, at each, whether START could be
// clicked: the gauge paints while a run lasts.
class TGaugePaints : public QObject {
 public:
  explicit TGaugePaints(QWidget& gauge, const QPushButton& start) : start_(start) {
    gauge.installEventFilter(this);
  }
  int count = 0;
  std::vector<bool> start_enabled;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++count;
      start_enabled.push_back(start_.isEnabled());
    }
    return false;
  }

 private:
  const QPushButton& start_;
};

}  // namespace

class StartRunTest : public QObject {
  Q_OBJECT

 private slots:
  void startClickRunsTheFieldsAsTyped() {
    TDesktopFixture desktop;
    desktop.MakeFile("coll/a.com", "AAAA");
    desktop.MakeFile("r.rep", "   AVP32 Scan\r\nC:\\coll\\a.com\tinfected: Foo\r\n");
    sortilex::TForm1& form = desktop.Form1();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const TGaugePaints paints(*form.Gauge1, *form.Button1);

    QTest::keyClicks(form.Edit1, "C:\\r.rep");
    QTest::keyClicks(form.Edit2, "C:\\dest");
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    const auto& lines = desktop.protocol.Lines();
    QVERIFY(lines.size() > 6);
    QCOMPARE(lines[0], std::string("--- ") + sortilex::kProgramCaption + " ---");
    QCOMPARE(lines[3], std::string("Sorting started - antivirus Avp 32."));
    QCOMPARE(lines[4], std::string("Opening log \"C:\\r.rep\"."));
    QVERIFY(std::filesystem::exists(desktop.temp / "dest/F/Foo/a.com"));

    // The list shows the protocol's lines, one row each.
    const QAbstractItemModel* rows = desktop.Form4().ListBox1->model();
    QCOMPARE(rows->rowCount(), static_cast<int>(lines.size()));
    for (int row = 0; row < rows->rowCount(); ++row) {
      QCOMPARE(rows->index(row, 0).data().toString(), sortilex::BytesToText(lines[row]));
    }

    QVERIFY(!paints.start_enabled.empty());
    QVERIFY(std::ranges::none_of(paints.start_enabled, [](bool enabled) { return enabled; }));
    QVERIFY(form.Button1->isEnabled());
    QCOMPARE(form.Gauge1->Progress(), 0);
    QCOMPARE(form.Gauge1->MaxValue(), 1);  // one record
    QCOMPARE(form.Gauge1->Percent(), 0);
    QVERIFY(desktop.Form4().isVisible());
    QVERIFY(desktop.boxes.empty());
  }

  // A ClamAV report is told by its lines and read in the Unicode form its
  // start shows; the old scanners' reports are compared byte for byte, as the
  // program always has.
  void clamAVReportsAreReadInAnyShapeAndEncodingTheOldScannersByteForByte() {
    TDesktopFixture desktop;
    desktop.MakeFile("coll/a.com", "AAAA");
    // clamdscan's --log, its dashes on line 1, saved by PowerShell as UTF-16LE.
    const std::u16string clamdscan =
        u"------------------------------------\r\nC:\\coll\\a.com: Win.Foo FOUND\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit : clamdscan) {
      utf16 += static_cast<char>(unit & 0xFF);
      utf16 += static_cast<char>(unit >> 8);
    }
    desktop.MakeFile("clam.log", utf16);
    sortilex::TForm1& form = desktop.Form1();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.Edit1, "C:\\clam.log");
    QTest::keyClicks(form.Edit2, "C:\\dest");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const auto& lines = desktop.protocol.Lines();
    QVERIFY(lines.size() > 6);
    QCOMPARE(lines[3], std::string("Sorting started - antivirus ClamAV."));
    QVERIFY(std::filesystem::exists(desktop.temp / "dest/W/Win.Foo/a.com"));

    TDesktopFixture old;
    old.MakeFile("avp.rep", "\xEF\xBB\xBF   AVP32 Scan\r\nC:\\a.com\tinfected: Foo\r\n");
    sortilex::TForm1& old_form = old.Form1();
    old_form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&old_form));
    QTest::keyClicks(old_form.Edit1, "C:\\avp.rep");
    QTest::keyClicks(old_form.Edit2, "C:\\dest");
    QTest::mouseClick(old_form.Button1, Qt::LeftButton);
    QVERIFY(old.protocol.Lines().size() > 3);
    QCOMPARE(old.protocol.Lines()[3],
             std::string("Logfile doesn`t match any of supported antiviruses."));
  }

  void protocolWindowIsShownButNotRestored() {
    TDesktopFixture desktop;
    sortilex::TForm4& window = desktop.Form4();
    desktop.Form1().Button1Click();  // both fields empty: an aborted run
    QVERIFY(window.isVisible());
    QCOMPARE(desktop.protocol.Lines().back(), std::string("--- Program aborted ---"));

    window.close();  // the close box only hides it
    QVERIFY(window.isHidden());
    QCOMPARE(window.ListBox1->model()->rowCount(), 6);
    desktop.Form1().Button1Click();
    QVERIFY(window.isVisible());

    window.showMinimized();
    desktop.Form1().Button1Click();
    QVERIFY(window.isMinimized());
  }

  void gaugePercent_data() {
    QTest::addColumn<int>("max_value");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("shown_progress");
    QTest::addColumn<int>("percent");
    QTest::newRow("two of three") << 3 << 2 << 2 << 66;
    QTest::newRow("empty range") << 0 << 0 << 0 << 0;
    QTest::newRow("full") << 7 << 7 << 7 << 100;
    QTest::newRow("held at the top") << 7 << 9 << 7 << 100;
    QTest::newRow("held at zero") << 7 << -4 << 0 << 0;
    QTest::newRow("no overflow") << INT32_MAX << INT32_MAX - 1 << INT32_MAX - 1 << 99;
  }

  void gaugePercent() {
    QFETCH(int, max_value);
    QFETCH(int, progress);
    QFETCH(int, shown_progress);
    sortilex::TGauge gauge;
    gauge.SetProgress(0);
    gauge.SetMaxValue(max_value);
    gauge.SetProgress(progress);
    QCOMPARE(gauge.Progress(), shown_progress);
    QTEST(gauge.Percent(), "percent");
  }

  void lowerMaxValueLowersProgress() {
    sortilex::TGauge gauge;
    gauge.SetProgress(50);
    gauge.SetMaxValue(20);
    QCOMPARE(gauge.Progress(), 20);
    QCOMPARE(gauge.Percent(), 100);
  }

  void gaugeRepaintsOncePerPercentOfALongPhase() {
    QPushButton start;
    sortilex::TGauge gauge;
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    const TGaugePaints paints(gauge, start);

    gauge.SetProgress(0);  // unchanged: no paint
    gauge.SetMaxValue(200000);
    for (int record = 1; record <= 200000; ++record) gauge.SetProgress(record);
    QCOMPARE(paints.count, 1 + 100);
    gauge.SetMaxValue(200000);  // the same value: no paint
    QCOMPARE(paints.count, 101);
  }
};

QTEST_MAIN(StartRunTest)
#include "start_run_test.moc"
