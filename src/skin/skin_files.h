// Reading a skin from its folder: the description file (images of the four
// looks, the mask, the element lines), the image files, the shared slider
// thumbs and the mask bitmap that shapes a window.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "skin/skin_colour.h"
#include "skin/skin_element.h"

namespace vermio {

// An image file that exists but cannot be decoded by the decoder its name
// selects. Raised out of the skin's construction to whoever creates the skin.
class SkinImageError : public std::runtime_error {
 public:
  SkinImageError(QString file, QString decoderMessage);

  const QString& File() const { return file_; }
  const QString& DecoderMessage() const { return decoderMessage_; }

 private:
  QString file_;
  QString decoderMessage_;
};

// Names longer than this make the element line invalid.
constexpr std::size_t kMaxElementNameLength = 259;

// One valid element line: "name,left,top,width,height[,anything]".
struct ElementLine {
  std::string Name;
  SkinRect Rect;
};

// Reads one value of the element section the way the scan pattern
// "%[^,],%d,%d,%d,%d" does: the name is every character before the first
// comma (blanks included), each number may have leading white space and a
// sign, the separators are single commas, and text after the height is
// ignored. Nothing when a field is missing, the name is empty or too long,
// width or height is ≤ 0, or a number or the rectangle leaves the 32-bit range.
[[nodiscard]] std::optional<ElementLine> ParseElementLine(std::string_view value);

// The keyboard order a description may give in its optional [TABORDER]
// section: each value names an element, in file order (the key text is not
// used). Elements listed come first, in that order; an element listed twice
// counts where it is first listed. Names that no element has are kept: the
// surface skips them.
[[nodiscard]] std::vector<std::string> ReadTabOrder(std::string_view iniText);

// Decodes one image file by its extension: exactly ".jpg" or ".jpeg" through
// the JPEG reader, any other name as a Windows bitmap, converted to 24-bit
// colour (QImage::Format_RGB32). A missing file, an empty path and a picture of
// zero size give a null image. Throws SkinImageError when the file exists but
// does not decode.
[[nodiscard]] QImage LoadSkinImage(const QString& path);

// The size of the picture at path, read from its header alone with the
// decoder its name selects; an empty size when there is none or the header
// does not read.
[[nodiscard]] QSize SkinImageSize(const QString& path);

// The scales the picture at path, of the given size, is drawn for: 1, then
// each of kLargerPictureScales whose picture (ScaledPictureName) lies beside
// it with exactly the size scaled. A larger picture of another size is left
// out, and logged.
[[nodiscard]] std::vector<double> PictureScales(const QString& path, const QSize& size);

// A picture as drawn for a scale, in device pixels.
struct ScaledSkinImage {
  QImage Image;  // null when the picture itself is missing
  // Whether it is the picture's own version for the scale. Otherwise it is
  // the picture enlarged, each pixel repeated (so colours the program looks
  // for, such as a thumb's transparent one, stay exact).
  bool OwnVersion = false;
};

// The picture at path drawn for scale: its version for that scale when one of
// the right size lies beside it, else the picture enlarged. Missing when the
// picture itself is (LoadSkinImage); throws SkinImageError as that does.
[[nodiscard]] ScaledSkinImage LoadScaledSkinImage(const QString& path, double scale);

// The four slider thumbs shared by every skin, in the order up, down, left,
// right, and the colour each leaves undrawn.
inline constexpr std::array<const char*, 4> kArrowFileNames = {
    "scroll_arrow_up.bmp", "scroll_arrow_down.bmp", "scroll_arrow_left.bmp",
    "scroll_arrow_right.bmp"};

// The transparent colour of arrow image index (kArrowUp ...), taken from its
// sample pixel; 0 for a null image.
[[nodiscard]] SkinColour ArrowKeyColour(const QImage& image, int index);

// Everything a skin reads from its folder. The looks are named, not decoded:
// whoever builds the skin decodes one look at a time, so that no more than one
// whole look image is held at once.
struct SkinDescription {
  QString MaskPath;  // folder + [SCREEN] Mask, empty when the key is absent or empty
  // folder + [SCREEN] Normal, Over, Down and Disable; empty when the key is
  // absent or empty.
  QString NormalPath, OverPath, DownPath, DisablePath;
  std::array<QImage, 4> Arrows;
  std::array<SkinColour, 4> ArrowKeys{};
  std::array<QString, 4> ArrowPaths;  // folder + kArrowFileNames
  std::vector<ElementLine> Elements;  // valid element lines in file order
  std::vector<std::string> TabOrder;  // ReadTabOrder
};

// The size of the normal look that the description folder + fileName names,
// read from the image file's header alone; an empty size when the description
// names none or the header cannot be read.
[[nodiscard]] QSize SkinPictureSize(const QString& folder, const QString& fileName);

// Parses the element section of description text, in file order.
[[nodiscard]] std::vector<ElementLine> ReadElementLines(std::string_view iniText);

// Reads folder + fileName (plain concatenation, as every name in the file is
// joined to the folder). A missing file reads as an empty one. Throws
// SkinImageError for a slider thumb that exists and does not decode.
[[nodiscard]] SkinDescription LoadSkinDescription(const QString& folder, const QString& fileName);

// The window shape of a mask bitmap: every maximal run of pixels in a row that
// differ from key becomes a one-pixel-high rectangle; the region is their
// union, within 0, 0, width, height. Pixels are read at the bitmap's own depth:
// 1, 4 and 8 bits through the palette, 16 bits against the key in 5-6-5 form,
// 24 bits, and 32 bits with the top byte ignored. Nothing when the bytes are not
// an uncompressed bitmap of one of those depths or the pixel data is cut short;
// an empty region when no pixel lies inside.
[[nodiscard]] std::optional<QRegion> BuildMaskRegionFromBytes(std::span<const std::uint8_t> bytes,
                                                              SkinColour key);
[[nodiscard]] std::optional<QRegion> BuildMaskRegion(const QString& path, SkinColour key);

}  // namespace vermio
