// One look of a skin (normal, over, down or disabled) kept only where it is
// ever drawn: inside the rectangles of the skin's elements. Every look is
// copied into the surface's buffer element by element, so the rest of a
// decoded look image is never read; a page-sized look shrinks to the share of
// the page its elements cover.
//
// The kept pixels are held as runs along each row: pixels copied as they are
// (three bytes each), one pixel repeated (the flat fills that skin artwork is
// mostly made of), and, for a look taken against another picture (the Over,
// Down and Disable looks against the Normal one), pixels left as that picture
// has them. Nothing of an opaque look is lost; copying a look into the buffer
// writes its runs straight into the buffer's rows.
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
  // are skin pixels, the image's pixels device pixels. With a base picture (of
  // image's size), the pixels equal to base at the same place are not held:
  // CopyInto leaves them as the target has them, so draw the base's look
  // there first.
  SkinLook(const QImage& image, const std::vector<QRect>& keep, double scale = 1,
           const QImage* base = nullptr);

  // The same look keeping only what lies inside keep as well.
  [[nodiscard]] SkinLook Trimmed(const std::vector<QRect>& keep) const;

  bool isNull() const { return size_.isEmpty(); }
  // The size of the image the look was taken from, in skin pixels.
  QSize size() const { return size_; }
  // The scale the look's picture was drawn for.
  double Scale() const { return scale_; }
  // Whether the look was taken against a base picture.
  bool OverBase() const { return overBase_; }
  // The pixel at skin pixel x, y (at a larger scale: the top left one of the
  // device pixels it covers) when the look kept it and holds it itself (not
  // left to the base).
  std::optional<QRgb> Pixel(int x, int y) const;
  // Copies what the look kept inside rect (skin pixels) into target at the
  // same place; target must be a 24-bit (RGB888) image of the look's scale,
  // as a surface's buffer is. Pixels the look did not keep, or left to its
  // base, are left alone.
  void CopyInto(QImage& target, const QRect& rect) const;
  // Device pixels the look covers.
  qsizetype KeptPixels() const;
  // Bytes its runs take.
  std::size_t HeldBytes() const { return runs_.size() + rowStarts_.size() * sizeof(std::uint32_t); }

 private:
  // One rectangle of kept pixels: the runs of its row y start at
  // runs_[rowStarts_[firstRow + y - area.top()]].
  struct Piece {
    QRect area;
    std::size_t firstRow = 0;
  };
  // One row's pixels as 0xRRGGBB values, and whether each is left to the base.
  struct RowPixels {
    std::vector<std::uint32_t> colours;
    std::vector<std::uint8_t> fromBase;
  };
  void AddRow(const RowPixels& row);
  RowPixels DecodeRow(const Piece& piece, int y, int left, int width) const;
  const std::uint8_t* RowRuns(const Piece& piece, int y) const;

  QSize size_;
  double scale_ = 1;
  bool overBase_ = false;
  // Pieces are in device pixels, in the order their rows were added.
  std::vector<Piece> pieces_;
  std::vector<std::uint32_t> rowStarts_;
  std::vector<std::uint8_t> runs_;
};

}  // namespace vermio
