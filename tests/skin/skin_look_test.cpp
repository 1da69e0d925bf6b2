#include "skin/skin_look.h"

#include <gtest/gtest.h>

namespace vermio {
namespace {

// Every pixel different: blue is x, green is y.
QImage Numbered(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, qRgb(0, y, x));
    }
  }
  return image;
}

constexpr QRgb kUntouched = 0xFFABCDEF;

// The look keeps the numbered image's pixel at each kept point and nothing at
// each dropped one.
void ExpectPixels(const SkinLook& look, std::initializer_list<QPoint> kept,
                  std::initializer_list<QPoint> dropped) {
  for (const QPoint& p : kept) {
    EXPECT_EQ(look.Pixel(p.x(), p.y()), qRgb(0, p.y(), p.x())) << p.x() << "," << p.y();
  }
  for (const QPoint& p : dropped) {
    EXPECT_EQ(look.Pixel(p.x(), p.y()), std::nullopt) << p.x() << "," << p.y();
  }
}

TEST(SkinLook, KeepsOnlyTheElementAreasAndEachPixelOnce) {
  // Two overlapping areas and one reaching past the image's edge.
  const SkinLook look(Numbered(6, 4), {QRect(1, 1, 2, 2), QRect(2, 1, 3, 1), QRect(5, 3, 4, 4)});
  EXPECT_FALSE(look.isNull());
  EXPECT_EQ(look.size(), QSize(6, 4));
  // 4 + 2 + 1 pixels: the overlap is kept once, the edge clipped.
  EXPECT_EQ(look.KeptPixels(), 7);
  ExpectPixels(look, {{2, 2}, {4, 1}, {5, 3}}, {{0, 0}, {4, 2}, {6, 3}});
}

TEST(SkinLook, CopiesWhatItKeptInsideTheRectangleOnly) {
  const SkinLook look(Numbered(6, 4), {QRect(1, 1, 2, 2), QRect(2, 1, 3, 1)});
  QImage target(6, 4, QImage::Format_RGB888);
  target.fill(kUntouched);
  look.CopyInto(target, QRect(2, 0, 4, 2));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const bool copied = y == 1 && x >= 2 && x <= 4;
      EXPECT_EQ(target.pixel(x, y), copied ? qRgb(0, y, x) : kUntouched);
    }
  }
}

TEST(SkinLook, TrimmedKeepsTheOverlapOnly) {
  const SkinLook look(Numbered(6, 4), {QRect(1, 1, 2, 2), QRect(2, 1, 3, 1)});
  const SkinLook trimmed = look.Trimmed({QRect(0, 2, 6, 2), QRect(4, 0, 1, 4)});
  EXPECT_EQ(trimmed.size(), QSize(6, 4));
  EXPECT_EQ(trimmed.KeptPixels(), 3);
  ExpectPixels(trimmed, {{1, 2}, {2, 2}, {4, 1}}, {{1, 1}, {3, 1}});
}

TEST(SkinLook, NullImageGivesANullLook) {
  const SkinLook look(QImage(), {QRect(0, 0, 5, 5)});
  EXPECT_TRUE(look.isNull());
  EXPECT_EQ(look.Pixel(1, 1), std::nullopt);
  QImage target(5, 5, QImage::Format_RGB888);
  target.fill(kUntouched);
  look.CopyInto(target, target.rect());
  EXPECT_EQ(target.pixel(1, 1), kUntouched);
}

}  // namespace
}  // namespace vermio
