// Failures the user must know about: where the window shows them.
#include <QLoggingCategory>

#include "app/main_window.h"
#include "skin/names/dialog_names.h"

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace vermio {

namespace {

// With the window hidden (a switch by application, an arrival at a hidden
// start) the user is told to open it; with it in front, to press OK or Apply.
SkinMessage WriteFailureMessage(const WriteOutcome& outcome, bool windowShown) {
  return MakeSkinMessage(
      names::dialog::kWriteWarnFile, QStringLiteral("The mouse was not updated"),
      WriteOutcomeMessage(outcome, windowShown ? WriteAgain::InWindow : WriteAgain::OpenWindow));
}

}  // namespace

void MainWindow::ShowMessage(const SkinMessage& message) {
  qCWarning(lcMainWindow).noquote() << message.title + QStringLiteral(":") << message.Body();
  if (isVisible() && hint_ && hint_->ShowMessage(message)) {
    // The window takes the input back, so that the next click on it counts.
    pages_->RepaintSkins();
    activateWindow();
    return;
  }
  NotifyOutsideWindow(message);
}

void MainWindow::NotifyOutsideWindow(const SkinMessage& message) {
  if (tray_->Notify(message.title, message.Body())) {
    return;
  }
  qCWarning(lcMainWindow) << "the desktop has neither a tray nor a notification service; the "
                             "message above is all the user is told";
}

bool MainWindow::ReportWriteOutcome(const WriteOutcome& outcome) {
  if (outcome.Succeeded()) {
    return true;
  }
  TellWriteFailure(outcome);
  return false;
}

void MainWindow::TellWriteFailure(const WriteOutcome& outcome) {
  if (!outcome.detail.empty()) {
    qCWarning(lcMainWindow).noquote() << QString::fromStdString(outcome.detail);
  }
  ShowMessage(WriteFailureMessage(outcome, isVisible()));
}

// Each file told in a message of its own, from the event loop: over the
// window when it is shown, else from the tray or the desktop.
void MainWindow::OnFilesReplaced(const std::vector<ReplacedFile>& files) {
  for (const ReplacedFile& file : files) {
    const QString title = file.check.rejection == FileRejection::None
                              ? QStringLiteral("A file could not be written")
                              : QStringLiteral("A damaged file was replaced");
    const SkinMessage message =
        MakeSkinMessage(names::dialog::kFileWarnFile, title, ReplacedFileMessage(file));
    Later([this, message] { ShowMessage(message); });
  }
}

void MainWindow::TellLockFolderPassedOver(const std::vector<std::string>& passedOver) {
  if (passedOver.empty()) {
    return;
  }
  QStringList why;
  for (const std::string& reason : passedOver) {
    why << QString::fromStdString(reason);
  }
  // Told at start, before the window is shown: a notification from the tray
  // or the desktop, so no dialog skin is named.
  SkinMessage message;
  message.title = QStringLiteral("Runtime folder not private");
  message.message = QStringLiteral(
                        "Another user could reach the folder where the program keeps "
                        "its single-instance lock (") +
                    why.join(QStringLiteral("; ")) + QStringLiteral(").");
  message.note = QStringLiteral(
      "The program keeps the lock in a private folder instead and runs as usual. Ask your system's "
      "administrator to make the folder yours alone (mode 700).");
  ShowMessage(message);
}

}  // namespace vermio
