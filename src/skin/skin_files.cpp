/*
 * Reads a skin's description text and its pictures from disk. LoadSkinDescription() reads the text
 * once and gives it to the parsers for element lines and tab order, keeps the state pictures as
 * paths and loads only the arrows. Pictures are decoded in LoadSkinImage(), which takes a quick
 * route for plain bitmaps and Qt's decoder for the rest. A missing file gives an empty result,
 * while a file that exists but cannot be decoded throws SkinImageError. Larger copies of a picture
 * are accepted only when their size fits the plain one exactly.
 */
#include "skin/skin_files.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <limits>

#include "base/file_io.h"
#include "base/ini_file.h"
#include "skin/skin_log.h"
#include "skin/skin_scale.h"

namespace vermio {

Q_LOGGING_CATEGORY(lcSkin, "vermio.skin")

SkinImageError::SkinImageError(QString file, QString decoderMessage)
    : std::runtime_error((file + QStringLiteral(": ") + decoderMessage).toStdString()),
      file_(std::move(file)),
      decoderMessage_(std::move(decoderMessage)) {}

namespace {

// Spelled out rather than left to isspace(), whose answer depends on the locale and which is
// undefined for negative char values.
bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%d" field at pos: leading white space, optional sign, at least one
// digit. Values outside the 32-bit range are refused.
std::optional<std::int32_t> ScanInt(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsScanSpace(text[pos])) {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t digitsStart = pos;
  std::int64_t magnitude = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    magnitude = magnitude * 10 + (text[pos] - '0');
    // The magnitude may reach 2147483648, one above the largest int, so that "-2147483648" passes;
    // the check on the signed value below refuses it without the minus. Testing after each digit
    // also keeps long digit strings from overflowing the 64-bit sum.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      return std::nullopt;
    }
    ++pos;
  }
  // Refuses an empty field and a sign with no digits after it.
  if (pos == digitsStart) {
    return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// The comma must follow the number directly. As ScanInt() skips white space before a number, "1,
// 2" is read but "1 ,2" is refused.
bool ScanComma(std::string_view text, std::size_t& pos) {
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
    return true;
  }
  return false;
}

}  // namespace

std::optional<ElementLine> ParseElementLine(std::string_view value) {
  // The scan stops at a NUL as it would in a C string.
  value = value.substr(0, value.find('\0'));
  const std::size_t comma = value.find(',');
  // The comma's position equals the name's length, so this refuses an empty name, a line with no
  // comma and a name that is too long. The name is kept as written, spaces included.
  if (comma == 0 || comma == std::string_view::npos || comma > kMaxElementNameLength) {
    return std::nullopt;
  }
  std::size_t pos = comma + 1;
  std::array<std::int32_t, 4> n{};
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (i > 0 && !ScanComma(value, pos)) {
      return std::nullopt;
    }
    const auto number = ScanInt(value, pos);
    if (!number) {
      return std::nullopt;
    }
    n[i] = *number;
  }
  const auto [left, top, width, height] = n;
  // Added in 64 bits, so that a large left and width cannot overflow before the range check.
  // "OK,10,20,50,25" gives the edges 10, 20, 60, 45. Whatever follows the fourth number is
  // ignored.
  const std::int64_t right = std::int64_t{left} + width;
  const std::int64_t bottom = std::int64_t{top} + height;
  if (width <= 0 || height <= 0 || right > std::numeric_limits<std::int32_t>::max() ||
      bottom > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return ElementLine{std::string(value.substr(0, comma)),
                     SkinRect{left, top, static_cast<int>(right), static_cast<int>(bottom)}};
}

std::vector<ElementLine> ReadElementLines(std::string_view iniText) {
  const IniFile ini(iniText);
  std::vector<ElementLine> lines;
  // The keys serve only to find the values and to name a line in the log; a bad line is left out
  // and the rest are still read.
  for (const std::string& key : ini.Keys("BUTTONPOS")) {
    const std::string value = ini.Value("BUTTONPOS", key).value_or(std::string());
    if (auto line = ParseElementLine(value)) {
      lines.push_back(std::move(*line));
    } else {
      qCDebug(lcSkin) << "element line ignored:" << QString::fromStdString(key) << "="
                      << QString::fromStdString(value);
    }
  }
  return lines;
}

std::vector<std::string> ReadTabOrder(std::string_view iniText) {
  const IniFile ini(iniText);
  std::vector<std::string> order;
  for (const std::string& key : ini.Keys("TABORDER")) {
    std::string name = ini.Value("TABORDER", key).value_or(std::string());
    // A repeated name keeps its first place: B, A, B gives B, A. Names are not compared with the
    // elements here.
    if (!name.empty() && std::find(order.begin(), order.end(), name) == order.end()) {
      order.push_back(std::move(name));
    }
  }
  return order;
}

