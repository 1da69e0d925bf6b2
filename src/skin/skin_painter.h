// Draws elements of a skin surface into its back buffer: the element's look
// copied from the look images, its caption, swatch colour, slider fill and
// thumb, and the mirrored look of a linked element. Every write is clipped to
// the buffer and every read to its source image.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "skin/skin_button.h"

namespace vermio {

class TSkin;

class SkinPainter {
 public:
  SkinPainter(const TSkin& skin, QImage& buffer);

  // The element in its current look; invisible elements are left alone.
  void PaintButton(const TSkinButton& button);

  // The look image of one part of the element (may be a null image).
  const QImage& LookImage(const TSkinButton& button, const TSkinPart& part) const;
  // The caption style the element is drawn with now.
  static const TSkinTextStyle& CurrentStyle(const TSkinButton& button);

 private:
  void CopyRect(const QImage& source, const SkinRect& rect);
  void PaintSlider(const TSkinButton& button);
  void PaintThumb(const TSkinButton& button);
  void FillSwatch(const TSkinButton& button);
  void PaintLink(const TSkinButton& button);
  void DrawCaption(const QString& text, const SkinRect& area, int align, bool wordWrap, bool spin,
                   const TSkinTextStyle& style);
  QRect Clip(const SkinRect& rect, const QImage& other) const;

  const TSkin& skin_;
  QImage& buffer_;
};

}  // namespace vermio
