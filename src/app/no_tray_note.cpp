#include "app/no_tray_note.h"

#include <array>
#include <utility>

#include "skin/skin_element.h"
#include "skin/skin_surface.h"

namespace vermio {
namespace {

constexpr std::array<ClosingElement, 2> kClosingElements = {{
    {"BUTTON_OK", DialogResult::Confirmed},
    {"BUTTON_EXIT", DialogResult::Confirmed},
}};

}  // namespace

NoTrayNote::NoTrayNote(QWidget* mainWindow, QString skinFolder)
    : SkinnedDialog(mainWindow, std::move(skinFolder), kClosingElements) {
  setObjectName(QStringLiteral("noTrayNote"));
  setWindowTitle(QString::fromLatin1(kNoTrayNoteTitle));
}

NoTrayNote::Outcome NoTrayNote::Show() {
  if (!LoadSkin(QLatin1String(kNoTrayNoteSkin))) {
    return {};
  }
  Skin()->MakeCheck(QLatin1String(kDontShowAgainElement), -1);
  dontShowAgain_ = false;
  static_cast<void>(RunLoadedSkin());  // every way of closing it is an acknowledgement
  return {true, dontShowAgain_};
}

void NoTrayNote::OnOtherElement(SkinSurface&, SkinElement& element) {
  if (element.Name == QLatin1String(kDontShowAgainElement)) {
    dontShowAgain_ = element.Checked;
  }
}

}  // namespace vermio
