// One look of a skin (normal, over, down or disabled) kept only where it is
// ever drawn: inside the rectangles of the skin's elements. Every look is
// copied into the surface's buffer element by element, so the rest of a
// decoded look image is never read; a page-sized look shrinks to the share of
// the page its elements cover. The kept pixels are held at three bytes each,
// which loses nothing of an opaque look.
//
// A look may come from a picture drawn for a display's scale (skin_scale.h):
// it then holds device pixels, while every coordinate it is asked about stays
// in skin pixels and is scaled on the way in.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

namespace vermio {

class SkinLook {
 public:
  // A null look: nothing is drawn from it.
  SkinLook() = default;
  // Keeps the pixels of image inside the given rectangles (clipped to it); a
  // null image gives a null look. image is drawn for scale: the rectangles
  // are skin pixels, the image's pixels device pixels.
  SkinLook(const QImage& image, const std::vector<QRect>& keep, double scale = 1);

  // The same look keeping only what lies inside keep as well.
  [[nodiscard]] SkinLook Trimmed(const std::vector<QRect>& keep) const;

  bool isNull() const { return size_.isEmpty(); }
  // The size of the image the look was taken from, in skin pixels.
  QSize size() const { return size_; }
  // The scale the look's picture was drawn for.
  double Scale() const { return scale_; }
  // The pixel at skin pixel x, y (at a larger scale: the top left one of the
  // device pixels it covers) when the look kept it.
  std::optional<QRgb> Pixel(int x, int y) const;
  // Copies what the look kept inside rect (skin pixels) into target at the
  // same place; target must be a 24-bit (RGB888) image of the look's scale,
  // as a surface's buffer is. Pixels the look did not keep are left alone.
  void CopyInto(QImage& target, const QRect& rect) const;
  // Device pixels held.
  qsizetype KeptPixels() const;

 private:
  // One rectangle of kept pixels: its rows follow each other in pixels_ from
  // offset, three bytes (red, green, blue) per pixel, without padding.
  struct Piece {
    QRect area;
    std::size_t offset = 0;
  };
  // Appends room for the pixels of area and returns where they go.
  std::uint8_t* AddPiece(const QRect& area);
  const std::uint8_t* Row(const Piece& piece, int y) const;
  // Makes room for the pixels and pieces of region at once.
  void Reserve(const QRegion& region);

  QSize size_;
  double scale_ = 1;
  // Pieces are in device pixels.
  std::vector<Piece> pieces_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace vermio