namespace {

// The decoder the file's extension selects: exactly ".jpg" or ".jpeg" read
// as JPEG, any other name as a Windows bitmap; the content is not sniffed.
void SelectDecoder(QImageReader& reader, const QFileInfo& info) {
  const QString suffix = info.fileName().mid(info.fileName().lastIndexOf(QLatin1Char('.')));
  const bool jpeg = info.fileName().contains(QLatin1Char('.')) &&
                    (suffix == QLatin1String(".jpg") || suffix == QLatin1String(".jpeg"));
  reader.setFormat(jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
  // With detection left on, the reader could turn to the content and decode a file as something
  // other than its name says.
  reader.setAutoDetectImageFormat(false);
}

// Little-endian value of size bytes at at.
std::uint32_t LittleEndian(const uchar* at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    // The cast comes before the shift because a byte is promoted to signed int, where a shift by
    // 24 could reach the sign bit. The bytes 0x34, 0x12 give 0x1234.
    value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  }
  return value;
}

// The default set's pictures are uncompressed 24-bit bitmaps. Those are read
// here straight from the file's bytes, about twice as fast as through the
// general decoder, which reads every other kind (and these too, when they are
// cut short or otherwise odd). Layout: "BM", at 10 the offset of the pixels,
// at 14 the info header's size (40 or more), at 18 the width, at 22 the
// height (negative: top row first), at 28 the bits per pixel, at 30 the
// compression (0: none); rows of B, G, R bytes padded to four bytes.
std::optional<QImage> ReadTrueColourBitmap(const QString& path) {
  // The 14-byte file header and the smallest info header of 40 bytes; a file at least this long
  // covers the header fields read below.
  constexpr qint64 kHeadersSize = 54;
  constexpr std::int64_t kMaxSide = 1 << 16;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < kHeadersSize) {
    return std::nullopt;
  }
  const uchar* bytes = file.map(0, file.size());
  if (bytes == nullptr || bytes[0] != 'B' || bytes[1] != 'M' || LittleEndian(bytes + 14, 4) < 40 ||
      LittleEndian(bytes + 28, 2) != 24 || LittleEndian(bytes + 30, 4) != 0) {
    return std::nullopt;
  }
  // Going through a signed 32-bit type brings back the minus of a top-down height.
  const std::int64_t width = static_cast<std::int32_t>(LittleEndian(bytes + 18, 4));
  const std::int64_t height = static_cast<std::int32_t>(LittleEndian(bytes + 22, 4));
  const std::int64_t rows = height < 0 ? -height : height;
  // Rounds a row up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 is
  // 16.
  const std::int64_t stride = (width * 3 + 3) / 4 * 4;
  const std::int64_t offset = LittleEndian(bytes + 10, 4);
  if (width <= 0 || rows == 0 || width > kMaxSide || rows > kMaxSide ||
      offset + stride * rows > file.size()) {
    return std::nullopt;
  }
  // This image only borrows the mapped bytes, which vanish with file on return. The conversion to
  // another format makes a copy that owns its pixels.
  const QImage stored(bytes + offset, static_cast<int>(width), static_cast<int>(rows),
                      static_cast<qsizetype>(stride), QImage::Format_BGR888);
  QImage image = stored.convertToFormat(QImage::Format_RGB32);
  // Rows are stored bottom first unless the height is negative, so the usual case is flipped
  // vertically.
  return height < 0 ? image : std::move(image).mirrored(false, true);
}

}  // namespace

QImage LoadSkinImage(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    return QImage();
  }
  QImageReader reader(path);
  SelectDecoder(reader, info);
  if (reader.format() == QByteArrayLiteral("bmp")) {
    // An empty answer is not an error: the general decoder then tries the file and decides whether
    // it is broken.
    if (std::optional<QImage> image = ReadTrueColourBitmap(path)) {
      return std::move(*image);
    }
  }
  QImage image;
  if (!reader.read(&image)) {
    throw SkinImageError(path, reader.errorString());
  }
  if (image.width() == 0 || image.height() == 0) {
    return QImage();
  }
  // Gives the same pixel format as the quick route.
  return image.convertToFormat(QImage::Format_RGB32);
}

// Asks the decoder for the size without reading the pixels. Unlike LoadSkinImage(), it answers a
// damaged file with an empty size instead of an exception.
QSize SkinImageSize(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    return {};
  }
  QImageReader reader(path);
  SelectDecoder(reader, info);
  const QSize size = reader.size();
  return size.isValid() && !size.isEmpty() ? size : QSize();
}

