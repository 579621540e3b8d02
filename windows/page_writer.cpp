#include "windows/page_writer.h"

#include <QPainter>
#include <cmath>
#include <utility>

namespace sortilex {

namespace {
constexpr int kTabStopChars = 8;
}  // namespace

TPageWriter::TPageWriter(QPainter& painter, QSizeF page, std::function<bool()> next_page)
    : painter_(painter),
      page_(page),
      next_page_(std::move(next_page)),
      metrics_(painter.font(), painter.device()),
      tab_width_(kTabStopChars * metrics_.averageCharWidth()) {}

bool TPageWriter::Write(QStringView text) {
  qsizetype run_start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r' && c != u'\f' && c != u'\t') continue;
    if (!WriteRun(text.sliced(run_start, i - run_start))) return false;
    run_start = i + 1;
    bool written = true;
    if (c == u'\n') {
      written = NewLine();
    } else if (c == u'\f') {
      written = NewPage();
    } else if (c == u'\t') {
      const qreal stop = (std::floor(x_ / tab_width_) + 1) * tab_width_;
      if (stop < page_.width()) {
        x_ = stop;
      } else {
        written = NewLine();
      }
    }
    if (!written) return false;
  }
  return WriteRun(text.sliced(run_start));
}

bool TPageWriter::WriteRun(QStringView run) {
  while (!run.isEmpty()) {
    qsizetype length = FittingLength(run);
    if (length == 0) {
      // At the left edge even one character is too wide: it goes out alone.
      if (x_ == 0) {
        length = 1;
      } else {
        if (!NewLine()) return false;
        continue;
      }
    }
    const QString part = run.first(length).toString();
    painter_.drawText(QPointF(x_, y_ + metrics_.ascent()), part);
    x_ += metrics_.horizontalAdvance(part);
    run = run.sliced(length);
    if (!run.isEmpty() && !NewLine()) return false;
  }
  return true;
}

qsizetype TPageWriter::FittingLength(QStringView run) const {
  if (x_ + metrics_.horizontalAdvance(run.toString()) <= page_.width()) return run.size();
  qreal x = x_;
  qsizetype length = 0;
  while (length < run.size()) {
    x += metrics_.horizontalAdvance(run[length]);
    if (x > page_.width()) break;
    ++length;
  }
  return length;
}

bool TPageWriter::NewLine() {
  x_ = 0;
  y_ += metrics_.height();
  if (y_ + metrics_.height() > page_.height()) return NewPage();
  return true;
}

bool TPageWriter::NewPage() {
  x_ = 0;
  y_ = 0;
  return next_page_();
}

}  // namespace sortilex
