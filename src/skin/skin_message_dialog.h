// The skinned message dialog: warnings and confirmations drawn entirely from a
// dialog skin, whose images carry the text and whose elements are the
// buttons. One SkinMessageDialog serves every such dialog, one at a time.
//
// Messages whose words vary (a failed write, a rejected file) use a dialog
// skin with two caption elements that the dialog fills (names::dialog::kMessage,
// what happened, and names::dialog::kMessageNote, what to do; their skins are
// names::dialog::kWriteWarnFile and kFileWarnFile). A skin without them shows
// its images alone.
#pragma once

#include <QString>

#include "model/user_message.h"
#include "skin/names/dialog_names.h"
#include "skin/skinned_dialog.h"

namespace vermio {

// A message whose words vary.
struct SkinMessage {
  QString skinFile;  // the dialog skin that shows it
  QString title;     // the window's title, and a notification's heading
  QString message;   // what happened
  QString note;      // what to do

  // The message and the note as one text, for notifications and logs.
  QString Body() const { return note.isEmpty() ? message : message + QLatin1Char(' ') + note; }
};

// A message in plain words (model/user_message.h) for the named dialog skin.
SkinMessage MakeSkinMessage(const char* skinFile, const QString& title, const UserMessage& words);

class SkinMessageDialog : public SkinnedDialog {
  Q_OBJECT

 public:
  SkinMessageDialog(QWidget* mainWindow, QString skinFolder);

  // Shows the dialog skin modally and returns Confirmed when "BUTTON_OK"
  // closed it, Cancelled when "BUTTON_CANCEL" or "BUTTON_EXIT" did or the
  // dialog was closed in any other way. Returns Cancelled at once, showing
  // nothing, when the skin is unusable or another dialog is still open.
  DialogResult ShowSkinDialog(const QString& fileName);

  // Shows message in its dialog skin, the words in its caption elements,
  // until a closing element or the window system closes it. False, showing
  // nothing, when the skin is unusable or another dialog is still open.
  [[nodiscard]] bool ShowMessage(const SkinMessage& message);
};

}  // namespace vermio
