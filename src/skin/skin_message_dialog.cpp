#include "skin/skin_message_dialog.h"

#include <array>
#include <utility>

#include "skin/skin_element.h"
#include "skin/skin_surface.h"

namespace vermio {
namespace {

// The dialog's size before a skin gives it one.
constexpr QSize kDesignSize(215, 188);

// Other elements do nothing.
constexpr std::array<ClosingElement, 3> kClosingElements = {{
    {names::dialog::kCancel, DialogResult::Cancelled},
    {names::dialog::kExit, DialogResult::Cancelled},
    {names::dialog::kOk, DialogResult::Confirmed},
}};

// The two captions: the message bold and larger, the note below it. Both are
// disabled labels, so that hovering them changes nothing; the colour is the
// inverse of the skin's background at their centre.
constexpr int kMessageSize = 11;
constexpr int kNoteSize = 9;
constexpr std::int64_t kSkinColour = -1;

// What the confirming element of a question does, where its picture says
// more than "OK".
struct ConfirmWord {
  const char* file;
  const char* word;
};
constexpr std::array<ConfirmWord, 2> kConfirmWords = {{
    {names::dialog::kResetWarnFile, "Reset"},
    {names::dialog::kDeleteMacroWarnFile, "Delete"},
}};

}  // namespace

SkinMessage MakeSkinMessage(const char* skinFile, const QString& title, const UserMessage& words) {
  return {QLatin1String(skinFile), title, QString::fromStdString(words.what),
          QString::fromStdString(words.advice)};
}

SkinMessageDialog::SkinMessageDialog(QWidget* mainWindow, QString skinFolder)
    : SkinnedDialog(mainWindow, std::move(skinFolder), kClosingElements) {
  setObjectName(QStringLiteral("messageDialog"));
  resize(kDesignSize);
}

DialogResult SkinMessageDialog::ShowSkinDialog(const QString& fileName) {
  if (!LoadSkin(fileName)) {
    return DialogResult::Cancelled;
  }
  for (const ConfirmWord& confirm : kConfirmWords) {
    if (fileName == QLatin1String(confirm.file)) {
      Skin()->SetAccess(QLatin1String(names::dialog::kOk),
                        {SkinRole::Button, QString::fromLatin1(confirm.word), {}, {}, false});
    }
  }
  return RunLoadedSkin();
}

bool SkinMessageDialog::ShowMessage(const SkinMessage& message) {
  if (!LoadSkin(message.skinFile)) {
    return false;
  }
  SkinSurface& skin = *Skin();
  // A skin without the captions shows its images alone.
  const QString messageElement = QLatin1String(names::dialog::kMessage);
  const QString noteElement = QLatin1String(names::dialog::kMessageNote);
  if (skin.FindOptionalButton(messageElement) != nullptr) {
    skin.SetTextStyle(messageElement, message.message, kSkinAlignLeft, kMessageSize, kSkinColour,
                      kSkinStyleBold, true, true);
  }
  if (skin.FindOptionalButton(noteElement) != nullptr) {
    skin.SetTextStyle(noteElement, message.note, kSkinAlignLeft, kNoteSize, kSkinColour, 0, true,
                      true);
  }
  const SkinAccessWords captions[] = {{names::dialog::kMessage, SkinRole::StaticText, ""},
                                      {names::dialog::kMessageNote, SkinRole::StaticText, ""}};
  skin.SetAccessWords(captions);
  skin.PaintAll();
  const QString shownTitle = windowTitle();
  setWindowTitle(message.title);
  skin.SetSpokenName(message.title);
  setAccessibleDescription(message.Body());
  RunLoadedSkin();
  setWindowTitle(shownTitle);
  return true;
}

}  // namespace vermio
