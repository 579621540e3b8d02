#pragma once

#include <QFontMetricsF>
#include <QSizeF>
#include <QStringView>
#include <functional>

class QPainter;

namespace sortilex {

// Puts plain text on pages the way a line printer takes it, in the painter's
// font from the top left corner of the printable area: LF starts a new line,
// CR is ignored, FF starts a new page, TAB moves to the next stop of a grid
// of 8 average character widths, text wider than the page goes on in the
// next line, and a new page begins when the next line would not fit.
class TPageWriter {
 public:
  // `page` is the printable area in the painter's device units; `next_page`
  // ends the current page and begins another, false when it can't.
  TPageWriter(QPainter& painter, QSizeF page, std::function<bool()> next_page);

  // False when a page could not be begun; nothing more is written then.
  bool Write(QStringView text);

 private:
  bool WriteRun(QStringView run);
  bool NewLine();
  bool NewPage();
  // How many characters of the run fit between x_ and the right edge.
  qsizetype FittingLength(QStringView run) const;

  QPainter& painter_;
  QSizeF page_;
  std::function<bool()> next_page_;
  QFontMetricsF metrics_;
  qreal tab_width_;
  qreal x_ = 0;
  qreal y_ = 0;
};

}  // namespace sortilex