std::vector<double> PictureScales(const QString& path, const QSize& size) {
  std::vector<double> scales = {1.0};
  if (size.isEmpty()) {
    return scales;
  }
  for (const double scale : kLargerPictureScales) {
    const QString larger = ScaledPictureName(path, scale);
    // A scale with no picture of its own is normal and passes silently; only a copy of the wrong
    // size is logged.
    if (!QFileInfo(larger).isFile()) {
      continue;
    }
    const QSize found = SkinImageSize(larger);
    if (found == ScaledSize(size, scale)) {
      scales.push_back(scale);
    } else {
      qCWarning(lcSkin) << "picture" << larger << "left out: it is" << found << "for"
                        << ScaledSize(size, scale);
    }
  }
  return scales;
}

// The flag returned with the image is true when the pixels come straight from the file meant for
// this scale, and false when they were stretched or the plain size is unknown.
ScaledSkinImage LoadScaledSkinImage(const QString& path, double scale) {
  if (ScaledPictureName(path, scale) == path) {
    return {LoadSkinImage(path), true};
  }
  const QSize size = SkinImageSize(path);
  if (size.isEmpty()) {
    // The plain load settles the case: a missing file gives a null image and a damaged one throws.
    return {LoadSkinImage(path), false};
  }
  const QString larger = ScaledPictureName(path, scale);
  if (QFileInfo(larger).isFile()) {
    const QSize found = SkinImageSize(larger);
    if (found == ScaledSize(size, scale)) {
      return {LoadSkinImage(larger), true};
    }
    qCWarning(lcSkin) << "picture" << larger << "left out: it is" << found << "for"
                      << ScaledSize(size, scale);
  }
  const QImage plain = LoadSkinImage(path);
  if (plain.isNull()) {
    return {};
  }
  // Fast transformation repeats or drops pixels without blending, so no colour appears that the
  // plain picture lacks.
  return {
      plain.scaled(ScaledSize(plain.size(), scale), Qt::IgnoreAspectRatio, Qt::FastTransformation),
      false};
}

QSize SkinPictureSize(const QString& folder, const QString& fileName) {
  // The two strings are simply joined, so folder must end with its separator.
  const std::string text = ReadFileText((folder + fileName).toStdString()).value_or(std::string());
  const std::string normal = IniFile(text).Value("SCREEN", "Normal").value_or(std::string());
  return normal.empty() ? QSize() : SkinImageSize(folder + QString::fromStdString(normal));
}

SkinColour ArrowKeyColour(const QImage& image, int index) {
  // Must come first: a null image has no pixels, and w - 1 would be -1.
  if (image.isNull()) {
    return 0;
  }
  const int w = image.width();
  const int h = image.height();
  static constexpr int kSamples = 4;
  // Indexed by arrow: up takes the middle of the left edge, down that of the right, left that of
  // the top and right that of the bottom. In an 11 by 7 image, index 1 reads (10, 3) and index 3
  // reads (5, 6).
  const std::array<QPoint, kSamples> samples = {QPoint(0, h / 2), QPoint(w - 1, h / 2),
                                                QPoint(w / 2, 0), QPoint(w / 2, h - 1)};
  if (index < 0 || index >= kSamples) {
    return 0;
  }
  return FromQColor(QColor(image.pixel(samples[static_cast<std::size_t>(index)])));
}

SkinDescription LoadSkinDescription(const QString& folder, const QString& fileName) {
  SkinDescription d;
  const QString path = folder + fileName;
  // A missing file is treated as empty text: the result has no elements and no state pictures, but
  // the arrows are still looked for.
  const std::string text = ReadFileText(path.toStdString()).value_or(std::string());
  if (text.empty()) {
    qCDebug(lcSkin) << "skin description missing or empty:" << path;
  }
  const IniFile ini(text);
  const auto screen = [&](const char* key) {
    return QString::fromStdString(ini.Value("SCREEN", key).value_or(std::string()));
  };
  const QString mask = screen("Mask");
  if (!mask.isEmpty()) {
    d.MaskPath = folder + mask;
  }
  const auto image = [&](const char* key) {
    const QString name = screen(key);
    // An unset name stays an empty path; joined with folder, it would name the folder itself.
    return name.isEmpty() ? QString() : folder + name;
  };
  d.NormalPath = image("Normal");
  d.OverPath = image("Over");
  d.DownPath = image("Down");
  d.DisablePath = image("Disable");
  for (std::size_t i = 0; i < d.Arrows.size(); ++i) {
    d.ArrowPaths[i] = folder + QString::fromLatin1(kArrowFileNames[i]);
    // An arrow that is not there gives a null image and key colour 0, while a damaged one throws
    // and ends the whole load.
    d.Arrows[i] = LoadSkinImage(d.ArrowPaths[i]);
    d.ArrowKeys[i] = ArrowKeyColour(d.Arrows[i], static_cast<int>(i));
  }
  d.Elements = ReadElementLines(text);
  d.TabOrder = ReadTabOrder(text);
  return d;
}

}  // namespace vermio
