// The application icon shown by menus and software centres: an accent mouse on
// a charcoal tile. packaging/icons/io.github.vermio.VermioMouse.svg holds the
// same shapes for the scalable size.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace vermio::skingen {

inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage RenderAppIcon(int size);

// Writes hicolor/NxN/apps/io.github.vermio.VermioMouse.png for every size
// into iconRoot. Returns an error text, empty on success.
[[nodiscard]] QString WriteAppIcons(const QDir& iconRoot);

}  // namespace vermio::skingen
