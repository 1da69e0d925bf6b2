// A skin folder for one test: solid look images, description files and
// hand-made bitmaps written into a fresh temporary folder.
#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace vermio::skin_test {

// Look colours of the generated surfaces, as QRgb so buffers compare directly.
constexpr QRgb kNormal = 0xFF204060;
constexpr QRgb kOver = 0xFF30A030;
constexpr QRgb kDown = 0xFFA03030;
constexpr QRgb kDisable = 0xFF909090;

class SkinFolder {
 public:
  // Folder path with its trailing separator, as skins join names to it.
  QString Path() const { return QString::fromStdString(dir_.path().string()) + "/"; }

  void WriteText(const QString& name, const std::string& text) const {
    QFile file(Path() + name);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
  }

  void WriteBytes(const QString& name, const std::vector<std::uint8_t>& bytes) const {
    QFile file(Path() + name);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }

  void WriteImage(const QString& name, const QImage& image, const char* format = "BMP") const {
    image.save(Path() + name, format);
  }

  static QImage Solid(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }

  // normal.bmp, over.bmp, down.bmp and disable.bmp in the four look colours.
  void WriteLooks(int width, int height) const {
    WriteImage("normal.bmp", Solid(width, height, kNormal));
    WriteImage("over.bmp", Solid(width, height, kOver));
    WriteImage("down.bmp", Solid(width, height, kDown));
    WriteImage("disable.bmp", Solid(width, height, kDisable));
  }

  // A description file naming the four looks (unless a look is left out with
  // an empty name) and the given element lines.
  void WriteSkin(const QString& name, const std::vector<std::string>& elements,
                 const std::string& over = "over.bmp") const {
    std::string text = "[SCREEN]\r\nMask=mask.bmp\r\nNormal=normal.bmp\r\nOver=" + over +
                       "\r\nDown=down.bmp\r\nDisable=disable.bmp\r\n[BUTTONPOS]\r\n";
    int key = 0;
    for (const std::string& element : elements) {
      text += "b" + std::to_string(++key) + "=" + element + "\r\n";
    }
    WriteText(name, text);
  }

 private:
  TempDir dir_;
};

// An uncompressed bottom-up bitmap with a BITMAPINFOHEADER. pixels holds one
// value per pixel, top row first: a palette index for 8 bits, the stored
// 16-bit value, or 0x00RRGGBB (plus the top byte for 32 bits).
inline std::vector<std::uint8_t> MakeBitmap(int width, int height, int bits,
                                            const std::vector<std::uint32_t>& pixels,
                                            const std::vector<std::uint32_t>& palette = {}) {
  const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  const std::size_t pixelOffset = 14 + 40 + palette.size() * 4;
  std::vector<std::uint8_t> b(pixelOffset + stride * static_cast<std::size_t>(height), 0);
  const auto put = [&](std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) {
      b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  put(10, static_cast<std::uint32_t>(pixelOffset), 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  put(46, static_cast<std::uint32_t>(palette.size()), 4);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    put(54 + i * 4, palette[i], 4);  // 0x00RRGGBB stored as B, G, R, 0
  }
  for (int y = 0; y < height; ++y) {
    const std::size_t row = pixelOffset + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixels[static_cast<std::size_t>(y * width + x)];
      put(row + static_cast<std::size_t>(x * bits / 8), v, bits / 8);
    }
  }
  return b;
}

}  // namespace vermio::skin_test
