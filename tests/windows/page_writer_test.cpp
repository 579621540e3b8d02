#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "tests/support/temp_directory.h"
#include "windows/page_writer.h"

namespace {

struct TWord {
  int page;
  qreal x_min, y_min, x_max, y_max;
  QString text;
};

struct TPrintout {
  int pages = 0;
  std::vector<TWord> words;
  qreal line_height = 0;
  qreal tab_width = 0;
  QSizeF page;
};

// The text written onto A4 pages without margins at 72 dots per inch, so
// that device units are the PDF's points, and read back with pdftotext.
TPrintout Print(const QString& text) {
  const sortilex::testing::TTempDirectory temp;
  const QString file = QString::fromStdString((temp / "out.pdf").string());
  TPrintout printout;
  {
    QPdfWriter pdf(file);
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &pdf);
    printout.line_height = metrics.height();
    printout.tab_width = 8 * metrics.averageCharWidth();
    printout.page = QSizeF(pdf.width(), pdf.height());
    sortilex::TPageWriter writer(painter, printout.page, [&pdf] { return pdf.newPage(); });
    if (!writer.Write(text)) return printout;
  }
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-bbox", file, "-"});
  if (!pdftotext.waitForFinished()) return printout;
  const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
  const QRegularExpression item(
      R"re(<page |<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re");
  for (const auto& match : item.globalMatch(html)) {
    if (match.captured(0) == "<page ") {
      ++printout.pages;
      continue;
    }
    printout.words.push_back({printout.pages, match.captured(1).toDouble(),
                              match.captured(2).toDouble(), match.captured(3).toDouble(),
                              match.captured(4).toDouble(), match.captured(5)});
  }
  return printout;
}

QStringList Texts(const std::vector<TWord>& words) {
  QStringList texts;
  for (const TWord& word : words) texts << word.text;
  return texts;
}

}  // namespace

class PageWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void lineFeedStartsALineAndCarriageReturnIsIgnored() {
    const TPrintout out = Print("ab\r\ncd\rx\n\nz");
    QCOMPARE(out.pages, 1);
    QCOMPARE(Texts(out.words), QStringList({"ab", "cdx", "z"}));
    QCOMPARE(out.words[1].x_min, out.words[0].x_min);
    QVERIFY(out.words[0].x_min < 2);
    QVERIFY(qAbs(out.words[1].y_min - out.words[0].y_min - out.line_height) < 1);
    // an empty line between
    QVERIFY(qAbs(out.words[2].y_min - out.words[1].y_min - 2 * out.line_height) < 1);
  }

  void formFeedStartsAPage() {
    const TPrintout out = Print("one\r\n\ftwo\fthree");
    QCOMPARE(out.pages, 3);
    QCOMPARE(Texts(out.words), QStringList({"one", "two", "three"}));
    QCOMPARE(out.words[1].page, 2);
    QCOMPARE(out.words[1].y_min, out.words[0].y_min);
    QCOMPARE(out.words[2].page, 3);
  }

  void tabMovesToTheNextStopOfAnEightCharacterGrid() {
    const TPrintout out = Print("\tb\na\tc\n123456789\td");
    QCOMPARE(Texts(out.words), QStringList({"b", "a", "c", "123456789", "d"}));
    QVERIFY(qAbs(out.words[0].x_min - out.tab_width) < 1);
    QVERIFY(qAbs(out.words[2].x_min - out.tab_width) < 1);
    QVERIFY(qAbs(out.words[4].x_min - 2 * out.tab_width) < 1);
  }

  void textWiderThanThePageGoesOnInTheNextLine() {
    const TPrintout out = Print(QString(300, u'x'));
    QVERIFY(out.words.size() > 1);
    qsizetype printed = 0;
    for (const TWord& word : out.words) {
      QVERIFY(word.text.count(u'x') == word.text.size());
      QVERIFY(word.x_min < 2);
      QVERIFY(word.x_max <= out.page.width() + 0.5);
      printed += word.text.size();
    }
    QCOMPARE(printed, 300);
    // Every line but the last is filled up.
    QVERIFY(out.words[0].x_max > out.page.width() - out.tab_width / 8 - 0.5);
  }

  void aLineThatWouldNotFitBeginsANewPage() {
    QString text;
    QStringList expected;
    for (int line = 0; line < 200; ++line) {
      expected << QString("L%1").arg(line, 3, 10, QChar('0'));
      text += expected.back() + "\r\n";
    }
    const TPrintout out = Print(text);
    QVERIFY(out.pages > 1);
    QCOMPARE(Texts(out.words), expected);
    for (std::size_t i = 1; i < out.words.size(); ++i) {
      const TWord& word = out.words[i];
      const TWord& before = out.words[i - 1];
      QVERIFY(word.y_max <= out.page.height());
      if (word.page != before.page) {
        QCOMPARE(word.page, before.page + 1);
        QCOMPARE(word.y_min, out.words[0].y_min);
        // No room was left below the page's last line for another one.
        QVERIFY(before.y_min + 2 * out.line_height > out.page.height() - 1);
      }
    }
  }

  void anEmptyProtocolGivesOneEmptyPage() {
    const TPrintout out = Print("\r\n");
    QCOMPARE(out.pages, 1);
    QVERIFY(out.words.empty());
  }
};

QTEST_MAIN(PageWriterTest)
#include "page_writer_test.moc"
