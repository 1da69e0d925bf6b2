#include "skin/skin_look.h"

#include <QRegion>
#include <cstring>

#include "skin/skin_scale.h"

namespace vermio {

std::uint8_t* SkinLook::AddPiece(const QRect& area) {
  const std::size_t offset = pixels_.size();
  pieces_.push_back({area, offset});
  pixels_.resize(offset + static_cast<std::size_t>(area.width()) *
                              static_cast<std::size_t>(area.height()) * 3);
  return pixels_.data() + offset;
}

void SkinLook::Reserve(const QRegion& region) {
  std::size_t bytes = 0;
  for (const QRect& area : region) {
    bytes += static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) * 3;
  }
  pixels_.reserve(bytes);
  pieces_.reserve(static_cast<std::size_t>(region.rectCount()));
}

const std::uint8_t* SkinLook::Row(const Piece& piece, int y) const {
  return pixels_.data() + piece.offset +
         static_cast<std::size_t>((y - piece.area.top()) * piece.area.width() * 3);
}

SkinLook::SkinLook(const QImage& image, const std::vector<QRect>& keep, double scale)
    : size_(UnscaledSize(image.size(), scale)), scale_(scale) {
  if (image.isNull()) {
    size_ = QSize();
    return;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  // The union's rectangles do not overlap, so no pixel is kept twice.
  QRegion region;
  for (const QRect& rect : keep) {
    region += ScaledRect(rect, scale_) & rgb.rect();
  }
  Reserve(region);
  for (const QRect& area : region) {
    std::uint8_t* to = AddPiece(area);
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y)) + area.left();
      for (int x = 0; x < area.width(); ++x) {
        *to++ = static_cast<std::uint8_t>(qRed(from[x]));
        *to++ = static_cast<std::uint8_t>(qGreen(from[x]));
        *to++ = static_cast<std::uint8_t>(qBlue(from[x]));
      }
    }
  }
}

SkinLook SkinLook::Trimmed(const std::vector<QRect>& keep) const {
  QRegion region;
  for (const QRect& rect : keep) {
    region += ScaledRect(rect, scale_);
  }
  SkinLook trimmed;
  trimmed.size_ = size_;
  trimmed.scale_ = scale_;
  // Pieces do not overlap, nor do the region's rectangles, so neither do
  // their intersections.
  QRegion kept;
  for (const Piece& piece : pieces_) {
    kept += piece.area;
  }
  trimmed.Reserve(region.intersected(kept));
  for (const Piece& piece : pieces_) {
    for (const QRect& area : region.intersected(piece.area)) {
      std::uint8_t* to = trimmed.AddPiece(area);
      const std::size_t row = static_cast<std::size_t>(area.width()) * 3;
      for (int y = area.top(); y <= area.bottom(); ++y, to += row) {
        std::memcpy(to, Row(piece, y) + (area.left() - piece.area.left()) * 3, row);
      }
    }
  }
  return trimmed;
}

std::optional<QRgb> SkinLook::Pixel(int skinX, int skinY) const {
  const int x = ScaledCoordinate(skinX, scale_);
  const int y = ScaledCoordinate(skinY, scale_);
  for (const Piece& piece : pieces_) {
    if (piece.area.contains(x, y)) {
      const std::uint8_t* from = Row(piece, y) + (x - piece.area.left()) * 3;
      return qRgb(from[0], from[1], from[2]);
    }
  }
  return std::nullopt;
}

void SkinLook::CopyInto(QImage& target, const QRect& skinRect) const {
  if (target.format() != QImage::Format_RGB888) {
    return;
  }
  const QRect rect = ScaledRect(skinRect, scale_);
  for (const Piece& piece : pieces_) {
    const QRect part = piece.area & rect & target.rect();
    if (part.isEmpty()) {
      continue;
    }
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const std::uint8_t* from = Row(piece, y) + (part.left() - piece.area.left()) * 3;
      std::memcpy(target.scanLine(y) + part.left() * 3, from,
                  static_cast<std::size_t>(part.width()) * 3);
    }
  }
}

qsizetype SkinLook::KeptPixels() const {
  return static_cast<qsizetype>(pixels_.size() / 3);
}

}  // namespace vermio
