// The note shown the first time the window is closed on a desktop without a
// tray: the program goes on running, and how to bring the window back.
#include "skin/names/no_tray_note_names.h"
#include "skin_set_parts.h"

namespace vermio::skingen {

SkinDescription NoTrayNoteSkin() {
  SkinDescription s = MessageSkin(
      QLatin1String(names::no_tray_note::kFile), QStringLiteral("no_tray_note"),
      QStringLiteral("STILL RUNNING"),
      QStringLiteral("The program keeps running without a window."),
      QStringLiteral("It goes on switching profiles. This desktop has no tray: start the program "
                     "again from the menu to open this window."),
      QStringLiteral("OK"), QString());
  // Beside OK, on the bottom row.
  s.Add(QLatin1String(names::no_tray_note::kDontShowAgain),
        QRect(24, s.size.height() - 50, 230, 24), Kind::Check,
        QStringLiteral("Don't show this again"));
  return s;
}

}  // namespace vermio::skingen
