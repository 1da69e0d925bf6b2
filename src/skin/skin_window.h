// What a window drawn entirely from a skin needs from the window system.
//
// On X11 the window is cut to its mask with the Shape extension, placed where
// the program wants, and the cursor's position is known anywhere. A Wayland
// compositor places windows itself and tells a client nothing about the
// pointer outside its surfaces; a surface is shaped by its transparent pixels
// and takes input only inside its input region, which Qt sets from the mask.
#pragma once

#include <QSize>

class QWidget;

namespace vermio {

// Whether the program runs as a native Wayland client.
bool RunsOnWayland();

// Prepares a top-level window drawn from a skin, before it is first shown or
// its native window is created: on Wayland its background becomes transparent,
// so that outside the mask nothing is drawn and, with the mask as the input
// region, clicks go through to what lies below.
void PrepareSkinnedWindow(QWidget& window);

// Gives a skinned window the fixed size of its skin: tiling compositors float
// such windows instead of stretching them to a tile.
void FixSkinnedWindowSize(QWidget& window, const QSize& size);

}  // namespace vermio
