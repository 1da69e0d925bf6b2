/*
 * Two widgets that together pick a colour: the panel chooses hue (across) and saturation (down),
 * the track bar chooses the value. Each holds its own HsvColour, and they are kept equal by two
 * routes: the panel calls the bar's setters directly, and the bar's ValueChanged signal reaches
 * the panel's SetValue. Setters emit nothing, so the two cannot call each other in a circle. The
 * gradients are cached images, rebuilt during painting when the size or a component they depend on
 * has changed.
 */
#include "pages/colour_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vermio {

namespace {

// One sixth of the hue circle: within it one channel is at the maximum, one
// at the minimum, and the third moves linearly between them.
constexpr int kSextant = kHueSteps / 6;

// The field leaves this much background around it so that the marker stays
// whole at the edges.
constexpr int kMarkerRadius = 4;
// The marker's 1.5 pixel pen reaches 4.75 pixels from its centre, so 5 pixels hold it.
constexpr int kPanelMargin = kMarkerRadius + 1;

// The bar's arrow: a triangle this wide pointing at the gradient, and this
// tall on either side of its tip; the gradient keeps the half height free
// above and below so the arrow fits at both ends.
constexpr int kArrowWidth = 6;
constexpr int kArrowHalfHeight = 5;
constexpr int kBarGap = 2;

// Rounds to the nearest integer, halves upwards: 7 / 2 becomes (14 + 2) / 4 = 4. This holds for a
// numerator of at least 0 and a positive denominator, which the callers ensure by clamping.
int RoundedDivide(int numerator, int denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

// Position p (0..length-1) on an axis of length pixels, as 0..max: the first
// pixel is 0 and the last is max.
int AxisValue(int p, int length, int max) {
  // A single pixel has no span, and length - 1 would be a zero divisor. Otherwise p is clamped, so
  // a drag past the edge stays at the end value. With length 140 and max 255, pixel 70 gives 128.
  if (length <= 1) {
    return 0;
  }
  return RoundedDivide(std::clamp(p, 0, length - 1) * max, length - 1);
}

// The inverse of AxisValue.
int AxisPosition(int value, int length, int max) {
  // Where there are fewer pixels than values, neighbouring values share a pixel, so a round trip
  // through both functions can shift a value slightly.
  if (length <= 1) {
    return 0;
  }
  return RoundedDivide(std::clamp(value, 0, max) * (length - 1), max);
}

// ColourValue keeps red in the low byte while QRgb keeps blue there, so the channels have to be
// taken apart: 0x0000FF is pure red here.
QRgb ToQRgb(ColourValue colour) {
  return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
              static_cast<int>((colour >> 16) & 0xFF));
}

// Black or white, whichever stands out on colour.
QColor MarkerColour(ColourValue colour) {
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>((colour >> 8) & 0xFF);
  const int blue = static_cast<int>((colour >> 16) & 0xFF);
  // The weights add up to 1000, so luma stays within 0..255. Pure green gives 149 and a black
  // marker, pure red gives 76 and a white one.
  const int luma = (red * 299 + green * 587 + blue * 114) / 1000;
  return luma > 128 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

HsvColour HsvFromColour(ColourValue colour, HsvColour previous) {
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>((colour >> 8) & 0xFF);
  const int blue = static_cast<int>((colour >> 16) & 0xFF);
  const int max = std::max({red, green, blue});
  const int min = std::min({red, green, blue});
  const int delta = max - min;
  // Black has neither hue nor saturation and grey has no hue. Taking these from previous keeps the
  // marker where it was instead of sending it to the edge.
  if (max == 0) {
    return {previous.hue, previous.saturation, 0};
  }
  if (delta == 0) {
    return {previous.hue, 0, max};
  }
  // The sextant and how far along it the moving channel is, 0..delta.
  int sextant = 0;
  int along = 0;
  // Red 200, green 100, blue 50 has delta 150 and lies in sextant 0 with along = 50, a third of
  // the way. When two channels share the maximum, the first branch that matches wins; yellow ends
  // sextant 0, which is the same hue as the start of sextant 1.
  if (red == max) {
    sextant = blue == min ? 0 : 5;
    along = blue == min ? green - min : max - blue;
  } else if (green == max) {
    sextant = blue == min ? 1 : 2;
    along = blue == min ? max - red : blue - min;
  } else {
    sextant = red == min ? 3 : 4;
    along = red == min ? max - green : red - min;
  }
  // If rounding in sextant 5 lands on the full circle, the remainder brings the hue back to 0.
  const int hue = (sextant * kSextant + RoundedDivide(along * kSextant, delta)) % kHueSteps;
  return {hue, RoundedDivide(delta * kChannelMax, max), max};
}

ColourValue ColourFromHsv(HsvColour hsv) {
  const int hue = std::clamp(hsv.hue, 0, kHueMax);
  const int value = std::clamp(hsv.value, 0, kChannelMax);
  const int saturation = std::clamp(hsv.saturation, 0, kChannelMax);
  // Full saturation brings the smallest channel to 0; saturation 0 makes it equal to value, which
  // gives grey.
  const int min = value - RoundedDivide(value * saturation, kChannelMax);
  // With value 200, min 0 and a hue a quarter into its sextant, moved is 50, so rising is 50 and
  // falling is 150.
  const int moved = RoundedDivide((value - min) * (hue % kSextant), kSextant);
  const int rising = min + moved;
  const int falling = value - moved;
  // Red, green and blue in each sextant.
  const int channels[6][3] = {{value, rising, min},  {falling, value, min}, {min, value, rising},
                              {min, falling, value}, {rising, min, value},  {value, min, falling}};
  // The index has to stay below 6, which is why hue is clamped first.
  const int* rgb = channels[hue / kSextant];
  return DeviceBytesToColour(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                             static_cast<std::uint8_t>(rgb[2]));
}

// ---------------------------------------------------------------------------
// ColourTrackBar

ColourTrackBar::ColourTrackBar(QWidget* parent)
    : QWidget(parent),
      barColour_(palette().window().color()),
      arrowColour_(palette().windowText().color()) {
  // Qt then does not clear the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourTrackBar::SetBarColour(const QColor& colour) {
  barColour_ = colour;
  update();
}

void ColourTrackBar::SetArrowColour(const QColor& colour) {
  arrowColour_ = colour;
  update();
}

void ColourTrackBar::SetHsv(HsvColour hsv) {
  hsv_ = hsv;
  update();
}

void ColourTrackBar::SetHueSaturation(int hue, int saturation) {
  if (hue == hsv_.hue && saturation == hsv_.saturation) {
    return;
  }
  hsv_.hue = hue;
  hsv_.saturation = saturation;
  // The arrow depends on the value alone, so repainting the gradient is enough.
  update(GradientRect());
}

QRect ColourTrackBar::GradientRect() const {
  const int width = this->width() - kBarGap - kArrowWidth - kBarGap;
  const int height = this->height() - 2 * kArrowHalfHeight;
  // An empty rectangle tells painting and picking that there is no room. At the 24 x 150 size hint
  // the gradient is 14 x 140 pixels, starting at (2, 5).
  if (width < 1 || height < 1) {
    return {};
  }
  return {kBarGap, kArrowHalfHeight, width, height};
}

int ColourTrackBar::MarkerY() const {
  const QRect area = GradientRect();
  // The axis is inverted: the highest value is at the top and 0 at the bottom.
  return area.top() + AxisPosition(kChannelMax - hsv_.value, area.height(), kChannelMax);
}

QRect ColourTrackBar::MarkerRect() const {
  // Covers the strip right of the gradient and 11 rows around the tip, so that moving the arrow
  // leaves the gradient out of the repaint.
  const QRect area = GradientRect();
  return {area.right() + 1, MarkerY() - kArrowHalfHeight, width() - area.right() - 1,
          2 * kArrowHalfHeight + 1};
}

QSize ColourTrackBar::sizeHint() const {
  return {24, 150};
}

void ColourTrackBar::BuildGradient(const QRect& area) {
  if (gradient_.size() != area.size()) {
    gradient_ = QImage(area.size(), QImage::Format_RGB32);
  }
  const int height = area.height();
  for (int y = 0; y < height; ++y) {
    const int value = kChannelMax - AxisValue(y, height, kChannelMax);
    const QRgb pixel = ToQRgb(ColourFromHsv({hsv_.hue, hsv_.saturation, value}));
    auto* line = reinterpret_cast<QRgb*>(gradient_.scanLine(y));
    std::fill(line, line + area.width(), pixel);
  }
  // Records what the image was built for; paintEvent compares against these. The value is not
  // recorded, as the gradient shows the whole range of values.
  gradientHue_ = hsv_.hue;
  gradientSaturation_ = hsv_.saturation;
  ++gradientBuilds_;
}

void ColourTrackBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), barColour_);
  const QRect area = GradientRect();
  if (area.isEmpty()) {
    return;
  }
  if (gradient_.size() != area.size() || gradientHue_ != hsv_.hue ||
      gradientSaturation_ != hsv_.saturation) {
    BuildGradient(area);
  }
  painter.drawImage(area.topLeft(), gradient_);
  const int y = MarkerY();
  // At a width of 24 the tip is at x = 17 and the arrow's base at 23, the last column.
  const int tip = area.right() + 1 + kBarGap / 2;
  const QPoint arrow[3] = {{tip, y},
                           {tip + kArrowWidth, y - kArrowHalfHeight},
                           {tip + kArrowWidth, y + kArrowHalfHeight}};
  painter.setPen(arrowColour_);
  painter.setBrush(arrowColour_);
  painter.drawPolygon(arrow, 3);
}

