/*
 * Runs one modal file dialog, set up for opening or saving, and hands back a single path; a
 * cancelled dialog and an accepted one without a selection both give an empty text.
 */
#include "platform/dialogs/file_chooser.h"

#include <QFileDialog>

namespace vermio {

QString ChooseFile(QWidget* parent, bool save, const QString& nameFilter,
                   const QString& defaultSuffix, const QString& folder) {
  QFileDialog dialog(parent, QString(), folder, nameFilter);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile accepts a name that does not exist yet.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

}  // namespace vermio
