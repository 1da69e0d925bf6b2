// What the macro manager needs of the program around it: the main window its
// controls lie on while the Macro page shows them, and the ways to ask and
// tell the user something.
#pragma once

#include <QString>
#include <functional>

#include "skin/skin_message_dialog.h"

class QWidget;

namespace vermio {

struct EditorHost {
  QWidget* mainWindow = nullptr;          // holds the controls while the page shows them
  SkinMessageDialog* messages = nullptr;  // the skinned warnings and questions
  // Tells the user of a failure as the window does (empty: in messages).
  std::function<void(const SkinMessage&)> showMessage;
};

// Asks in the skinned dialog of that file; Cancelled without a dialog window.
DialogResult AskInSkinDialog(const EditorHost& host, const QString& skinFile);

// Tells the user of a failure in words that vary; without a way to show it,
// it is logged as a warning.
void TellFailure(const EditorHost& host, const SkinMessage& message);

}  // namespace vermio
