/*
 * Runs a modal skinned note with closing elements and a check element. Show loads the skin and
 * prepares its elements and spoken words before the modal run starts. Clicks on the check element
 * reach OnOtherElement during that run and are kept in a member, which Show returns once the note
 * has closed.
 */
#include "app/no_tray_note.h"

#include <array>
#include <utility>

#include "skin/names/no_tray_note_names.h"
#include "skin/skin_element.h"
#include "skin/skin_surface.h"

namespace vermio {
namespace {

// Both elements give the same result, so Show has no need to tell them apart.
constexpr std::array<ClosingElement, 2> kClosingElements = {{
    {names::no_tray_note::kOk, DialogResult::Confirmed},
    {names::no_tray_note::kExit, DialogResult::Confirmed},
}};

}  // namespace

NoTrayNote::NoTrayNote(QWidget* mainWindow, QString skinFolder)
    : SkinnedDialog(mainWindow, std::move(skinFolder), kClosingElements) {
  setObjectName(QStringLiteral("noTrayNote"));
  setWindowTitle(QString::fromLatin1(kNoTrayNoteTitle));
}

NoTrayNote::Outcome NoTrayNote::Show() {
  // Without a skin nothing was shown: the default Outcome says so, with both flags false.
  if (!LoadSkin(QLatin1String(names::no_tray_note::kFile))) {
    return {};
  }
  Skin()->MakeCheck(QLatin1String(names::no_tray_note::kDontShowAgain), -1);
  const SkinAccessWords words[] = {
      {names::no_tray_note::kDontShowAgain, SkinRole::CheckBox, "Don't show this again"}};
  Skin()->SetAccessWords(words);
  // The words the note's pictures show.
  const QStringList spoken = {
      QStringLiteral("The program keeps running without a window."),
      QStringLiteral("It goes on switching profiles. This desktop has no tray: start the program "
                     "again from the menu to open this window.")};
  Skin()->SetSpokenTexts(spoken);
  setAccessibleDescription(spoken.join(QLatin1Char(' ')));
  // Cleared on each call, so that a tick from an earlier showing is not returned again.
  dontShowAgain_ = false;
  static_cast<void>(RunLoadedSkin());  // every way of closing it is an acknowledgement
  return {true, dontShowAgain_};
}

void NoTrayNote::OnOtherElement(SkinSurface&, SkinElement& element) {
  if (element.Name == QLatin1String(names::no_tray_note::kDontShowAgain)) {
    dontShowAgain_ = element.Checked;
  }
}

}  // namespace vermio
