// The skinned message dialog: warnings and confirmations drawn entirely from a
// dialog skin, whose images carry the text and whose elements are the
// buttons. One SkinMessageDialog serves every such dialog, one at a time.
#pragma once

#include <QString>

#include "skin/skinned_dialog.h"

namespace vermio {

class SkinMessageDialog : public SkinnedDialog {
  Q_OBJECT

 public:
  SkinMessageDialog(QWidget* mainWindow, QString skinFolder);

  // Shows the dialog skin modally and returns Confirmed when "BUTTON_OK"
  // closed it, Cancelled when "BUTTON_CANCEL" or "BUTTON_EXIT" did or the
  // dialog was closed in any other way. Returns Cancelled at once, showing
  // nothing, when the skin is unusable or another dialog is still open.
  DialogResult ShowSkinDialog(const QString& fileName);
};

}  // namespace vermio
