// The page skins other than the macro page: buttons, sensitivity, lighting
// and help. All are kPageSize and drawn on the frame's window colour, so they
// sit seamlessly at the frame's "Page position".
#include <array>

#include "element_painter.h"
#include "model/colours.h"
#include "skin/names/buttons_names.h"
#include "skin/names/help_names.h"
#include "skin/names/lighting_names.h"
#include "skin/names/sensitivity_names.h"
#include "skin/skin_colour.h"
#include "skin_set_parts.h"
#include "theme.h"

namespace vermio::skingen {

// Marks the places where the middle of the thumb can stop. The thumb's centre cannot reach the
// ends of the slider, so the scale is inset by half a thumb on each side. There is one tick more
// than there are steps, and steps must be at least 1 because it divides the travel.
void DrawTicks(QPainter& p, const QRect& slider, int steps) {
  const double scale = double(slider.width() - kThumbWidth) / steps;
  for (int i = 0; i <= steps; ++i) {
    // Each position is computed from the left end and rounded by itself, so rounding errors do not
    // add up along the scale.
    const int x = slider.left() + kThumbWidth / 2 + int(i * scale + 0.5);
    // QRect::bottom() is the last row inside the slider. For a slider at y 0 and 22 high it is 21,
    // so the ticks fill rows 24 to 27. Callers have to keep those rows free.
    p.fillRect(QRect(x, slider.bottom() + 3, 1, 4), colour::kTextMuted);
  }
}

namespace {

using namespace colour;

// Counterpart of WindowSkin in the dialogs: the size is the same for each page, the picture is
// marked as jpeg, and ownsWindow is left at its default because a page lies inside the frame.
SkinDescription PageSkin(const QString& file, const QString& stem) {
  SkinDescription s;
  s.file = file;
  s.stem = stem;
  s.size = kPageSize;
  s.jpeg = true;
  return s;
}

// ---- Button page --------------------------------------------------------

// Where each mouse button sits on the drawing (button number 1..8).
struct Marker {
  // Goes into names::buttons::Button for the primary label; the same number plus 8 names the shift
  // layer's label.
  int button;
  // Page coordinates of the dot, where the leader line to the label also starts.
  QPointF at;
  bool rightSide;
  int row;  // callout row on its side, top to bottom
};

// Half of the 580-pixel card. The drawing and the markers are offset from it, but CalloutRect uses
// plain numbers and would not follow a change.
constexpr double kMouseCx = 290;
// The points are matched by hand to the shapes in DrawMouse: button 6, for instance, is at the
// centre of the front button, which spans cx - 58 to cx - 46 and 104 to 132. Each pair of side and
// row may occur only once, or two labels would land on the same spot.
const std::array<Marker, 8> kMarkers = {{
    {6, {kMouseCx - 52, 118}, false, 0},
    {1, {kMouseCx - 30, 160}, false, 1},
    {5, {kMouseCx - 67, 250}, false, 2},
    {4, {kMouseCx - 66, 300}, false, 3},
    {3, {kMouseCx, 128}, true, 0},
    {2, {kMouseCx + 32, 156}, true, 1},
    {7, {kMouseCx, 188}, true, 2},
    {8, {kMouseCx, 214}, true, 3},
}};

// The one source for label positions, used for the leaders, the painted SHIFT tags and the
// elements, so these always agree. Both columns end 14 pixels from the card's edges. Rows are 90
// apart, which leaves room for the 32-pixel label and the shift label beneath it; row 2 starts at
// 80 + 2 * 90 = 260.
QRect CalloutRect(bool rightSide, int row) {
  return QRect(rightSide ? 376 : 14, 80 + row * 90, 190, 32);
}

// Painted from back to front: the body first, then the lines and buttons that lie on it. Pen and
// brush stay set from one shape to the next, so a shape moved to another place in this sequence
// would change its colours.
void DrawMouse(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double cx = kMouseCx;
  // Body, front up: narrow nose, wide palm, rounded tail.
  QPainterPath body;
  // Goes clockwise from the nose down the right side and back up the left. The left half repeats
  // the right one with the signs of the x offsets flipped, so a change to one curve needs its
  // mirror image changed too.
  body.moveTo(cx, 86);
  body.cubicTo(cx + 48, 86, cx + 66, 118, cx + 66, 170);
  body.cubicTo(cx + 66, 230, cx + 76, 300, cx + 70, 350);
  body.cubicTo(cx + 62, 408, cx + 30, 430, cx, 430);
  body.cubicTo(cx - 30, 430, cx - 62, 408, cx - 70, 350);
  body.cubicTo(cx - 76, 300, cx - 66, 230, cx - 66, 170);
  body.cubicTo(cx - 66, 118, cx - 48, 86, cx, 86);
  // The gradient runs over exactly the height of the body, 86 to 430, so both colours are reached
  // at its ends.
  QLinearGradient shade(QPointF(cx, 86), QPointF(cx, 430));
  shade.setColorAt(0, QColor(0x22, 0x26, 0x2C));
  shade.setColorAt(1, QColor(0x19, 0x1C, 0x21));
  p.setBrush(shade);
  p.setPen(QPen(kLine, 1.6));
  p.drawPath(body);
  // Cable.
  p.setBrush(Qt::NoBrush);
  // The brush was cleared just before because drawPath also fills open paths; with the body's
  // gradient still set, the bend of the cable would be filled in.
  QPainterPath cable;
  cable.moveTo(cx, 86);
  cable.cubicTo(cx, 60, cx + 18, 52, cx + 10, 30);
  p.setPen(QPen(kLine, 1.4));
  p.drawPath(cable);
  // Split between the main buttons and the line where they end.
  p.setPen(QPen(kLine, 1.2));
  // The split is drawn in two pieces. It stops at 112, where the wheel begins, and goes on at 228,
  // below the second button, which ends at 222.
  p.drawLine(QPointF(cx, 86), QPointF(cx, 112));
  p.drawLine(QPointF(cx, 228), QPointF(cx, 236));
  QPainterPath buttonsEdge;
  buttonsEdge.moveTo(cx - 65, 226);
  // The middle of this curve lies at about y 236.5, so the lower piece of the split, which ends at
  // 236, meets it.
  buttonsEdge.cubicTo(cx - 30, 240, cx + 30, 240, cx + 65, 226);
  p.drawPath(buttonsEdge);
  // Wheel with its grip lines.
  const QRectF wheel(cx - 8, 112, 16, 34);
  p.setBrush(QColor(0x2C, 0x31, 0x38));
  p.drawRoundedRect(wheel, 7, 7);
  p.setPen(QPen(QColor(0x4A, 0x52, 0x5C), 1));
  // The five lines run from y 118 to 118 + 4 * 5.5 = 140, which leaves 6 pixels to either end of
  // the wheel.
  for (int i = 0; i < 5; ++i)
    p.drawLine(QPointF(cx - 5, 118 + i * 5.5), QPointF(cx + 5, 118 + i * 5.5));
  // Two buttons behind the wheel.
  p.setPen(QPen(kLine, 1.2));
  // This brush and the pen before it serve all five small buttons that follow, up to the lighting
  // strip.
  p.setBrush(QColor(0x20, 0x24, 0x2A));
  p.drawRoundedRect(QRectF(cx - 7, 180, 14, 16), 4, 4);
  p.drawRoundedRect(QRectF(cx - 7, 204, 14, 18), 4, 4);
  // Front button on the edge of the left button.
  p.drawRoundedRect(QRectF(cx - 58, 104, 12, 28), 5, 5);
  // Side buttons on the left flank.
  p.drawRoundedRect(QRectF(cx - 74, 232, 14, 36), 5, 5);
  p.drawRoundedRect(QRectF(cx - 73, 282, 14, 36), 5, 5);
  // Lighting strip at the tail.
  p.setPen(QPen(kAccentDeep, 2.4, Qt::SolidLine, Qt::RoundCap));
  QPainterPath strip;
  strip.moveTo(cx - 34, 392);
  strip.cubicTo(cx - 14, 404, cx + 14, 404, cx + 34, 392);
  p.drawPath(strip);
  p.restore();
}

// Has to run after DrawMouse, as its dots and lines lie on the drawing.
void DrawLeadersAndMarkers(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const Marker& m : kMarkers) {
    const QRect callout = CalloutRect(m.rightSide, m.row);
    // The line stops just outside the label. QRect::right() is the last column inside, so a left
    // label spanning 14 to 203 gets its end at 205, and a right one starting at 376 gets 375. The
    // half pixel puts the level stretch on the middle of a pixel row, which keeps it crisp under
    // antialiasing.
    const QPointF end(m.rightSide ? callout.left() - 1 : callout.right() + 2,
                      callout.center().y() + 0.5);
    // The last 14 pixels are level, so every line enters its label straight. For button 6 the line
    // goes from (238, 118) to the knee at (219, 95.5) and on to (205, 95.5).
    const QPointF knee(m.rightSide ? end.x() - 14 : end.x() + 14, end.y());
    p.setPen(QPen(QColor(0x4B, 0x54, 0x5F), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({m.at, knee, end}));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Painted after its own line, so the dot covers the line's start.
    p.drawEllipse(m.at, 3.2, 3.2);
  }
  p.restore();
}

}  // namespace

// Every button has four elements: a label and a shift label beside the drawing, and the same two
// again in the table. The background supplies only the artwork and fixed words, with positions
// taken from the same CalloutRect calls.
SkinDescription ButtonPageSkin() {
  SkinDescription s =
      PageSkin(QLatin1String(names::buttons::kFile), QStringLiteral("main_control"));
  s.background = [](QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), kPageSize), kWindow);
    DrawCard(p, QRect(0, 0, 580, 470), QStringLiteral("BUTTON ASSIGNMENT"));
    DrawMouse(p);
    DrawLeadersAndMarkers(p);
    // The tag starts 2 pixels into the callout's width and the shift label's element starts at 40,
    // so the word has to fit in the 38 pixels between.
    for (const Marker& m : kMarkers) {
      const QRect callout = CalloutRect(m.rightSide, m.row);
      DrawText(p, QRect(callout.left() + 2, callout.bottom() + 4, 40, 20), QStringLiteral("SHIFT"),
               UiFont(9, QFont::Bold, 0.8), kTextMuted);
    }
    DrawNote(p, QRect(18, 442, 544, 18),
             QStringLiteral("Click a label to choose the function of that button."), 12,
             kTextMuted);
    DrawCard(p, QRect(592, 0, 308, 470), QStringLiteral("ALL BUTTONS"));
    DrawCaption(p, QRect(610, 48, 120, 16), QStringLiteral("PRIMARY"));
    DrawCaption(p, QRect(792, 48, 90, 16), QStringLiteral("SHIFT LAYER"));
  };
  // Callouts around the drawing: the primary label and, under it, the
  // second-layer label of the same button.
  for (const Marker& m : kMarkers) {
    const QRect callout = CalloutRect(m.rightSide, m.row);
    s.Add(QString::fromStdString(names::buttons::Button(m.button)), callout, Kind::Callout,
          QString::number(m.button));
  }
  // Button 6 has its callout at (14, 80), so its shift label, named with 14, is placed at (54,
  // 116) and is 150 pixels wide.
  for (const Marker& m : kMarkers) {
    const QRect callout = CalloutRect(m.rightSide, m.row);
    s.Add(QString::fromStdString(names::buttons::Button(m.button + 8)),
          QRect(callout.left() + 40, callout.bottom() + 5, callout.width() - 40, 20),
          Kind::ShiftLabel);
  }
  // The table on the right mirrors the callouts (linked pairs).
  for (int i = 1; i <= 8; ++i) {
    // Eight rows at a step of 46 start at 70 and end at 392 + 34 = 426. The shift label is 22 high
    // and set 6 lower, which centres it on the 34-pixel label beside it.
    const int y = 70 + (i - 1) * 46;
    s.Add(QString::fromStdString(names::buttons::Twin(i)), QRect(610, y, 174, 34), Kind::Callout,
          QString::number(i));
    s.Add(QString::fromStdString(names::buttons::Twin(i + 8)), QRect(790, y + 6, 92, 22),
          Kind::ShiftLabel);
  }
  // Button by button, each followed by its shift layer, whatever side of
  // the drawing its label is on.
  for (int i = 1; i <= 8; ++i) {
    // The elements were added in the order of kMarkers, so the tab order is written out by number:
    // 1, 9, 2, 10 and so on up to 8, 16. The labels of the table are not listed.
    s.tabOrder << QString::fromStdString(names::buttons::Button(i))
               << QString::fromStdString(names::buttons::Button(i + 8));
  }
  return s;
}

