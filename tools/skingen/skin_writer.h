// Turns skin descriptions into files: the description file, the four look
// images and, for window skins, the mask; plus the slider thumbs and the
// tray icons.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include "skin_description.h"

namespace vermio::skingen {

QImage RenderLook(const SkinDescription& skin, Look look);

// White (255, 255, 255) outside the rounded window outline, black inside.
QImage RenderMask(const SkinDescription& skin);

// The description file's text: [SCREEN] with the image names, [BUTTONPOS]
// with one line per element in drawing order.
QString DescriptionText(const SkinDescription& skin);

// Writes the description file and its images into skinDir. Returns an error
// text, empty on success.
[[nodiscard]] QString WriteSkin(const SkinDescription& skin, const QDir& skinDir);

// The four slider thumbs: index 0 up, 1 down, 2 left, 3 right.
QImage RenderThumb(int index);
extern const char* const kThumbFiles[4];

// A tray icon of the given size: accent mouse when connected, grey with a
// cross when not.
QImage RenderTrayIcon(int size, bool connected);

// Writes one icon file holding all the given images.
[[nodiscard]] QString WriteIcon(const QString& path, const std::vector<QImage>& images);

// Everything the program opens: skins/ with all skins and thumbs, and the
// two tray icons beside the executable, in home.
[[nodiscard]] QString WriteSkinSet(const QDir& home);

}  // namespace vermio::skingen
