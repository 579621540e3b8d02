#pragma once

#include <QAbstractListModel>

#include "protocol/protocol.h"

namespace sortilex {

// The protocol's own lines as rows of a list, without a copy: the model
// follows every change of the protocol and reads the lines where they are.
class TProtocolListModel : public QAbstractListModel, private TProtocolListener {
  Q_OBJECT

 public:
  explicit TProtocolListModel(TProtocol& protocol, QObject* parent = nullptr);
  ~TProtocolListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  void LineAboutToBeAppended(std::size_t index) override;
  void LineAppended(std::size_t index) override;
  void LinesAboutToBeReplaced() override;
  void LinesReplaced() override;

  TProtocol& protocol_;
};

}  // namespace sortilex