// ---- Sensitivity page ----------------------------------------------------

namespace {

// One record per slider feeds both halves of the page: the painter takes the caption, ticks and
// scale texts from it, and the element code takes the names. As both read the same y, a row is
// moved by changing one number.
struct SliderRow {
  QString caption;
  QString slider;
  QString value;  // spin or value box beside the slider; empty for none
  int y;
  // Counts the intervals, not the marks: 8 steps give nine ticks.
  int steps;
  QString low, high;  // scale texts; empty for ticks only
};

}  // namespace

// The rows are set up first, since the background and the elements are both built from them. The x
// positions and widths are written out in both parts and have to match, or the ticks would not
// line up with the sliders.
SkinDescription SensitivityPageSkin() {
  namespace elements = names::sensitivity;
  SkinDescription s = PageSkin(QLatin1String(elements::kFile), QStringLiteral("sensitivity"));

  // Stages count from 1, as the caption and both element names do. The scale texts stay empty
  // because these rows show ticks only.
  const auto dpiRow = [](int k, int y) {
    return SliderRow{QStringLiteral("STAGE %1").arg(k),
                     QString::fromStdString(elements::DpiSlider(k)),
                     QString::fromStdString(elements::DpiLabel(k)),
                     y,
                     8,
                     {},
                     {}};
  };
  const std::vector<SliderRow> dpiRows = {dpiRow(1, 162), dpiRow(2, 210), dpiRow(3, 258)};
  // Stops the build when the number of stages with a slider changes, because the list above is
  // written by hand and would need a row more or less.
  static_assert(elements::kStagesWithSlider == 3);
  // The third text is empty because these rows have no box beside the slider, and the loop that
  // adds them does not read it.
  const std::vector<SliderRow> axisRows = {
      {"X AXIS", QLatin1String(elements::kSpinXAxis), {}, 78, 9, {}, {}},
      {"Y AXIS", QLatin1String(elements::kSpinYAxis), {}, 108, 9, {}, {}},
      {"BOTH AXES", QLatin1String(elements::kSpinXYAxis), {}, 138, 9, {}, {}},
  };
  // The steps of the LINES row match its scale: 9 intervals give ten marks, one for each number
  // from 1 to 10. The larger jump in y before it, from 322 to 406, leaves room for the two radio
  // buttons at 368.
  const std::vector<SliderRow> pointerRows = {
      {"SPEED", QLatin1String(elements::kSliderPointerSpeed),
       QLatin1String(elements::kSpinPointerSpeed), 276, 10, "Slow", "Fast"},
      {"DOUBLE-CLICK", QLatin1String(elements::kDoubleClickTester),
       QLatin1String(elements::kSpinDoubleClickSpeed), 322, 10, "Slow", "Fast"},
      {"LINES", QLatin1String(elements::kScrollSpeed), QLatin1String(elements::kSpinScrollSpeed),
       406, 9, "1", "10"},
  };

  // Copies the row lists into the painter, which is called when this function's locals no longer
  // exist.
  s.background = [=](QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), kPageSize), kWindow);
    DrawCard(p, QRect(0, 0, 444, 318), QStringLiteral("DPI STAGES"));
    DrawCaption(p, QRect(18, 64, 76, 30), QStringLiteral("ACTIVE"));
    DrawCaption(p, QRect(18, 102, 76, 24), QStringLiteral("ENABLED"));
    DrawRule(p, QRect(18, 140, 408, 1), kCardEdge);
    for (const SliderRow& r : dpiRows) {
      DrawCaption(p, QRect(18, r.y, 76, 22), r.caption);
      // Must be the rectangle that the slider element gets further down, as the ticks are worked
      // out from its left edge and width.
      DrawTicks(p, QRect(100, r.y, 236, 22), r.steps);
    }
    DrawNote(p, QRect(18, 294, 408, 18),
             QStringLiteral("The mouse steps through the enabled stages."), 12, kTextMuted);

    DrawCard(p, QRect(0, 330, 444, 140), QStringLiteral("REPORT RATE"));
    DrawNote(p, QRect(18, 424, 408, 18),
             QStringLiteral("How often the mouse reports its position, per second."), 12,
             kTextMuted);

    DrawCard(p, QRect(456, 0, 444, 184), QStringLiteral("AXIS SENSITIVITY"));
    for (const SliderRow& r : axisRows) {
      DrawCaption(p, QRect(474, r.y, 96, 22), r.caption);
      DrawTicks(p, QRect(574, r.y, 308, 22), r.steps);
    }
    DrawCard(p, QRect(456, 196, 444, 274), QStringLiteral("DESKTOP POINTER"));
    DrawCaption(p, QRect(474, 368, 96, 24), QStringLiteral("WHEEL"));
    for (const SliderRow& r : pointerRows) {
      DrawCaption(p, QRect(474, r.y, 96, 22), r.caption);
      const QRect slider(574, r.y, 210, 22);
      DrawTicks(p, slider, r.steps);
      // The scale is given a rectangle 6 pixels lower, which is how far the ticks reach below the
      // slider.
      DrawScale(p, slider.adjusted(0, 6, 0, 6), r.low, r.high);
    }
  };

  // The stages the page gives a DPI slider, and no others: a stage offered
  // without its DPI could not be set up on the page.
  for (int k = 0; k < static_cast<int>(dpiRows.size()); ++k) {
    // A step of 112 puts the three segments at 100, 212 and 324, so the last ends at 426, 18
    // pixels inside the card's edge.
    s.Add(QString::fromStdString(elements::Mode(k + 1)), QRect(100 + k * 112, 64, 102, 30),
          Kind::Segment, QString::number(k + 1));
  }
  for (int k = 0; k < static_cast<int>(dpiRows.size()); ++k) {
    // The extra 6 centres the 90-pixel check box under its 102-pixel segment.
    s.Add(QString::fromStdString(elements::DpiCheck(k + 1)), QRect(100 + k * 112 + 6, 102, 90, 24),
          Kind::Check, QStringLiteral("on"));
  }
  for (const SliderRow& r : dpiRows) {
    s.Add(r.slider, QRect(100, r.y, 236, 22), Kind::Slider);
    // Starts 3 pixels higher than the slider because it is 28 high against 22, so both share one
    // centre line.
    s.Add(r.value, QRect(348, r.y - 3, 78, 28), Kind::ValueBox);
  }
  // Parallel to rateLabels; the index picks the name and the label together, so the two lists need
  // the same order.
  const std::array<const char*, 4> rates = {elements::k125Hz, elements::k250Hz, elements::k500Hz,
                                            elements::k1000Hz};
  const QStringList rateLabels = {"125 Hz", "250 Hz", "500 Hz", "1000 Hz"};
  for (int i = 0; i < rateLabels.size(); ++i) {
    s.Add(QLatin1String(rates[static_cast<std::size_t>(i)]), QRect(18 + i * 104, 376, 96, 34),
          Kind::Segment, rateLabels[i]);
  }

  s.Add(QLatin1String(elements::kCheckAxisControl), QRect(474, 46, 260, 24), Kind::Check,
        QStringLiteral("Separate X and Y sensitivity"));
  // These are added as sliders, although the names of the elements speak of spins.
  for (const SliderRow& r : axisRows) s.Add(r.slider, QRect(574, r.y, 308, 22), Kind::Slider);

  s.Add(QLatin1String(elements::kEnhancePointerPrecision), QRect(474, 240, 300, 24), Kind::Check,
        QStringLiteral("Enhance pointer precision"));
  for (const SliderRow& r : pointerRows) {
    s.Add(r.slider, QRect(574, r.y, 210, 22), Kind::Slider);
    s.Add(r.value, QRect(800, r.y - 3, 82, 28), Kind::Spin);
  }
  // Both radio buttons are added after the loop over the pointer rows and so come after the LINES
  // slider in the list of elements, though they stand above it on the page.
  s.Add(QLatin1String(elements::kRadioOnePage), QRect(574, 368, 150, 24), Kind::Radio,
        QStringLiteral("One screen"));
  s.Add(QLatin1String(elements::kRadioScrollLines), QRect(728, 368, 154, 24), Kind::Radio,
        QStringLiteral("Lines per notch"));
  // Card by card; the wheel's choice stands above its lines.
  s.KeyboardOrderAsAdded();
  // Works on the order set by the call before it, so the two calls cannot be swapped. The LINES
  // slider is the anchor for the two radio buttons.
  s.MoveInKeyboardOrder(
      {QLatin1String(elements::kRadioOnePage), QLatin1String(elements::kRadioScrollLines)},
      QLatin1String(elements::kScrollSpeed));
  return s;
}

