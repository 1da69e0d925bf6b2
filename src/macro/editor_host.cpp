// The macro manager's questions and failure messages, through the program's
// skinned dialogs.
#include "macro/editor_host.h"

#include "macro/macro_log.h"

namespace vermio {

DialogResult AskInSkinDialog(const EditorHost& host, const QString& skinFile) {
  // The caller gets the same Cancelled as from a user who backs out, so it need not handle a
  // missing window separately.
  if (host.messages == nullptr) {
    qCDebug(lcMacroEditor) << "no dialog window for" << skinFile;
    return DialogResult::Cancelled;
  }
  return host.messages->ShowSkinDialog(skinFile);
}

void TellFailure(const EditorHost& host, const SkinMessage& message) {
  // A handler set by the window replaces both the log entry and the dialog below.
  if (host.showMessage) {
    host.showMessage(message);
    return;
  }
  // Logged before the dialog is tried, so the words are kept even when ShowMessage fails.
  qCWarning(lcMacroEditor).noquote() << message.title + QStringLiteral(":") << message.Body();
  if (host.messages == nullptr || !host.messages->ShowMessage(message)) {
    qCWarning(lcMacroEditor) << "the message could not be shown in" << message.skinFile;
  }
}

}  // namespace vermio
