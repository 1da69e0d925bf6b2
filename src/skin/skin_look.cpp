#include "skin/skin_look.h"

#include <QRegion>
#include <algorithm>
#include <cstring>

#include "skin/skin_scale.h"

namespace vermio {

namespace {

// A run is a two-byte header, the kind in the top two bits and the number of
// pixels below, followed by its pixels: all of them for a copy, one for a
// fill, none for pixels left to the base.
enum RunKind : std::uint16_t { kCopy = 0, kFill = 1, kFromBase = 2 };
constexpr int kKindShift = 14;
constexpr int kMaxRun = (1 << kKindShift) - 1;
// Shorter repeats cost less copied than filled.
constexpr int kMinFill = 3;

struct Run {
  RunKind kind;
  int length;
};

Run ReadRun(const std::uint8_t*& at) {
  const auto header = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
  at += 2;
  return {static_cast<RunKind>(header >> kKindShift), header & kMaxRun};
}

void PutColour(std::vector<std::uint8_t>& out, std::uint32_t colour) {
  out.push_back(static_cast<std::uint8_t>(colour >> 16));
  out.push_back(static_cast<std::uint8_t>(colour >> 8));
  out.push_back(static_cast<std::uint8_t>(colour));
}

std::uint32_t ColourAt(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 16) | (std::uint32_t{at[1]} << 8) | at[2];
}

// The bytes a run's pixels take after its header.
std::size_t PayloadBytes(const Run& run) {
  return run.kind == kCopy ? static_cast<std::size_t>(run.length) * 3 : run.kind == kFill ? 3 : 0;
}

// Appends the runs of one row of width pixels: colour(x) gives pixel x as
// 0xRRGGBB, fromBase(x) whether it is left to the base.
template <typename Colour, typename FromBase>
void EncodeRow(std::vector<std::uint8_t>& out, int width, Colour colour, FromBase fromBase) {
  // A single pixel left to the base between copied ones costs more as a run
  // of its own than copied.
  const auto baseRunAt = [&](int x) { return fromBase(x) && (x + 1 == width || fromBase(x + 1)); };
  const auto header = [&out](RunKind kind, int length) {
    const auto value = static_cast<std::uint16_t>((kind << kKindShift) | length);
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  int x = 0;
  while (x < width) {
    int n = 1;
    if (baseRunAt(x)) {
      while (x + n < width && n < kMaxRun && fromBase(x + n)) {
        ++n;
      }
      header(kFromBase, n);
      x += n;
      continue;
    }
    const std::uint32_t first = colour(x);
    while (x + n < width && n < kMaxRun && colour(x + n) == first) {
      ++n;
    }
    if (n >= kMinFill) {
      header(kFill, n);
      PutColour(out, first);
      x += n;
      continue;
    }
    // Copied up to where pixels left to the base or a fill begin.
    n = 0;
    while (x + n < width && n < kMaxRun && !baseRunAt(x + n) &&
           !(x + n + 2 < width && colour(x + n + 1) == colour(x + n) &&
             colour(x + n + 2) == colour(x + n))) {
      ++n;
    }
    n = std::max(n, 1);
    header(kCopy, n);
    for (int i = 0; i < n; ++i) {
      PutColour(out, colour(x + i));
    }
    x += n;
  }
}

}  // namespace

void SkinLook::AddRow(const RowPixels& row) {
  rowStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
  EncodeRow(
      runs_, static_cast<int>(row.colours.size()),
      [&row](int x) { return row.colours[static_cast<std::size_t>(x)]; },
      [&row](int x) { return row.fromBase[static_cast<std::size_t>(x)] != 0; });
}

const std::uint8_t* SkinLook::RowRuns(const Piece& piece, int y) const {
  return runs_.data() + rowStarts_[piece.firstRow + static_cast<std::size_t>(y - piece.area.top())];
}

SkinLook::RowPixels SkinLook::DecodeRow(const Piece& piece, int y, int left, int width) const {
  RowPixels row;
  row.colours.reserve(static_cast<std::size_t>(width));
  row.fromBase.reserve(static_cast<std::size_t>(width));
  const std::uint8_t* at = RowRuns(piece, y);
  const int from = left - piece.area.left();
  const int to = from + width;
  for (int x = 0; x < to;) {
    const Run run = ReadRun(at);
    for (int i = std::max(from - x, 0); i < run.length && x + i < to; ++i) {
      const std::uint8_t* pixel = run.kind == kCopy ? at + i * 3 : at;
      row.colours.push_back(run.kind == kFromBase ? 0 : ColourAt(pixel));
      row.fromBase.push_back(run.kind == kFromBase);
    }
    at += PayloadBytes(run);
    x += run.length;
  }
  return row;
}

SkinLook::SkinLook(const QImage& image, const std::vector<QRect>& keep, double scale,
                   const QImage* base)
    : size_(UnscaledSize(image.size(), scale)), scale_(scale) {
  if (image.isNull()) {
    size_ = QSize();
    return;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QImage against;
  if (base != nullptr && base->size() == rgb.size()) {
    against = base->convertToFormat(QImage::Format_RGB888);
    overBase_ = true;
  }
  // The union's rectangles do not overlap, so no pixel is kept twice.
  QRegion region;
  for (const QRect& rect : keep) {
    region += ScaledRect(rect, scale_) & rgb.rect();
  }
  for (const QRect& area : region) {
    pieces_.push_back({area, rowStarts_.size()});
    for (int y = area.top(); y <= area.bottom(); ++y) {
      rowStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
      const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y)) + area.left();
      const auto colour = [from](int x) { return static_cast<std::uint32_t>(from[x] & 0xFFFFFF); };
      if (!overBase_) {
        EncodeRow(runs_, area.width(), colour, [](int) { return false; });
        continue;
      }
      const std::uint8_t* same = against.constScanLine(y) + area.left() * 3;
      EncodeRow(runs_, area.width(), colour,
                [same, colour](int x) { return ColourAt(same + x * 3) == colour(x); });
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
  trimmed.overBase_ = overBase_;
  // Pieces do not overlap, nor do the region's rectangles, so neither do
  // their intersections.
  for (const Piece& piece : pieces_) {
    for (const QRect& area : region.intersected(piece.area)) {
      trimmed.pieces_.push_back({area, trimmed.rowStarts_.size()});
      for (int y = area.top(); y <= area.bottom(); ++y) {
        trimmed.AddRow(DecodeRow(piece, y, area.left(), area.width()));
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
      const RowPixels pixel = DecodeRow(piece, y, x, 1);
      if (pixel.fromBase[0]) {
        return std::nullopt;
      }
      return 0xFF000000u | pixel.colours[0];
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
    // Columns from and to, in the piece.
    const int from = part.left() - piece.area.left();
    const int to = from + part.width();
    for (int y = part.top(); y <= part.bottom(); ++y) {
      std::uint8_t* row = target.scanLine(y) + piece.area.left() * 3;
      const std::uint8_t* at = RowRuns(piece, y);
      for (int x = 0; x < to;) {
        const Run run = ReadRun(at);
        const int start = std::max(x, from);
        const int end = std::min(x + run.length, to);
        if (start < end && run.kind == kCopy) {
          std::memcpy(row + start * 3, at + (start - x) * 3,
                      static_cast<std::size_t>(end - start) * 3);
        } else if (start < end && run.kind == kFill) {
          for (int i = start; i < end; ++i) {
            std::memcpy(row + i * 3, at, 3);
          }
        }
        at += PayloadBytes(run);
        x += run.length;
      }
    }
  }
}

qsizetype SkinLook::KeptPixels() const {
  qsizetype pixels = 0;
  for (const Piece& piece : pieces_) {
    pixels += static_cast<qsizetype>(piece.area.width()) * piece.area.height();
  }
  return pixels;
}

}  // namespace vermio
