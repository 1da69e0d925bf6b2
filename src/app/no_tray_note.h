// The note shown the first time the window is closed on a desktop without a
// tray (GNOME without a tray extension, bare compositors): closing leaves the
// program running with no icon to bring the window back, so the note says
// that it goes on switching profiles and that starting it again from the menu
// opens the window. Its check element keeps it from showing again.
#pragma once

#include <QString>

#include "skin/skinned_dialog.h"

namespace vermio {

// The note's skin and its elements are in skin/names/no_tray_note_names.h.
inline constexpr const char* kNoTrayNoteTitle = "Still running";

class NoTrayNote : public SkinnedDialog {
  Q_OBJECT

 public:
  NoTrayNote(QWidget* mainWindow, QString skinFolder);

  struct Outcome {
    bool shown = false;          // false: the skin could not be shown
    bool dontShowAgain = false;  // the check element was ticked when it closed
  };
  // Shows the note modally until OK or the window system closes it.
  Outcome Show();

 protected:
  void OnOtherElement(SkinSurface& skin, SkinElement& element) override;

 private:
  bool dontShowAgain_ = false;
};

}  // namespace vermio
