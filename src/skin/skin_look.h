// One look of a skin (normal, over, down or disabled) kept only where it is
// ever drawn: inside the rectangles of the skin's elements. Every look is
// copied into the surface's buffer element by element, so the rest of a
// decoded look image is never read; a page-sized look shrinks to the share of
// the page its elements cover.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace vermio {

class SkinLook {
 public:
  // A null look: nothing is drawn from it.
  SkinLook() = default;
  // Keeps the pixels of image inside the given rectangles (clipped to it); a
  // null image gives a null look.
  SkinLook(const QImage& image, const std::vector<QRect>& keep);

  bool isNull() const { return size_.isEmpty(); }
  // The size of the image the look was taken from.
  QSize size() const { return size_; }
  // The pixel at x, y when the look kept it.
  std::optional<QRgb> Pixel(int x, int y) const;
  // Copies what the look kept inside rect into target at the same place;
  // rect must lie within target. Pixels the look did not keep are left alone.
  void CopyInto(QImage& target, const QRect& rect) const;
  // Bytes of pixel data held.
  qsizetype KeptBytes() const;

 private:
  struct Piece {
    QRect area;
    QImage pixels;  // area.size(), in the format of the source image
  };
  QSize size_;
  std::vector<Piece> pieces_;
};

}  // namespace vermio
