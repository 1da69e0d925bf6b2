#include "skin/skin_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "skin/skin_scale.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

// Caption rectangles are inset this far from the side they are aligned to.
constexpr int kCaptionInset = 4;
// Pixels at least this bright in all three channels take a swatch's colour.
constexpr int kSwatchWhite = 250;

// Red sits in the lowest byte, the reverse of QRgb: 0x112233 becomes red 0x33, green 0x22, blue
// 0x11.
QRgb ToRgb(SkinColour c) {
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

QFont CaptionFont(const QString& face, const SkinTextStyle& style) {
  QFont font(face);
  // QFont accepts only point sizes above zero; a style with size 0 or less keeps the font's
  // default size.
  if (style.Size > 0) {
    font.setPointSize(style.Size);
  }
  font.setBold((style.Style & kSkinStyleBold) != 0);
  font.setItalic((style.Style & kSkinStyleItalic) != 0);
  font.setUnderline((style.Style & kSkinStyleUnderline) != 0);
  font.setStrikeOut((style.Style & kSkinStyleStrikeOut) != 0);
  return font;
}

// The buffer holds three bytes a pixel: red, green, blue.
void SetPixel(uchar* row, int x, QRgb pixel) {
  uchar* to = row + x * 3;
  to[0] = static_cast<uchar>(qRed(pixel));
  to[1] = static_cast<uchar>(qGreen(pixel));
  to[2] = static_cast<uchar>(qBlue(pixel));
}

Qt::Alignment HorizontalAlignment(int align) {
  return align < 0 ? Qt::AlignLeft : (align > 0 ? Qt::AlignRight : Qt::AlignHCenter);
}

}  // namespace

// Both arguments are held by reference and have to outlive the painter.
SkinPainter::SkinPainter(const SkinSurface& skin, QImage& buffer) : skin_(skin), buffer_(buffer) {}

// Checked wins over everything, and a disabled element falls back to the normal style. Only the
// main part's flags count, so a spin's caption follows the element as a whole, not its halves.
const SkinTextStyle& SkinPainter::CurrentStyle(const SkinElement& b) {
  if (b.Checked) {
    return b.DownStyle;
  }
  if (b.Enabled && b.Main.Hover) {
    return b.Main.Pressed ? b.DownStyle : b.OverStyle;
  }
  return b.NormalStyle;
}

const SkinLook& SkinPainter::LookImage(const SkinElement& b, const SkinElementPart& part) const {
  // Checked is tested before enabled, so a checked element keeps its down look even when disabled.
  // Hover and press come from the given part, which lets the two halves of a spin differ.
  if (b.Checked) {
    return skin_.DownImage();
  }
  if (!b.Enabled) {
    return skin_.DisableImage();
  }
  if (!part.Hover) {
    return skin_.NormalImage();
  }
  return part.Pressed ? skin_.DownImage() : skin_.OverImage();
}

void SkinPainter::PaintButton(const SkinElement& b) {
  if (!b.Visible || buffer_.isNull()) {
    return;
  }
  switch (b.Kind) {
    case SkinElementKind::Spin:
      // The number field of a spin stays in the normal look; only the up and down halves react to
      // the pointer.
      CopyRect(skin_.NormalImage(), b.SpinText.Rect);
      CopyRect(LookImage(b, b.SpinUp), b.SpinUp.Rect);
      CopyRect(LookImage(b, b.SpinDown), b.SpinDown.Rect);
      break;
    case SkinElementKind::Slider:
      PaintSlider(b);
      break;
    default:
      CopyRect(LookImage(b, b.Main), b.Main.Rect);
      break;
  }
  if (b.Kind == SkinElementKind::Spin) {
    DrawCaption(b.Caption, b.SpinText.Rect, kSkinAlignCentre, false, true, CurrentStyle(b));
  } else {
    DrawCaption(b.Caption, b.TextRect, b.Align, b.WordWrap, false, CurrentStyle(b));
  }
  // The swatch is filled after the look was copied afresh, which brings back the bright pixels the
  // fill searches for. Without that copy a second colour would find the first one in their place.
  if (b.Kind == SkinElementKind::Swatch) {
    FillSwatch(b);
  }
  if (!b.LinkRect.Empty()) {
    PaintLink(b);
  }
}

QRect SkinPainter::Clip(const SkinRect& rect, QSize other) const {
  const QSize surface = skin_.SurfaceSize();
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min({rect.Right, surface.width(), other.width()});
  const int bottom = std::min({rect.Bottom, surface.height(), other.height()});
  if (right <= left || bottom <= top) {
    return QRect();
  }
  return QRect(left, top, right - left, bottom - top);
}

void SkinPainter::CopyRect(const SkinLook& source, const SkinRect& rect) {
  if (source.isNull()) {
    return;
  }
  const QRect r = Clip(rect, source.size());
  if (r.isEmpty()) {
    return;
  }
  // A look taken against the normal one holds only what differs from it.
  if (source.OverBase()) {
    skin_.NormalImage().CopyInto(buffer_, r);
  }
  source.CopyInto(buffer_, r);
}

