// The product's name as the window, the tray and the dialogs show it.
#pragma once

namespace vermio {

// The application title, window caption and tray hint.
inline constexpr const char* kProductTitle = "Vermio USB R4 Gaming Mouse";

}  // namespace vermio
