#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "windows/dialog_placement.h"

class QDialog;
class QFileDialog;
class QInputDialog;
class QPrintDialog;
class QWidget;

namespace sortilex {

// Every modal dialog of the windows is shown through here, so that tests can
// answer it without a person: a queued answer is taken instead of showing
// the dialog; without one the real dialog runs.
class TDialogSeam {
 public:
  struct TMessageBox {
    QString caption;
    QString text;
  };

  // The next open-file dialog confirms this host path; empty: it is cancelled.
  static void AnswerNextOpenFile(std::optional<QString> host_path);
  // The next print dialog is confirmed (true) or cancelled (false) with the
  // printer settings it was opened with.
  static void AnswerNextPrintDialog(bool confirm);
  // The next input dialog is confirmed with this text; empty: it is cancelled.
  static void AnswerNextInput(std::optional<QString> text);
  // While `record` is set, message boxes are added to it instead of shown.
  static void RecordMessageBoxes(std::vector<TMessageBox>* record);

  // Runs a modal dialog and, once it is closed by whatever key or click, gives
  // the focus back to the control that had it, in its window made active
  // again; a popup the dialog left open (a completer's list that kept the
  // keyboard) is closed first. Returns the dialog's result.
  static int ExecModal(QDialog& dialog);
  // The confirmed file's host path, or empty when the dialog was cancelled.
  static std::optional<QString> ExecOpenFileDialog(QFileDialog& dialog);
  // True when the user confirmed the dialog.
  static bool ExecPrintDialog(QPrintDialog& dialog);
  // The confirmed text, or empty when the dialog was left any way but "OK".
  static std::optional<QString> ExecInputDialog(QInputDialog& dialog);
  // A modal box with the error icon and one OK button, in the windows' font:
  // at `place` on the screen, or without one centred on its parent.
  static void ShowErrorBox(QWidget* parent, const QString& caption, const QString& text,
                           std::optional<TScreenPlace> place = std::nullopt);

 private:
  static std::optional<std::optional<QString>> next_open_file_;
  static std::optional<bool> next_print_answer_;
  static std::optional<std::optional<QString>> next_input_;
  static std::vector<TMessageBox>* message_record_;
};

}  // namespace sortilex
