// Pictures drawn for a display's scale. Beside a skin picture "name.ext" a
// skin may hold larger versions of it, "name@2x.ext" (also "@1.5x" and
// "@3x"), drawn with that many device pixels to each pixel of the picture
// itself. Element rectangles, masks and every coordinate the program uses stay
// in the pixels of the plain picture (skin pixels); only drawing reads the
// larger pictures, so that a surface keeps its layout at every scale and is
// only drawn finer.
//
// Skin pixels become device pixels by multiplying and rounding each edge, so
// that rectangles which touch in skin pixels touch in device pixels too.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <span>

namespace vermio {

// The scales a larger picture may be drawn for, smallest first.
inline constexpr std::array<double, 3> kLargerPictureScales = {1.5, 2.0, 3.0};

// The name of the picture at path drawn for scale: "@2x" (or "@1.5x", "@3x")
// goes before the extension of the file name ("skins/config_normal@2x.bmp"),
// or at its end when it has none. At scale 1 the path itself.
[[nodiscard]] QString ScaledPictureName(const QString& path, double scale);

// A skin coordinate in device pixels at scale, rounded to the nearest.
[[nodiscard]] int ScaledCoordinate(int value, double scale);
// The device pixels of a rectangle of skin pixels: each edge scaled.
[[nodiscard]] QRect ScaledRect(const QRect& rect, double scale);
// The size a picture of size skin pixels has when drawn for scale.
[[nodiscard]] QSize ScaledSize(const QSize& size, double scale);
// The skin pixels of a picture drawn for scale with size device pixels.
[[nodiscard]] QSize UnscaledSize(const QSize& size, double scale);

// The scale of the pictures to draw on a display of the given device pixel
// ratio, out of those a skin has (1 among them): the smallest that is not
// smaller than the ratio, so that nothing is enlarged; when every one is
// smaller, the largest.
[[nodiscard]] double ChoosePictureScale(std::span<const double> scales, double ratio);

}  // namespace vermio
