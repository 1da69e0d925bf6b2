// Slider set-up, thumb placement from the value, and the value under the
// pointer. Both conversions scale in single precision and round by adding a
// half and truncating, so a value and the thumb offset it produces stay in
// step with the pointer positions that select them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "skin/skin_surface.h"

namespace vermio {

namespace {

// Truncation toward zero of a float that may lie outside the int range.
int TruncateToInt(float value) {
  constexpr float kLimit = 2147483520.0f;  // largest float below 2^31
  // The negated comparison is also true for NaN, which fails every comparison, so NaN and values
  // at or below -kLimit give the smallest int. Without the two tests the cast would be undefined
  // for values outside the int range.
  if (!(value > -kLimit)) {
    return std::numeric_limits<int>::min();
  }
  return value < kLimit ? static_cast<int>(value) : std::numeric_limits<int>::max();
}

}  // namespace

// Nothing is painted here. The range, flags, track and thumb size must all be set before the
// SetSliderPos call at the end, because that call clamps to the range and PlaceThumb measures the
// thumb.
void SkinSurface::MakeSlider(const QString& name, int min, int max, int value, bool reversed,
                             bool thumbImage, bool farEdge) {
  SkinElement* b = FindButton(name);
  if (!b) {
    return;
  }
  b->Kind = SkinElementKind::Slider;
  b->SliderMin = min;
  b->SliderMax = max;
  b->Reversed = reversed;
  b->ThumbImage = thumbImage;
  const SkinRect& main = b->Main.Rect;
  // A square element counts as horizontal.
  b->Vertical = main.Width() < main.Height();
  b->ArrowIndex =
      b->Vertical ? (farEdge ? kArrowRight : kArrowLeft) : (farEdge ? kArrowDown : kArrowUp);
  b->Track = b->Main;
  // The thumb starts as a copy of the track part but with an empty rectangle. If the arrow image
  // is null or does not fit, the rectangle stays empty and PlaceThumb stops early.
  b->Thumb = b->Track;
  b->Thumb.Rect = SkinRect{};
  const QImage& arrow = arrows_[static_cast<std::size_t>(b->ArrowIndex)];
  const int w = arrow.width();
  const int h = arrow.height();
  const SkinRect& track = b->Track.Rect;
  if (!thumbImage) {
    b->Thumb.Rect = track;
  } else if (w > 0 && h > 0) {
    // The whole arrow must fit across the track, but only more than half of it along the track: an
    // arrow 11 wide and 8 high needs a track at least 6 wide and 8 high.
    if (!b->Vertical && track.Width() > w / 2 && track.Height() >= h) {
      const int thumbTop = farEdge ? track.Bottom - h : track.Top;
      b->Thumb.Rect = {track.Left, thumbTop, track.Left + w, thumbTop + h};
    } else if (b->Vertical && track.Width() >= w && track.Height() > h / 2) {
      const int thumbLeft = farEdge ? track.Right - w : track.Left;
      b->Thumb.Rect = {thumbLeft, track.Top, thumbLeft + w, track.Top + h};
    }
  }
  b->ThumbPos = QPoint(b->Thumb.Rect.Left, b->Thumb.Rect.Top);
  SetSliderPos(*b, value);
}

// The order of min and max makes SliderMin win if the range is upside down. While the thumb is
// dragged only the value changes, so the thumb is not moved by it.
void SkinSurface::SetSliderPos(SkinElement& b, int value) {
  b.SliderPos = std::max(b.SliderMin, std::min(value, b.SliderMax));
  if (!b.ThumbDragged()) {
    PlaceThumb(b);
  }
}

void SkinSurface::SetSliderValue(const QString& name, int value) {
  SkinElement* b = FindButton(name);
  if (b && b->Kind == SkinElementKind::Slider) {
    SetSliderPos(*b, value);
    Repaint(*b);
  }
}

void SkinSurface::PlaceThumb(SkinElement& b) {
  SkinRect& thumb = b.Thumb.Rect;
  if (thumb.Empty() || b.SliderMax <= b.SliderMin) {
    thumb = SkinRect{};
    return;
  }
  const SkinRect& track = b.Track.Rect;
  // One operand is widened first, as the distance between two ints can exceed an int, for example
  // from -1 to 2147483647.
  const std::int64_t units = b.Reversed ? std::int64_t{b.SliderMax} - b.SliderPos
                                        : std::int64_t{b.SliderPos} - b.SliderMin;
  const int length = b.Vertical ? track.Height() : track.Width();
  const int thumbLength = b.ThumbImage ? (b.Vertical ? thumb.Height() : thumb.Width()) : 0;
  const float scale = static_cast<float>(length - thumbLength) /
                      static_cast<float>(std::int64_t{b.SliderMax} - b.SliderMin);
  // With range 0 to 100, a track 210 long and a thumb of 10, the scale is 2. Value 25 gives offset
  // 50, or 150 when reversed, as units is then 75.
  const int offset = TruncateToInt(static_cast<float>(units) * scale + 0.5f);
  QPoint topLeft;
  if (b.Vertical) {
    const int h = b.ThumbImage ? thumb.Height() : 0;
    // Vertical offsets count upwards from the bottom edge, so an unreversed slider has its minimum
    // at the bottom.
    topLeft = QPoint(track.Left, track.Bottom - h - offset);
  } else {
    topLeft = QPoint(track.Left + offset, thumb.Top);
  }
  b.ThumbPos = topLeft;
  // Without a thumb image the rectangle goes on covering the whole track and only ThumbPos moves.
  if (b.ThumbImage) {
    const int w = thumb.Width();
    const int h = thumb.Height();
    thumb = {topLeft.x(), topLeft.y(), topLeft.x() + w, topLeft.y() + h};
  }
}

std::optional<int> SkinSurface::SliderValueAt(const SkinElement& b, int x, int y) const {
  const SkinRect& track = b.Track.Rect;
  if (b.SliderMax <= b.SliderMin) {
    return std::nullopt;
  }
  const int length = b.Vertical ? track.Height() : track.Width();
  const float scale =
      static_cast<float>(std::int64_t{b.SliderMax} - b.SliderMin) / static_cast<float>(length);
  // A pointer beyond either end of the track counts as being at that end.
  const int distance = b.Vertical ? track.Bottom - std::clamp(y, track.Top, track.Bottom)
                                  : std::clamp(x, track.Left, track.Right) - track.Left;
  // On a track 200 wide with range 0 to 100, a pointer 51 from the left gives 51 * 0.5 + 0.5 = 26.
  // The 64-bit type keeps the next line from overflowing.
  const std::int64_t m = TruncateToInt(static_cast<float>(distance) * scale + 0.5f);
  const std::int64_t value = b.Reversed ? b.SliderMax - m : b.SliderMin + m;
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace vermio
