// The product's name as the window, the tray and the dialogs show it.
#pragma once

namespace vermio {

// The application title, window caption and tray hint.
inline constexpr const char* kProductTitle = "Vermio USB R4 Gaming Mouse";

// The name of the desktop entry, without ".desktop": the window's app id on
// Wayland, so that shells show the entry's name and icon for the window.
inline constexpr const char* kDesktopFileName = "io.github.vermio.VermioMouse";

}  // namespace vermio
