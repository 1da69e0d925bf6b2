// Draws elements of a skin surface into its back buffer: the element's look
// copied from the look images, its caption, swatch colour, slider fill and
// thumb, and the mirrored look of a linked element. Every write is clipped to
// the buffer and every read to its source image.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "skin/skin_element.h"
#include "skin/skin_look.h"

namespace vermio {

class SkinSurface;

class SkinPainter {
 public:
  SkinPainter(const SkinSurface& skin, QImage& buffer);

  // The element in its current look; invisible elements are left alone.
  void PaintButton(const SkinElement& button);

  // The look of one part of the element (may be a null look).
  const SkinLook& LookImage(const SkinElement& button, const SkinElementPart& part) const;
  // The caption style the element is drawn with now.
  static const SkinTextStyle& CurrentStyle(const SkinElement& button);

 private:
  void CopyRect(const SkinLook& source, const SkinRect& rect);
  void PaintSlider(const SkinElement& button);
  void PaintThumb(const SkinElement& button);
  void FillSwatch(const SkinElement& button);
  void PaintLink(const SkinElement& button);
  void DrawCaption(const QString& text, const SkinRect& area, int align, bool wordWrap, bool spin,
                   const SkinTextStyle& style);
  QRect Clip(const SkinRect& rect, QSize other) const;

  const SkinSurface& skin_;
  QImage& buffer_;
};

}  // namespace vermio
