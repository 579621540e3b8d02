#include "windows/dialog_seam.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <utility>

#include "windows/controls/window_font.h"

namespace sortilex {

std::optional<std::optional<QString>> TDialogSeam::next_open_file_;
std::optional<bool> TDialogSeam::next_print_answer_;
std::optional<std::optional<QString>> TDialogSeam::next_input_;
std::vector<TDialogSeam::TMessageBox>* TDialogSeam::message_record_ = nullptr;

namespace {

// Takes the queued answer out, so it answers one dialog only.
template <typename T>
std::optional<T> TakeAnswer(std::optional<T>& answer) {
  return std::exchange(answer, std::nullopt);
}

// Hides every popup still shown. While a modal dialog runs, no other window
// takes input, so any popup open when it ends was opened in it.
void HidePopups() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowType() == Qt::Popup && window->isVisible()) window->hide();
  }
}

// A message box takes its final size as it shows; only then can it be put
// in its place.
class TPlacedMessageBox : public QMessageBox {
 public:
  TPlacedMessageBox(const QString& caption, const QString& text, QWidget* parent,
                    std::optional<TScreenPlace> place)
      : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent), place_(place) {
    setFont(WindowFont());
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (place_ && parentWidget() != nullptr) PlaceOnScreen(*this, *parentWidget(), *place_);
  }

 private:
  std::optional<TScreenPlace> place_;
};

}  // namespace

void TDialogSeam::AnswerNextOpenFile(std::optional<QString> host_path) {
  next_open_file_ = std::move(host_path);
}

void TDialogSeam::AnswerNextPrintDialog(bool confirm) { next_print_answer_ = confirm; }

void TDialogSeam::AnswerNextInput(std::optional<QString> text) { next_input_ = std::move(text); }

void TDialogSeam::RecordMessageBoxes(std::vector<TMessageBox>* record) { message_record_ = record; }

int TDialogSeam::ExecModal(QDialog& dialog) {
  const QPointer<QWidget> focused = QApplication::focusWidget();
  const int result = dialog.exec();
  HidePopups();
  if (focused != nullptr && focused->isVisible()) {
    focused->activateWindow();
    focused->setFocus(Qt::ActiveWindowFocusReason);
  }
  return result;
}

std::optional<QString> TDialogSeam::ExecOpenFileDialog(QFileDialog& dialog) {
  if (auto answer = TakeAnswer(next_open_file_)) return *answer;
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst();
}

bool TDialogSeam::ExecPrintDialog(QPrintDialog& dialog) {
  if (auto answer = TakeAnswer(next_print_answer_)) return *answer;
  return ExecModal(dialog) == QDialog::Accepted;
}

std::optional<QString> TDialogSeam::ExecInputDialog(QInputDialog& dialog) {
  if (auto answer = TakeAnswer(next_input_)) return *answer;
  if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

void TDialogSeam::ShowErrorBox(QWidget* parent, const QString& caption, const QString& text,
                               std::optional<TScreenPlace> place) {
  if (message_record_ != nullptr) {
    message_record_->push_back({caption, text});
    return;
  }
  TPlacedMessageBox box(caption, text, parent, place);
  box.setWindowModality(Qt::ApplicationModal);
  ExecModal(box);
}

}  // namespace sortilex
