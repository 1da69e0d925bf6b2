// Mask bitmaps to window regions. The bitmap is parsed here from its bytes
// rather than through an image decoder, so that each depth is compared exactly
// as stored (a 16-bit pixel against 0xFFFF, not a widened colour) and any bytes
// at all are safe to read.
#include <QRect>
#include <limits>

#include "base/file_io.h"
#include "skin/skin_files.h"
#include "skin/skin_log.h"

namespace vermio {

namespace {

// File header, then the info header (BITMAPCOREHEADER: 12 bytes;
// BITMAPINFOHEADER and its successors: 40 bytes or more):
//   offset  size  field
//   0       2     "BM"
//   10      4     offset of the pixel data
//   14      4     info header size
//   core:   18 width (2), 20 height (2), 22 planes (2), 24 bits per pixel (2)
//   info:   18 width (4), 22 height (4, negative: top row first), 26 planes (2),
//           28 bits per pixel (2), 30 compression (4), 46 colours used (4)
// The palette (4 bytes B, G, R, 0 per entry; 3 bytes with the core header)
// follows the info header, after three colour masks when an info header of 40
// bytes declares bit fields.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kPixelOffsetOffset = 10;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
// Pixel rows longer than this are refused (wider than any screen by far).
constexpr std::int64_t kMaxSide = 1 << 16;

std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) {
    v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  }
  return v;
}

struct MaskBitmap {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows
  bool topDown = false;
  int bits = 0;
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;
  std::vector<SkinColour> palette;  // 0x00BBGGRR
};

std::vector<SkinColour> ReadPalette(std::span<const std::uint8_t> b, std::size_t at,
                                    std::size_t count, std::size_t entrySize) {
  std::vector<SkinColour> palette;
  for (std::size_t i = 0; i < count && at + (i + 1) * entrySize <= b.size(); ++i) {
    const std::size_t e = at + i * entrySize;
    palette.push_back(b[e + 2] | (b[e + 1] << 8) | (static_cast<SkinColour>(b[e]) << 16));
  }
  return palette;
}

std::optional<MaskBitmap> ParseHeaders(std::span<const std::uint8_t> b) {
  if (b.size() < kFileHeaderSize + kCoreHeaderSize || b[0] != 'B' || b[1] != 'M') {
    return std::nullopt;
  }
  MaskBitmap m;
  const std::size_t infoSize = Le(b, 14, 4);
  std::uint32_t compression = kCompressionNone;
  std::size_t colours = 0;
  std::size_t entrySize = 4;
  if (infoSize == kCoreHeaderSize) {
    m.width = Le(b, 18, 2);
    m.height = Le(b, 20, 2);
    m.bits = static_cast<int>(Le(b, 24, 2));
    entrySize = 3;
  } else if (infoSize >= kInfoHeaderSize && b.size() >= kFileHeaderSize + kInfoHeaderSize) {
    m.width = static_cast<std::int32_t>(Le(b, 18, 4));
    m.height = static_cast<std::int32_t>(Le(b, 22, 4));
    m.bits = static_cast<int>(Le(b, 28, 2));
    compression = Le(b, 30, 4);
    colours = Le(b, 46, 4);
  } else {
    return std::nullopt;
  }
  if (m.height < 0) {
    m.topDown = true;
    m.height = -m.height;
  }
  const bool paletted = m.bits == 1 || m.bits == 4 || m.bits == 8;
  const bool direct = m.bits == 16 || m.bits == 24 || m.bits == 32;
  const bool fieldsAllowed = compression == kCompressionBitFields && (m.bits == 16 || m.bits == 32);
  if ((!paletted && !direct) || (compression != kCompressionNone && !fieldsAllowed) ||
      m.width <= 0 || m.height <= 0 || m.width > kMaxSide || m.height > kMaxSide) {
    return std::nullopt;
  }
  m.pixelOffset = Le(b, kPixelOffsetOffset, 4);
  m.stride = static_cast<std::size_t>((m.width * m.bits + 31) / 32 * 4);
  const std::uint64_t end = m.pixelOffset + static_cast<std::uint64_t>(m.stride) * m.height;
  if (end > b.size()) {
    return std::nullopt;
  }
  if (paletted) {
    const std::size_t maxColours = std::size_t{1} << m.bits;
    colours = (colours == 0 || colours > maxColours) ? maxColours : colours;
    std::size_t at = kFileHeaderSize + infoSize;
    if (infoSize == kInfoHeaderSize && compression == kCompressionBitFields) {
      at += 12;
    }
    m.palette = ReadPalette(b, at, colours, entrySize);
  }
  return m;
}