// ---- Lighting page --------------------------------------------------------

SkinDescription LightingPageSkin() {
  namespace elements = names::lighting;
  // The elements are added card by card from left to right, and the keyboard order is taken from
  // that at the end. A new element therefore has to be added where it should be reached by
  // keyboard, not simply appended.
  SkinDescription s = PageSkin(QLatin1String(elements::kFile), QStringLiteral("color_control"));
  s.background = [](QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), kPageSize), kWindow);
    DrawCard(p, QRect(0, 0, 292, 470), QStringLiteral("LIGHTING"));
    DrawCaption(p, QRect(18, 80, 200, 16), QStringLiteral("EFFECT"));
    DrawCaption(p, QRect(18, 306, 200, 16), QStringLiteral("SPEED"));
    // Uses the same rectangle as the speed slider added below, so both have to be moved together.
    DrawScale(p, QRect(18, 326, 256, 22), QStringLiteral("Slow"), QStringLiteral("Fast"));
    DrawNote(p, QRect(18, 376, 256, 60),
             QStringLiteral("The speed sets how fast the animated effects run."), 12, kTextMuted);

    DrawCard(p, QRect(304, 0, 300, 470), QStringLiteral("STANDARD COLOURS"));
    DrawCaption(p, QRect(322, 292, 200, 16), QStringLiteral("LED COLOUR"));
    DrawNote(p, QRect(322, 384, 264, 60),
             QStringLiteral("The mouse shows this colour with the chosen effect."), 12, kTextMuted);

    DrawCard(p, QRect(616, 0, 284, 470), QStringLiteral("CUSTOM COLOUR"));
    // The colour panel and its bar are laid over these areas at run time;
    // the artwork previews them. The corner pixels stay card-coloured: the
    // program takes the controls' background from them.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // One pixel smaller on each side than the element laid over it, which starts at (634, 78) and
    // measures 212 by 120. Together with the rounding, this keeps the artwork off the element's
    // corner pixels. The bar is inset in the same way.
    const QRectF panel(635, 79, 210, 118);
    QLinearGradient hue(panel.topLeft(), panel.topRight());
    // Seven stops, 60 degrees apart, go once round the colour wheel. The remainder turns the last
    // one, 360, into 0, so the panel ends in the same red it starts with.
    for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(hue);
    p.drawRoundedRect(panel, 4, 4);
    QLinearGradient fade(panel.topLeft(), panel.bottomLeft());
    // A second layer of white over the hues, clear at the top and nearly opaque at the bottom (235
    // of 255), so the colours get paler downwards but keep a trace of hue.
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(1, QColor(255, 255, 255, 235));
    p.setBrush(fade);
    p.drawRoundedRect(panel, 4, 4);
    const QRectF bar(857, 79, 24, 118);
    QLinearGradient value(bar.topLeft(), bar.bottomLeft());
    value.setColorAt(0, Qt::white);
    value.setColorAt(1, Qt::black);
    p.setBrush(value);
    p.drawRoundedRect(bar, 4, 4);
    p.restore();
    const QStringList channels = {"R", "G", "B"};
    // The step of 36 is the same as in the loop that adds the channel sliders, so each letter
    // stands beside its own slider.
    for (int i = 0; i < 3; ++i) {
      DrawCaption(p, QRect(634, 214 + i * 36, 16, 22), channels[i]);
    }
    DrawCaption(p, QRect(634, 322, 200, 16), QStringLiteral("USER COLOURS"));
  };

  s.Add(QLatin1String(elements::kLight), QRect(18, 44, 220, 24), Kind::Check,
        QStringLiteral("LED lighting on"));
  const QStringList effectLabels = {"Off",   "Static",   "Heartbeat",  "Fluid",  "Marquee",
                                    "Blink", "Reactive", "DPI colour", "Ripple", "Breathing"};
  // Fills two columns row by row: the remainder picks the column, the quotient the row. Entry 7,
  // "DPI colour", goes to column 1 and row 3, at (18 + 132, 100 + 120) = (150, 220). The labels
  // must keep the order of kEffects.
  for (int i = 0; i < effectLabels.size(); ++i) {
    s.Add(QLatin1String(elements::kEffects[static_cast<std::size_t>(i)]),
          QRect(18 + (i % 2) * 132, 100 + (i / 2) * 40, 124, 32), Kind::Tile, effectLabels[i]);
  }
  s.Add(QLatin1String(elements::kBreathSpeed), QRect(18, 326, 256, 22), Kind::Slider);

  s.Add(QLatin1String(elements::kStandardColor), QRect(322, 44, 220, 24), Kind::Radio,
        QStringLiteral("Use a standard colour"));
  s.Add(QLatin1String(elements::kStandardColorLamp), QRect(566, 12, 20, 20), Kind::Indicator);
  static_assert(elements::kPaletteCells == static_cast<int>(kPaletteSize));
  // One index picks both the cell's name and its colour; the check above makes sure that there are
  // as many names as colours. Cells count from 0, unlike the user colours further down.
  for (int i = 0; i < static_cast<int>(kPaletteSize); ++i) {
    const int row = i / elements::kPaletteColumns, column = i % elements::kPaletteColumns;
    // Built by hand because a cell carries its palette colour as a fifth value, which the Add
    // calls on this page do not pass. Cells are 36 pixels with a gap of 2.
    Element cell{QString::fromStdString(elements::PaletteCell(i)),
                 QRect(322 + column * 38, 84 + row * 38, 36, 36),
                 Kind::PaletteCell,
                 {},
                 ToQColor(Palette[static_cast<std::size_t>(i)])};
    s.elements.push_back(cell);
  }
  s.Add(QLatin1String(elements::kCurrentColor), QRect(322, 312, 264, 56), Kind::Swatch);

  s.Add(QLatin1String(elements::kCustomColor), QRect(634, 44, 220, 24), Kind::Radio,
        QStringLiteral("Use a custom colour"));
  s.Add(QLatin1String(elements::kCustomColorLamp), QRect(862, 12, 20, 20), Kind::Indicator);
  // This element and the bar after it cover the painted previews with a margin of one pixel, so
  // the preview rectangles in the background have to follow any change here.
  s.Add(QLatin1String(elements::kColorSelect), QRect(634, 78, 212, 120), Kind::Hidden);
  s.Add(QLatin1String(elements::kColorSelectBar), QRect(856, 78, 26, 120), Kind::Hidden);
  // Counts the sliders but reads kChannelEdits with the same index, so both lists need the same
  // length and channel order.
  for (std::size_t i = 0; i < elements::kChannelSliders.size(); ++i) {
    const int y = static_cast<int>(i) * 36;
    s.Add(QLatin1String(elements::kChannelSliders[i]), QRect(654, 214 + y, 150, 22), Kind::Slider);
    s.Add(QLatin1String(elements::kChannelEdits[i]), QRect(812, 211 + y, 70, 28), Kind::Spin);
  }
  for (int k = 0; k < elements::kUserColours; ++k) {
    // The names count from 1 while k starts at 0. Swatches of 24 pixels stand 28 apart, right
    // under the painted caption.
    s.Add(QString::fromStdString(elements::UserColour(k + 1)), QRect(634 + k * 28, 342, 24, 24),
          Kind::Swatch);
  }
  s.Add(QLatin1String(elements::kAppendToUser), QRect(634, 380, 248, 34), Kind::Button,
        QStringLiteral("SAVE AS USER COLOUR"));
  // Column by column.
  s.KeyboardOrderAsAdded();
  return s;
}

