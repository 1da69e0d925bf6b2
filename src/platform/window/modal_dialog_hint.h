// Telling the desktop that a dialog is modal for its main window, where the
// window system's own notion of a dialog is not enough to place it.
//
// GNOME's compositor places a Wayland window that is only transient for
// another like any new window (at the top-left of the free space); a window
// it knows to be a modal dialog, it attaches to its parent and centres over
// it. Qt says the first but not the second, so on GNOME's Wayland session the
// hint goes through the compositor's own shell extension (gtk_shell1). KWin
// and X11 window managers place transient dialogs over their parent already;
// elsewhere the hint does nothing.
#pragma once

class QWidget;

namespace vermio {

// Marks the dialog's window as modal each time it is shown, from the moment
// its surface exists until it is hidden. Does nothing where the window system
// has no such hint. Called once per dialog.
void HintModalWhileShown(QWidget& dialog);

}  // namespace vermio
