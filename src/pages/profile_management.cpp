/*
 * Carries out the four profile commands on the profile the window shows. Create and Edit share
 * RunDialog, which tries the typed texts on a copy of the record and takes them over only when
 * both are accepted; Load and Save share ExchangeFile, which asks for a path and leaves the
 * transfer to the mouse session. A changed profile is followed by a refresh of the pages, and a
 * refused text or file by a message, or by a log entry when no message function is set.
 */
#include "pages/profile_management.h"

#include <QLoggingCategory>
#include <optional>

#include "model/file_rejection.h"
#include "model/profile_editor.h"
#include "model/profile_files.h"
#include "pages/profile_dialog.h"
#include "platform/dialogs/file_chooser.h"
#include "skin/names/dialog_names.h"
#include "skin/names/profile_dialog_names.h"

Q_LOGGING_CATEGORY(lcProfiles, "vermio.pages.profiles")

namespace vermio {

namespace {

// The length is passed along, so the text needs no terminator and an empty one gives an empty
// string.
QString FromUtf16(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The dialog is a child of host, which deletes it. The host is also kept by reference as the
// parent of the file dialogs, so it must outlive this object.
ProfileManagement::ProfileManagement(PageContext context, QWidget& host, const QString& skinFolder,
                                     std::filesystem::path configFolder,
                                     std::function<void()> refreshPages)
    : context_(std::move(context)),
      host_(host),
      configFolder_(std::move(configFolder)),
      refreshPages_(std::move(refreshPages)),
      dialog_(new ProfileDialog(&host, skinFolder)),
      chooseFile_([](QWidget* parent, bool save, const QString& folder) {
        return ChooseFile(
            parent, save ? QStringLiteral("Save Profile") : QStringLiteral("Load Profile"), save,
            QStringLiteral("Gaming Mouse Profile (*.pro)"), QStringLiteral("pro"), folder);
      }) {}

// Differs from Edit only in starting with empty edits. No profile is added: confirming writes over
// the name and application of the shown one.
void ProfileManagement::Create() {
  RunDialog(false);
}

void ProfileManagement::Edit() {
  RunDialog(true);
}

void ProfileManagement::Load() {
  ExchangeFile(false);
}

void ProfileManagement::Save() {
  ExchangeFile(true);
}

void ProfileManagement::RunDialog(bool showCurrentTexts) {
  // This reference is kept while the dialog runs, so the result goes to the profile that was shown
  // when it opened.
  ProfileRecord& profile = context_.Edited();
  // Both texts are terminated at their last unit whatever the file held.
  TerminateProfileTexts(profile);
  std::optional<QString> shownName;
  std::optional<QString> shownPath;
  if (showCurrentTexts) {
    shownName = FromUtf16(ProfileName(profile));
    shownPath = FromUtf16(ProfileExePath(profile));
  }
  if (dialog_->RunProfileDialog(QString::fromLatin1(names::profile_dialog::kFile), shownName,
                                shownPath) == DialogResult::Confirmed) {
    // Both texts are checked as the keys of the tool check them; either
    // refused leaves the profile as it was and says why.
    ProfileRecord edited = profile;
    // The editor changes the copy only. If the name is accepted but the path refused, the copy
    // already holds the new name and is dropped with it.
    ProfileEditor editor(edited);
    EditOutcome outcome = editor.SetName(dialog_->NameEdit().text().toStdU16String());
    // The path is tried only after the name was accepted, so the refusal reported is the first one
    // met.
    if (outcome.Ok()) {
      outcome = editor.SetApplication(dialog_->PathEdit().text().toStdU16String());
    }
    if (outcome.Ok()) {
      profile = edited;
      // The profile's tab shows the new name at once.
      if (refreshPages_) {
        refreshPages_();
      }
    } else if (context_.showMessage) {
      context_.showMessage(MakeSkinMessage(
          names::dialog::kFileWarnFile, QStringLiteral("The profile was not changed"),
          UserMessage{"The name and the application were not changed: " + *outcome.refusal + ".",
                      "Open Edit again and change the text."}));
    } else {
      qCWarning(lcProfiles) << "profile texts not changed:"
                            << QString::fromStdString(*outcome.refusal);
    }
  }
  // Runs after a cancelled or refused dialog too, since the modal window may have left hover or
  // press looks behind.
  if (context_.repaintSkins) {
    context_.repaintSkins();
  }
}

void ProfileManagement::ExchangeFile(bool save) {
  if (!chooseFile_) {
    return;
  }
  // The file goes to or comes from the profile shown when the user asked,
  // whatever happens while the file dialog is open.
  const int profile = context_.ShownProfile();
  const QString file = chooseFile_(&host_, save, QString::fromStdString(configFolder_.string()));
  // An empty path is a cancelled dialog: nothing is read or written.
  if (file.isEmpty()) {
    return;
  }
  const std::filesystem::path path(file.toStdString());
  if (save) {
    if (!context_.session->ExportProfile(profile, path)) {
      qCDebug(lcProfiles) << "could not export the profile to" << file;
    }
  } else if (const FileCheck check = context_.session->ImportProfile(profile, path);
             check.Taken()) {
    if (refreshPages_) {
      refreshPages_();
    }
  } else if (context_.showMessage) {
    // The check made in the condition above is still in scope here and supplies the reason for the
    // message.
    context_.showMessage(MakeSkinMessage(names::dialog::kFileWarnFile,
                                         QStringLiteral("The profile file was not loaded"),
                                         RejectedProfileFileMessage(check)));
  } else {
    qCWarning(lcProfiles) << "could not import the profile from" << file;
  }
  if (context_.repaintSkins) {
    context_.repaintSkins();
  }
}

}  // namespace vermio