// ---- Help page ------------------------------------------------------------

SkinDescription HelpPageSkin() {
  // The two versions are filled in at run time, so only their captions are painted and transparent
  // elements lie beneath them. Name, description and guide are fixed artwork.
  SkinDescription s = PageSkin(QLatin1String(names::help::kFile), QStringLiteral("help_control"));
  s.background = [](QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), kPageSize), kWindow);
    DrawCard(p, QRect(0, 0, 436, 470), QStringLiteral("ABOUT"));
    DrawText(p, QRect(18, 56, 400, 34), QStringLiteral("Vermio R4"), UiFont(28, QFont::Bold),
             kText);
    DrawText(p, QRect(18, 92, 400, 20), QStringLiteral("USB R4 Gaming Mouse"), UiFont(14),
             kTextSecondary);
    p.fillRect(QRect(18, 130, 48, 2), kAccent);
    DrawCaption(p, QRect(18, 156, 300, 16), QStringLiteral("SOFTWARE VERSION"));
    DrawCaption(p, QRect(18, 214, 300, 16), QStringLiteral("FIRMWARE VERSION"));
    DrawNote(p, QRect(18, 272, 400, 60),
             QStringLiteral("The firmware version appears while the mouse is connected."), 12,
             kTextMuted);
    DrawNote(p, QRect(18, 352, 400, 40),
             QStringLiteral("Drivers, manuals and news are on the product website."));

    DrawCard(p, QRect(448, 0, 452, 470), QStringLiteral("QUICK GUIDE"));
    const QStringList steps = {
        "Pick one of the five profiles at the top of the window.",
        "Buttons: click a label to give that mouse button a new function.",
        "Sensitivity: set the DPI stages, the report rate and the pointer.",
        "Macros: record key sequences and bind them to buttons.",
        "Lighting: choose the effect, its speed and the LED colour.",
        "Apply writes the profile into the mouse; OK also closes the window.",
    };
    for (int i = 0; i < steps.size(); ++i) {
      // Six steps at 66 pixels put the last one at 52 + 5 * 66 = 382, and its text ends at 436,
      // inside the 470-pixel card. A seventh would start at 448 and run out of the card.
      const int y = 52 + i * 66;
      // Saved and restored for each circle, so antialiasing and the accent pen do not carry over
      // to the number and the text that follow.
      p.save();
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(kAccent, 1.4));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(467.5, y + 0.5, 25, 25));
      p.restore();
      DrawText(p, QRect(467, y, 27, 27), QString::number(i + 1), UiFont(12, QFont::Bold),
               kAccentBright, Qt::AlignCenter);
      DrawNote(p, QRect(508, y + 4, 372, 50), steps[i], 13, kText);
    }
  };
  // Both version elements start 4 pixels below their painted caption: 156 + 16 + 4 = 176 here and
  // 214 + 16 + 4 = 234 for the firmware.
  s.Add(QLatin1String(names::help::kSoftwareVersion), QRect(14, 176, 300, 24), Kind::Transparent);
  s.Add(QLatin1String(names::help::kFirmwareVersion), QRect(14, 234, 300, 24), Kind::Transparent);
  s.Add(QLatin1String(names::help::kOnline), QRect(18, 404, 200, 40), Kind::PrimaryButton,
        QStringLiteral("VISIT WEBSITE"));
  return s;
}

}  // namespace vermio::skingen
