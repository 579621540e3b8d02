#include "windows/protocol_list_model.h"

#include <QSize>

#include "windows/text_bytes.h"

namespace sortilex {

namespace {
constexpr int kRowHeight = 13;
}  // namespace

TProtocolListModel::TProtocolListModel(TProtocol& protocol, QObject* parent)
    : QAbstractListModel(parent), protocol_(protocol) {
  protocol_.AddListener(*this);
}

TProtocolListModel::~TProtocolListModel() { protocol_.RemoveListener(*this); }

int TProtocolListModel::rowCount(const QModelIndex& parent) const {
  // The protocol takes no more lines than an int counts.
  return parent.isValid() ? 0 : static_cast<int>(protocol_.Lines().size());
}

QVariant TProtocolListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return BytesToText(protocol_.Lines()[static_cast<std::size_t>(index.row())]);
    case Qt::SizeHintRole:
      return QSize(1, kRowHeight);
    default:
      return {};
  }
}

void TProtocolListModel::LineAboutToBeAppended(std::size_t index) {
  const int row = static_cast<int>(index);
  beginInsertRows({}, row, row);
}

void TProtocolListModel::LineAppended(std::size_t) { endInsertRows(); }

void TProtocolListModel::LinesAboutToBeReplaced() { beginResetModel(); }

void TProtocolListModel::LinesReplaced() { endResetModel(); }

}  // namespace sortilex