// Whether the pixel at column x of the row lies outside the window.
class KeyTest {
 public:
  KeyTest(const MaskBitmap& m, SkinColour key) : m_(m), key_(key) {
    const SkinColour r = key & 0xFF, g = (key >> 8) & 0xFF, bl = (key >> 16) & 0xFF;
    key565_ = static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3));
    // Stored pixels are B, G, R bytes: read little-endian they make 0x00RRGGBB.
    keyStored_ = (r << 16) | (g << 8) | bl;
  }

  bool IsKey(const std::uint8_t* row, std::int64_t x) const {
    switch (m_.bits) {
      case 1:
        return PaletteIsKey((row[x / 8] >> (7 - x % 8)) & 1);
      case 4:
        return PaletteIsKey((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
      case 8:
        return PaletteIsKey(row[x]);
      case 16:
        return (row[2 * x] | (row[2 * x + 1] << 8)) == key565_;
      case 24:
        return Rgb(row + 3 * x) == keyStored_;
      default:  // 32: the top byte is ignored
        return Rgb(row + 4 * x) == keyStored_;
    }
  }

 private:
  static SkinColour Rgb(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (static_cast<SkinColour>(p[2]) << 16);
  }

  // An index past the palette reads as black, which is never the white key.
  bool PaletteIsKey(std::size_t index) const {
    return index < m_.palette.size() ? m_.palette[index] == key_ : key_ == 0;
  }

  const MaskBitmap& m_;
  SkinColour key_;
  std::uint16_t key565_ = 0;
  SkinColour keyStored_ = 0;
};

// Runs of inside pixels of one row as [start, end) pairs.
void RowRuns(const KeyTest& test, const std::uint8_t* row, std::int64_t width,
             std::vector<std::pair<int, int>>& runs) {
  runs.clear();
  std::int64_t x = 0;
  while (x < width) {
    while (x < width && test.IsKey(row, x)) {
      ++x;
    }
    const std::int64_t start = x;
    while (x < width && !test.IsKey(row, x)) {
      ++x;
    }
    if (x > start) {
      runs.emplace_back(static_cast<int>(start), static_cast<int>(x));
    }
  }
}

// Rows with the same runs as the row above extend that row's rectangles, so the
// rectangles come out as the bands a region keeps (sorted by y, then x).
QRegion RegionFromRows(const std::uint8_t* data, const MaskBitmap& m, SkinColour key) {
  const KeyTest test(m, key);
  std::vector<QRect> rects;
  rects.reserve(static_cast<std::size_t>(m.height));
  std::vector<std::pair<int, int>> previous, current;
  std::size_t bandStart = 0;
  for (std::int64_t y = 0; y < m.height; ++y) {
    const std::int64_t fileRow = m.topDown ? y : m.height - 1 - y;
    RowRuns(test, data + fileRow * static_cast<std::int64_t>(m.stride), m.width, current);
    if (y > 0 && current == previous && !current.empty()) {
      for (std::size_t i = bandStart; i < rects.size(); ++i) {
        rects[i].setBottom(static_cast<int>(y));
      }
    } else {
      bandStart = rects.size();
      for (const auto& [start, end] : current) {
        rects.emplace_back(QPoint(start, static_cast<int>(y)),
                           QPoint(end - 1, static_cast<int>(y)));
      }
    }
    std::swap(previous, current);
  }
  QRegion region;
  if (!rects.empty()) {
    region.setRects(rects.data(), static_cast<int>(rects.size()));
  }
  return region;
}

}  // namespace

std::optional<QRegion> BuildMaskRegionFromBytes(std::span<const std::uint8_t> bytes,
                                                SkinColour key) {
  const auto m = ParseHeaders(bytes);
  if (!m) {
    return std::nullopt;
  }
  return RegionFromRows(bytes.data() + m->pixelOffset, *m, key);
}

std::optional<QRegion> BuildMaskRegion(const QString& path, SkinColour key) {
  if (path.isEmpty()) {
    return std::nullopt;
  }
  // A mask of 65536 x 65536 at 32 bits is the most a header may describe.
  constexpr std::size_t kMaxMaskBytes = std::size_t{1} << 34;
  const auto bytes = ReadFileBytes(path.toStdString(), kMaxMaskBytes);
  if (!bytes) {
    qCDebug(lcSkin) << "mask not readable:" << path;
    return std::nullopt;
  }
  auto region = BuildMaskRegionFromBytes(*bytes, key);
  if (!region) {
    qCDebug(lcSkin) << "mask not an uncompressed 1, 4, 8, 16, 24 or 32-bit bitmap:" << path;
  }
  return region;
}

}  // namespace vermio
