#include "windows/eee.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSize>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "windows/controls/window_font.h"
#include "windows/text_bytes.h"

namespace sortilex {

namespace {

constexpr int kStatusBarHeight = 19;
constexpr int kRowHeight = 13;

}  // namespace

// Rows drawn without the frame that marks the current row of a focused
// list: the selected row has no meaning, and the first row would carry the
// frame after every run.
class TUnframedRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
  }
};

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

TProtocolListModel::TProtocolListModel(TProtocol& protocol, QObject* parent)
    : QAbstractListModel(parent), protocol_(protocol) {
  protocol_.AddListener(*this);
}

TProtocolListModel::~TProtocolListModel() { protocol_.RemoveListener(*this); }

int TProtocolListModel::rowCount(const QModelIndex& parent) const {
  // The protocol takes no more lines than an int counts.
  return parent.isValid() ? 0 : static_cast<int>(protocol_.Count());
}

QVariant TProtocolListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return BytesToText(protocol_.Line(static_cast<std::size_t>(index.row())));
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

TForm4::TForm4(TProtocol& protocol, QMenu& popup_menu, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("Form4");
  setWindowTitle("Sortilex protocol");
  setFont(WindowFont());
  resize(355, 267);
  move(178, 169);
  // Closing the main window ends the program even while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);

  ListBox1 = new QListView(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setModel(new TProtocolListModel(protocol, this));
  ListBox1->setItemDelegate(new TUnframedRows(ListBox1));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A row wider than the list is cut at its right edge.
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1->setTextElideMode(Qt::ElideNone);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, &popup_menu,
          [this, &popup_menu](const QPoint& place) {
            popup_menu.popup(ListBox1->viewport()->mapToGlobal(place));
          });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFixedHeight(kStatusBarHeight);
  StatusBar1->addWidget(new QLabel("PopUp menu can be invoked by mouse's right button"), 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ListBox1);
  layout->addWidget(StatusBar1);
}

}  // namespace sortilex

#include "eee.moc"
