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

// Every pixel of the look, as the buffer gets it: the base's look drawn first
// (when there is one), then the look.
QImage Drawn(const SkinLook& look, const SkinLook* base, QSize size) {
  QImage target(size, QImage::Format_RGB888);
  target.fill(kUntouched);
  if (base != nullptr) {
    base->CopyInto(target, target.rect());
  }
  look.CopyInto(target, target.rect());
  return target.convertToFormat(QImage::Format_RGB32);
}

TEST(SkinLook, OverABaseItHoldsOnlyWhatDiffersAndDrawsExactly) {
  const QImage base = Numbered(40, 6);
  // Row 1 differs in one pixel, row 2 in a flat stretch, row 3 everywhere.
  QImage look = base;
  look.setPixel(20, 1, 0xFF123456);
  for (int x = 5; x < 30; ++x) {
    look.setPixel(x, 2, 0xFF654321);
  }
  for (int x = 0; x < 40; ++x) {
    look.setPixel(x, 3, qRgb(x, 3, 200));
  }
  const std::vector<QRect> keep = {QRect(0, 0, 40, 6)};
  const SkinLook normal(base, keep);
  const SkinLook over(look, keep, 1, &base);
  EXPECT_TRUE(over.OverBase());
  EXPECT_EQ(over.KeptPixels(), 240);
  EXPECT_EQ(Drawn(over, &normal, base.size()), look);
  EXPECT_EQ(over.Pixel(20, 1), 0xFF123456u);
  EXPECT_EQ(over.Pixel(19, 1), std::nullopt) << "left to the base";
  // Rows 0, 4 and 5 are a run each, row 2 mostly one fill.
  EXPECT_LT(over.HeldBytes(), normal.HeldBytes() / 2);
  // Without the base under it, the pixels it leaves alone stay as they were.
  const QImage alone = Drawn(over, nullptr, base.size());
  EXPECT_EQ(alone.pixel(19, 1), kUntouched);
  EXPECT_EQ(alone.pixel(7, 3), qRgb(7, 3, 200));
}

TEST(SkinLook, RowsLongerThanOneRunCanHoldStayExact) {
  // 40000 pixels: a flat half, then a numbered half; the look over it changes
  // nothing in row 0 and only the last pixel of row 1.
  QImage base(40000, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 40000; ++x) {
      base.setPixel(x, y, x < 20000 ? 0xFF0A0B0C : qRgb(x % 256, (x / 256) % 256, y));
    }
  }
  QImage look = base;
  look.setPixel(39999, 1, 0xFFFFFFFF);
  const std::vector<QRect> keep = {base.rect()};
  const SkinLook normal(base, keep);
  const SkinLook over(look, keep, 1, &base);
  EXPECT_EQ(Drawn(normal, nullptr, base.size()), base);
  EXPECT_EQ(Drawn(over, &normal, base.size()), look);
  EXPECT_EQ(normal.Trimmed({QRect(19990, 0, 20, 2)}).Pixel(19999, 1), 0xFF0A0B0Cu);
}

TEST(SkinLook, APictureForAScaleIsAskedInSkinPixels) {
  // A 2x picture of a 6 x 4 surface: the skin pixel 1, 1 is device pixels
  // 2..3, 2..3.
  const QImage picture = Numbered(12, 8);
  const SkinLook look(picture, {QRect(1, 1, 2, 2)}, 2);
  EXPECT_EQ(look.size(), QSize(6, 4));
  EXPECT_EQ(look.KeptPixels(), 16);
  EXPECT_EQ(look.Pixel(1, 1), qRgb(0, 2, 2));
  EXPECT_EQ(look.Pixel(0, 1), std::nullopt);
  QImage target(12, 8, QImage::Format_RGB888);
  target.fill(kUntouched);
  look.CopyInto(target, QRect(2, 2, 3, 3));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool copied = x >= 4 && x <= 5 && y >= 4 && y <= 5;
      EXPECT_EQ(target.pixel(x, y), copied ? qRgb(0, y, x) : kUntouched) << x << "," << y;
    }
  }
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