void SkinPainter::PaintSlider(const SkinElement& b) {
  const SkinRect& track = b.Track.Rect;
  CopyRect(skin_.NormalImage(), track);
  const SkinRect& thumb = b.Thumb.Rect;
  // The whole track is drawn in the normal look, then its start up to the middle of the thumb is
  // overdrawn from the down image. With a thumb starting at 40 and 10 wide, a horizontal fill ends
  // at 45. Without a thumb image the last pointer position is the end.
  SkinRect fill = track;
  if (b.Vertical) {
    fill.Bottom = b.ThumbImage ? thumb.Top + thumb.Height() / 2 : b.ThumbPos.y();
  } else {
    fill.Right = b.ThumbImage ? thumb.Left + thumb.Width() / 2 : b.ThumbPos.x();
  }
  CopyRect(skin_.DownImage(), fill);
  PaintThumb(b);
}

void SkinPainter::PaintThumb(const SkinElement& b) {
  if (!b.ThumbImage || b.ArrowIndex < 0 || b.ArrowIndex > kArrowRight) {
    return;
  }
  const auto index = static_cast<std::size_t>(b.ArrowIndex);
  // The thumb drawn for the buffer's scale, in device pixels from the
  // thumb's corner.
  const QImage& arrow = skin_.DrawnArrowImages()[index];
  const SkinRect& thumb = b.Thumb.Rect;
  if (arrow.isNull() || thumb.Empty()) {
    return;
  }
  const QRgb key = ToRgb(skin_.DrawnArrowKeys()[index]);
  const double scale = skin_.PictureScale();
  const QPoint corner(ScaledCoordinate(thumb.Left, scale), ScaledCoordinate(thumb.Top, scale));
  const QRect area =
      QRect(corner, arrow.size()) & ScaledRect(thumb.ToQRect(), scale) & buffer_.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(arrow.constScanLine(y - corner.y()));
    uchar* row = buffer_.scanLine(y);
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = from[x - corner.x()];
      if ((pixel & 0xFFFFFF) != (key & 0xFFFFFF)) {
        SetPixel(row, x, pixel);
      }
    }
  }
}

void SkinPainter::FillSwatch(const SkinElement& b) {
  const QRect r =
      ScaledRect(Clip(b.Main.Rect, skin_.SurfaceSize()), skin_.PictureScale()) & buffer_.rect();
  const QRgb fill = ToRgb(b.FillColor);
  for (int y = r.top(); y <= r.bottom() && !r.isEmpty(); ++y) {
    uchar* row = buffer_.scanLine(y);
    for (int x = r.left(); x <= r.right(); ++x) {
      const uchar* p = row + x * 3;
      if (p[0] >= kSwatchWhite && p[1] >= kSwatchWhite && p[2] >= kSwatchWhite) {
        SetPixel(row, x, fill);
      }
    }
  }
}

void SkinPainter::PaintLink(const SkinElement& b) {
  // The choice follows LookImage except that a disabled element shows the normal look here, not
  // the disabled one.
  const SkinLook* look = &skin_.OverImage();
  if (b.Checked) {
    look = &skin_.DownImage();
  } else if (!b.Enabled || !b.Main.Hover) {
    look = &skin_.NormalImage();
  } else if (b.Main.Pressed) {
    look = &skin_.DownImage();
  }
  CopyRect(*look, b.LinkRect);
  // Copying the look wiped the linked element's caption, so it is drawn again, with the linked
  // element's text and layout but this element's style, so that both change together.
  if (const SkinElement* linked = skin_.FindButton(b.LinkName)) {
    DrawCaption(linked->Caption, linked->TextRect, linked->Align, linked->WordWrap, false,
                CurrentStyle(b));
  }
}

void SkinPainter::DrawCaption(const QString& text, const SkinRect& area, int align, bool wordWrap,
                              bool spin, const SkinTextStyle& style) {
  if (text.isEmpty()) {
    return;
  }
  QRect r = area.ToQRect();
  // The inset moves only the aligned edge: a left-aligned area starting at 10 puts its text at 14.
  // Centred and spin captions use the full width.
  if (!spin && align < 0) {
    r.setLeft(r.left() + kCaptionInset);
  } else if (!spin && align > 0) {
    r.setRight(r.right() - kCaptionInset);
  }
  QPainter painter(&buffer_);
  painter.setFont(CaptionFont(skin_.FontFace(), style));
  painter.setPen(ToQColor(style.Color));
  const QFontMetrics metrics = painter.fontMetrics();
  const Qt::Alignment h = spin ? Qt::AlignHCenter : HorizontalAlignment(align);
  if (spin || !wordWrap) {
    // Single-line text is shortened to fit beforehand because clipping is off; the width is held
    // at zero or more for areas narrower than the inset.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(r.width(), 0));
    painter.drawText(
        r, static_cast<int>(h | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, shown);
    return;
  }
  const int flags = static_cast<int>(h | Qt::AlignTop) | Qt::TextWordWrap | Qt::TextDontClip;
  // Qt does not centre wrapped text vertically with AlignTop, so the block is measured first and
  // the top moved by half the spare height: 40 high with a 24 high block moves it by 8. A block
  // taller than the area moves up and sticks out at both ends.
  const QRect block = metrics.boundingRect(r, flags, text);
  r.setTop(r.top() + (r.height() - block.height()) / 2);
  painter.drawText(r, flags, text);
}

}  // namespace vermio
