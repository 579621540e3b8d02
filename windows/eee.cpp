#include "windows/eee.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

#include "windows/protocol_list_model.h"
#include "windows/window_font.h"

namespace sortilex {

namespace {
constexpr int kStatusBarHeight = 19;
}  // namespace

TForm4::TForm4(TProtocol& protocol, QMenu& popup_menu, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(new TProtocolListModel(protocol, this)) {
  setObjectName("Form4");
  setWindowTitle("Sortilex protocol");
  setFont(WindowFont());
  resize(355, 267);
  move(178, 169);
  // Closing the main window ends the program even while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);

  ListBox1 = new QListView(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setModel(model_);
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
