/*
 * Works out which version of a picture suits a display, what its file is called and where skin
 * pixels land in it. The functions keep no state, and all rounding goes through std::lround.
 */
#include "skin/skin_scale.h"

#include <algorithm>
#include <cmath>

namespace vermio {

namespace {

// Device pixel ratios come from window systems as floating-point values
// (1.4999999 for 150 %); closer than this counts as equal.
constexpr double kRatioTolerance = 0.01;

}  // namespace

QString ScaledPictureName(const QString& path, double scale) {
  if (std::abs(scale - 1.0) < kRatioTolerance) {
    return path;
  }
  // The number is written in its shortest form, so 2.0 gives "@2x" and 1.5 gives "@1.5x".
  const QString suffix = QStringLiteral("@%1x").arg(scale);
  const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // True without a dot, and for a dot in a folder name: "skins.v2/normal" has its dot at 5 and its
  // name at 9.
  if (dot < nameStart) {
    return path + suffix;
  }
  return path.left(dot) + suffix + path.mid(dot);
}

int ScaledCoordinate(int value, double scale) {
  return static_cast<int>(std::lround(value * scale));
}

QRect ScaledRect(const QRect& rect, double scale) {
  const int left = ScaledCoordinate(rect.left(), scale);
  const int top = ScaledCoordinate(rect.top(), scale);
  // At 1.5, one-pixel columns at 1 and 2 become 2 to 3 and 3 to 5: widths differ, but no gap
  // opens.
  return QRect(left, top, ScaledCoordinate(rect.left() + rect.width(), scale) - left,
               ScaledCoordinate(rect.top() + rect.height(), scale) - top);
}

QSize ScaledSize(const QSize& size, double scale) {
  return QSize(ScaledCoordinate(size.width(), scale), ScaledCoordinate(size.height(), scale));
}

QSize UnscaledSize(const QSize& size, double scale) {
  return QSize(static_cast<int>(std::lround(size.width() / scale)),
               static_cast<int>(std::lround(size.height() / scale)));
}

double ChoosePictureScale(std::span<const double> scales, double ratio) {
  double best = 0;
  double largest = 1;
  for (const double scale : scales) {
    largest = std::max(largest, scale);
    // With 1, 1.5 and 2 on offer, a ratio of 1.25 takes 1.5, and 3 finds none and falls back to 2.
    if (scale >= ratio - kRatioTolerance && (best == 0 || scale < best)) {
      best = scale;
    }
  }
  return best == 0 ? largest : best;
}

}  // namespace vermio