void ColourTrackBar::PickAt(int y) {
  const QRect area = GradientRect();
  if (area.isEmpty()) {
    return;
  }
  const int value = kChannelMax - AxisValue(y - area.top(), area.height(), kChannelMax);
  if (value != hsv_.value) {
    // Called before and after the change, because MarkerRect follows the current value: the old
    // arrow has to be erased and the new one drawn.
    update(MarkerRect());
    hsv_.value = value;
    update(MarkerRect());
  }
  // Both signals go out even when the value stayed the same. ValueChanged comes first, so a linked
  // panel already holds the new value when MouseColor is handled.
  emit ValueChanged(value);
  emit MouseColor(Colour());
}

void ColourTrackBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  PickAt(event->position().toPoint().y());
}

void ColourTrackBar::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    PickAt(event->position().toPoint().y());
  }
}

void ColourTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
  }
}

// ---------------------------------------------------------------------------
// ColourPanel

ColourPanel::ColourPanel(QWidget* parent)
    : QWidget(parent), background_(palette().window().color()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void ColourPanel::SetBackgroundColour(const QColor& colour) {
  background_ = colour;
  update();
}

void ColourPanel::SetTrackBar(ColourTrackBar* bar) {
  // Cut first, so that a bar replaced or removed here no longer changes this panel. The new bar
  // then takes over the panel's colour.
  disconnect(barConnection_);
  bar_ = bar;
  if (bar != nullptr) {
    bar->SetHsv(hsv_);
    barConnection_ = connect(bar, &ColourTrackBar::ValueChanged, this, &ColourPanel::SetValue);
  }
}

void ColourPanel::SetColour(std::uint32_t colour) {
  // Passing the current hsv_ lets black and grey keep the hue already chosen.
  hsv_ = HsvFromColour(colour, hsv_);
  update();
  if (bar_ != nullptr) {
    bar_->SetHsv(hsv_);
  }
}

void ColourPanel::SetValue(int value) {
  // Changes the panel alone: when the call comes from the bar's signal, the bar already has this
  // value.
  if (value != hsv_.value) {
    hsv_.value = value;
    update();
  }
}

QRect ColourPanel::FieldRect() const {
  const QRect area = rect().adjusted(kPanelMargin, kPanelMargin, -kPanelMargin, -kPanelMargin);
  // Widgets of 10 pixels or less in either direction have no field. A 200 x 150 widget has one of
  // 190 x 140.
  return area.isValid() ? area : QRect();
}

QPoint ColourPanel::Marker() const {
  const QRect area = FieldRect();
  return area.topLeft() +
         QPoint(AxisPosition(hsv_.hue, area.width(), kHueMax),
                AxisPosition(kChannelMax - hsv_.saturation, area.height(), kChannelMax));
}

QRect ColourPanel::MarkerRect() const {
  // The circle with its pen on either side.
  constexpr int kReach = kMarkerRadius + 2;
  const QPoint centre = Marker();
  // A 13-pixel square around the centre; a smaller one could leave traces of the antialiased
  // circle behind when the marker moves.
  return {centre.x() - kReach, centre.y() - kReach, 2 * kReach + 1, 2 * kReach + 1};
}

QSize ColourPanel::sizeHint() const {
  return {200, 150};
}

// Converts a colour for each pixel, 26,600 of them at the size hint, so the image is kept between
// paints. Hue and saturation come from the position, which leaves the value as the one colour
// component that makes it stale.
void ColourPanel::BuildField(const QRect& area) {
  if (field_.size() != area.size()) {
    field_ = QImage(area.size(), QImage::Format_RGB32);
  }
  const int width = area.width();
  const int height = area.height();
  for (int y = 0; y < height; ++y) {
    const int saturation = kChannelMax - AxisValue(y, height, kChannelMax);
    auto* line = reinterpret_cast<QRgb*>(field_.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int hue = AxisValue(x, width, kHueMax);
      line[x] = ToQRgb(ColourFromHsv({hue, saturation, hsv_.value}));
    }
  }
  fieldValue_ = hsv_.value;
  ++fieldBuilds_;
}

void ColourPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  const QRect area = FieldRect();
  if (area.isEmpty()) {
    return;
  }
  if (field_.size() != area.size() || fieldValue_ != hsv_.value) {
    BuildField(area);
  }
  painter.drawImage(area.topLeft(), field_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(MarkerColour(Colour()), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(Marker()), kMarkerRadius, kMarkerRadius);
}

void ColourPanel::PickAt(QPoint position) {
  const QRect area = FieldRect();
  if (area.isEmpty()) {
    return;
  }
  // Marks the old place before hue and saturation change; the second call marks the new one.
  update(MarkerRect());
  hsv_.hue = AxisValue(position.x() - area.left(), area.width(), kHueMax);
  hsv_.saturation = kChannelMax - AxisValue(position.y() - area.top(), area.height(), kChannelMax);
  update(MarkerRect());
  // The bar needs the new hue and saturation for its gradient. It is updated before the signal, so
  // a listener finds both widgets in agreement.
  if (bar_ != nullptr) {
    bar_->SetHueSaturation(hsv_.hue, hsv_.saturation);
  }
  emit MouseColor(Colour());
}

void ColourPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  PickAt(event->position().toPoint());
}

void ColourPanel::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves to the widget where the button went down, so a drag can leave the
  // field; AxisValue then holds the pick at the nearest edge.
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    PickAt(event->position().toPoint());
  }
}

void ColourPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
  }
}

}  // namespace vermio
