// Turns skin descriptions into files: the description file, the four look
// images and, for window skins, the mask; plus the slider thumbs and the
// tray icons. The look images and the thumbs are drawn for each of
// kPictureScales, the larger ones under the names the program derives for
// them (skin/skin_scale.h); the masks and the description files are in skin
// pixels and drawn once.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <array>

#include "skin_description.h"

namespace vermio::skingen {

// The scales the set is drawn for.
inline constexpr std::array<double, 2> kPictureScales = {1.0, 2.0};

// A look image drawn for scale: ScaledSize(skin.size, scale) device pixels.
QImage RenderLook(const SkinDescription& skin, Look look, double scale = 1);

// White (255, 255, 255) outside the rounded window outline, black inside.
QImage RenderMask(const SkinDescription& skin);

// The description file's text: [SCREEN] with the image names, [BUTTONPOS]
// with one line per element in drawing order.
QString DescriptionText(const SkinDescription& skin);

// Writes the description file and its images into skinDir. Returns an error
// text, empty on success.
[[nodiscard]] QString WriteSkin(const SkinDescription& skin, const QDir& skinDir);

// The four slider thumbs: index 0 up, 1 down, 2 left, 3 right.
QImage RenderThumb(int index, double scale = 1);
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
