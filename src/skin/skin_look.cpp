#include "skin/skin_look.h"

#include <QRegion>
#include <cstring>

namespace vermio {

SkinLook::SkinLook(const QImage& image, const std::vector<QRect>& keep) : size_(image.size()) {
  if (image.isNull()) {
    size_ = QSize();
    return;
  }
  // The union's rectangles do not overlap, so no pixel is kept twice.
  QRegion region;
  for (const QRect& rect : keep) {
    region += rect & image.rect();
  }
  for (const QRect& area : region) {
    pieces_.push_back({area, image.copy(area)});
  }
}

std::optional<QRgb> SkinLook::Pixel(int x, int y) const {
  for (const Piece& piece : pieces_) {
    if (piece.area.contains(x, y)) {
      return piece.pixels.pixel(x - piece.area.left(), y - piece.area.top());
    }
  }
  return std::nullopt;
}

void SkinLook::CopyInto(QImage& target, const QRect& rect) const {
  for (const Piece& piece : pieces_) {
    const QRect part = piece.area & rect & target.rect();
    if (part.isEmpty() || piece.pixels.format() != target.format()) {
      continue;
    }
    const int depth = piece.pixels.depth() / 8;
    const std::size_t bytes = static_cast<std::size_t>(part.width() * depth);
    const int fromX = part.left() - piece.area.left();
    for (int y = part.top(); y <= part.bottom(); ++y) {
      std::memcpy(target.scanLine(y) + part.left() * depth,
                  piece.pixels.constScanLine(y - piece.area.top()) + fromX * depth, bytes);
    }
  }
}

qsizetype SkinLook::KeptBytes() const {
  qsizetype total = 0;
  for (const Piece& piece : pieces_) {
    total += piece.pixels.sizeInBytes();
  }
  return total;
}

}  // namespace vermio
