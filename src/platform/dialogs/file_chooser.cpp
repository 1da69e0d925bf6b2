/*
 * Builds a Qt file dialog for one call, blocks until it closes, and reduces its selection to a
 * single path.
 */
#include "platform/dialogs/file_chooser.h"

#include <QFileDialog>

#include "platform/window/modal_dialog_hint.h"

namespace vermio {

QString ChooseFile(QWidget* parent, const QString& title, bool save, const QString& nameFilter,
                   const QString& defaultSuffix, const QString& folder) {
  QFileDialog dialog(parent, title, folder, nameFilter);
  HintModalWhileShown(dialog);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile accepts a name that does not exist yet, which saving needs.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The isEmpty() test keeps constFirst() below from running on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

}  // namespace vermio
