/*
 * Paints one element by switching on its kind and passing it to a helper, which turns the look
 * into colours and shapes. Button-like helpers start from a Surface of three colours, and some
 * replace one of them before painting. No state is kept between calls: PaintElement sets the clip
 * and restores the painter, and helpers that change pen, brush or clip do so between their own
 * save and restore. Coordinates are those of the whole skin, so each shape is placed relative to
 * the element's rectangle.
 */
#include "element_painter.h"

#include <QFontMetrics>
#include <QPainterPath>

#include "theme.h"

namespace vermio::skingen {
namespace {

using namespace colour;

// Fill, edge and text of the button-like kinds in one look.
struct Surface {
  QColor fill;
  QColor edge;
  QColor text;
};

// Also the base for record buttons, profile tabs and callouts, so a change here shows in all of
// them.
Surface ButtonSurface(Look look) {
  switch (look) {
    case Look::Normal:
      return {kRaised, kRaisedEdge, kText};
    case Look::Over:
      return {kHover, kAccent, kAccentBright};
    case Look::Down:
      return {kAccent, kAccent, kOnAccent};
    case Look::Disable:
      return {kDisabledFill, kDisabledEdge, kTextDisabled};
  }
  // Reached just for a value outside the enum; the three colours are then invalid QColors. A new
  // Look needs a case of its own above.
  return {};
}

// The accent is already the resting fill here, so Down cannot use it to stand out as ButtonSurface
// does and switches to kAccentDeep with kText.
Surface PrimarySurface(Look look) {
  switch (look) {
    case Look::Normal:
      return {kAccent, kAccent, kOnAccent};
    case Look::Over:
      return {kAccentBright, kAccentBright, kOnAccent};
    case Look::Down:
      return {kAccentDeep, kAccentDeep, kText};
    case Look::Disable:
      return {kDisabledFill, kDisabledEdge, kTextDisabled};
  }
  return {};
}

// Differs from ButtonSurface in Normal alone, where an unselected segment takes the field colours.
Surface SegmentSurface(Look look) {
  switch (look) {
    case Look::Normal:
      return {kField, kFieldEdge, kTextSecondary};
    case Look::Over:
      return {kHover, kAccent, kAccentBright};
    case Look::Down:
      return {kAccent, kAccent, kOnAccent};
    case Look::Disable:
      return {kDisabledFill, kDisabledEdge, kTextDisabled};
  }
  return {};
}

// Marks (box, circle, lamp) of check boxes, radios and indicators.
Surface MarkSurface(Look look) {
  switch (look) {
    case Look::Normal:
      return {kField, kMarkEdge, kText};
    case Look::Over:
      return {kField, kAccentBright, kAccentBright};
    case Look::Down:
      // The text stays kText and not kOnAccent, because the label stands beside the filled mark
      // and not on it.
      return {kAccent, kAccent, kText};
    case Look::Disable:
      return {kDisabledFill, kDisabledEdge, kTextDisabled};
  }
  return {};
}

QFont LabelFont() {
  return UiFont(13, QFont::Bold, 0.6);
}

// Takes a finished Surface and no look, which lets Button and PrimaryButton share it.
void PaintButton(QPainter& p, const Element& e, const Surface& s) {
  FillRounded(p, e.rect, 6, s.fill, s.edge);
  DrawText(p, e.rect, e.label, LabelFont(), s.text, Qt::AlignCenter);
}

// Dot, gap and label are centred together as one group, so the label has to be measured first with
// the font that draws it.
void PaintRecordButton(QPainter& p, const Element& e, Look look) {
  const Surface s = ButtonSurface(look);
  FillRounded(p, e.rect, 6, s.fill, s.edge);
  const QFont font = LabelFont();
  const int textWidth = QFontMetrics(font).horizontalAdvance(e.label);
  const int dot = 10, gap = 8;
  // For an element 120 wide at x 0 and a label of 60, left is (120 - 60 - 10 - 8) / 2 = 21: the
  // dot covers 21 to 31 and the text starts at 39.
  const int left = e.rect.left() + (e.rect.width() - textWidth - dot - gap) / 2;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  // The record colour is kept for Normal and Over; on the accent fill of Down the dot takes the
  // text's colour.
  p.setBrush(look == Look::Disable ? kTextDisabled : look == Look::Down ? kOnAccent : kRecord);
  // QRectF gives the exact middle. For a height of 30 at y 0 it is 15, where QRect::center() would
  // round down to 14.
  p.drawEllipse(QRectF(left, QRectF(e.rect).center().y() - dot / 2.0, dot, dot));
  p.restore();
  // The rectangle is 2 pixels wider than the measured text to leave some slack.
  DrawText(p, QRect(left + dot + gap, e.rect.top(), textWidth + 2, e.rect.height()), e.label, font,
           s.text, Qt::AlignLeft | Qt::AlignVCenter);
}

// Normal and Disable paint no ground of their own, so the title bar artwork shows behind the text.
void PaintNavTab(QPainter& p, const Element& e, Look look) {
  const QRect r = e.rect;
  QColor text = kTextSecondary;
  if (look == Look::Over) {
    p.fillRect(r, QColor(0x16, 0x1C, 0x22));
    // QRect::bottom() is the last row inside the rectangle, so starting at bottom() - 1 with
    // height 2 fills exactly the last two rows. Taking 28 from the width, twice the left inset of
    // 14, keeps the line centred.
    p.fillRect(QRect(r.left() + 14, r.bottom() - 1, r.width() - 28, 2), kAccentDeep);
    text = kAccentBright;
  } else if (look == Look::Down) {
    QLinearGradient glow(r.topLeft(), r.bottomLeft());
    glow.setColorAt(0, kTitleBar);
    glow.setColorAt(1, QColor(0x13, 0x2C, 0x35));
    p.fillRect(r, glow);
    // Longer and thicker than the Over line: it fills the last three rows and is inset by 8.
    p.fillRect(QRect(r.left() + 8, r.bottom() - 2, r.width() - 16, 3), kAccent);
    text = kText;
  } else if (look == Look::Disable) {
    text = kTextDisabled;
  }
  DrawText(p, r, e.label, UiFont(13, QFont::Bold, 1.4), text, Qt::AlignCenter);
}

// A rounded chip half: the rounded rectangle is drawn wider than the element
// on its open side and clipped, so only the outer corners are round.
void PaintChipHalf(QPainter& p, const QRect& r, bool leftHalf, const Surface& s) {
  p.save();
  // This replaces the clip set by PaintElement, so r must not reach outside the element; both
  // callers pass e.rect.
  p.setClipRect(r);
  // The extra 12 must stay larger than the corner radius of 8. With r from 0 to 40 and the right
  // side open, the shape ends at 52 and its curve starts at 44, so neither curve nor edge line
  // shows inside the clip.
  const QRect wide = leftHalf ? r.adjusted(0, 0, 12, 0) : r.adjusted(-12, 0, 0, 0);
  FillRounded(p, wide, 8, s.fill, s.edge);
  p.restore();
}

void PaintProfileTab(QPainter& p, const Element& e, Look look) {
  Surface s = ButtonSurface(look);
  if (look == Look::Normal) s.text = kTextSecondary;
  PaintChipHalf(p, e.rect, true, s);
  DrawText(p, e.rect, e.label, UiFont(18, QFont::Bold), s.text, Qt::AlignCenter);
}

// Takes no look, so the four images are identical here. The label is not drawn.
void PaintProfileName(QPainter& p, const Element& e) {
  PaintChipHalf(p, e.rect, false, {kCard, kRaisedEdge, kText});
  // The half has no edge line on its open left side; this rule divides it from the number,
  // stopping 10 pixels short of top and bottom.
  DrawRule(p, QRect(e.rect.left(), e.rect.top() + 10, 1, e.rect.height() - 20), kRaisedEdge);
}

// Normal and Disable draw the bare glyph; Over and Down put a rounded ground behind it.
void PaintWindowButton(QPainter& p, const Element& e, Look look, bool close) {
  QColor glyph = kTextSecondary;
  if (look == Look::Over) {
    FillRounded(p, e.rect, 6, kHover, kAccentDeep);
    glyph = kAccentBright;
  } else if (look == Look::Down) {
    FillRounded(p, e.rect, 6, kAccent);
    glyph = kOnAccent;
  } else if (look == Look::Disable) {
    glyph = kTextDisabled;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF c = QRectF(e.rect).center();
  if (close) {
    p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
  } else {
    // With an even height the middle falls between two pixel rows; the extra 0.5 moves the thin
    // line onto the centre of one row.
    p.drawLine(c + QPointF(-6, 0.5), c + QPointF(6, 0.5));
  }
  p.restore();
}

void PaintCheckOrRadio(QPainter& p, const Element& e, Look look, bool radio) {
  const Surface s = MarkSurface(look);
  // The half-pixel offsets put the outline on pixel centres when antialiased, which keeps a thin
  // line crisp. In an element 20 high at y 0 the integer centre is 9, so the box runs from 1.5 to
  // 17.5.
  const QRectF box(e.rect.left() + 1.5, e.rect.center().y() - 7.5, 16, 16);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(s.edge, look == Look::Over ? 1.6 : 1.2));
  p.setBrush(s.fill);
  if (radio) {
    p.drawEllipse(box);
    if (look == Look::Down) {
      p.setPen(Qt::NoPen);
      p.setBrush(kOnAccent);
      p.drawEllipse(box.center(), 3.2, 3.2);
    }
  } else {
    p.drawRoundedRect(box, 3.5, 3.5);
    if (look == Look::Down) {
      p.setPen(QPen(kOnAccent, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath tick;
      // The tick's points are offsets within the 16 x 16 box, so they have to change along with
      // its size.
      tick.moveTo(box.left() + 4, box.top() + 8.5);
      tick.lineTo(box.left() + 7, box.top() + 11.5);
      tick.lineTo(box.left() + 12.5, box.top() + 5);
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
    }
  }
  p.restore();
  // Normal dims the label below the kText of MarkSurface, which leaves the brighter text to a
  // checked item.
  const QColor text = look == Look::Normal ? kTextSecondary : s.text;
  // The box ends 17.5 pixels from the left, so the label starts 8.5 pixels after it.
  DrawText(p, e.rect.adjusted(26, 0, 0, 0), e.label, UiFont(13), text);
}

// Without the dot the label moves left, from 30 to 14. PlainTile uses this because its lamp is a
// separate Indicator element.
void PaintTile(QPainter& p, const Element& e, Look look, bool withDot) {
  Surface s;
  switch (look) {
    case Look::Normal:
      s = {kRaised, kRaisedEdge, kTextSecondary};
      break;
    case Look::Over:
      s = {kHover, kAccentDeep, kAccentBright};
      break;
    case Look::Down:
      s = {QColor(0x14, 0x3A, 0x46), kAccent, kText};
      break;
    case Look::Disable:
      s = {kDisabledFill, kDisabledEdge, kTextDisabled};
      break;
  }
  FillRounded(p, e.rect, 6, s.fill, s.edge);
  if (!withDot) {
    DrawText(p, e.rect.adjusted(14, 0, -6, 0), e.label, UiFont(12, QFont::Bold, 0.3), s.text);
    return;
  }
  // The dot is centred 16 pixels in; with radius 5 it ends at 21, clear of the label at 30.
  const QPointF dot(e.rect.left() + 16, QRectF(e.rect).center().y());
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (look == Look::Down) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(dot, 5, 5);
  } else {
    p.setPen(QPen(look == Look::Over ? kAccentBright : s.edge, 1.4));
    p.setBrush(Qt::NoBrush);
    // Radius 4.5 plus half the 1.4 pen reaches 5.2, so the ring looks about as large as the filled
    // dot of radius 5.
    p.drawEllipse(dot, 4.5, 4.5);
  }
  p.restore();
  DrawText(p, e.rect.adjusted(30, 0, -6, 0), e.label, UiFont(12, QFont::Bold, 0.3), s.text);
}

// Paints the groove alone; the thumb is not part of these images.
void PaintSlider(QPainter& p, const Element& e, Look look) {
  const QRect r = e.rect;
  const int half = kThumbWidth / 2;
  // A thumb 14 wide that stays inside the element has its centre between 7 and 193 on a slider 200
  // wide. The groove runs from 4 to 196, 3 pixels past each end, which is room for its rounded
  // caps.
  const QRectF groove(r.left() + half - 3, r.center().y() - 2.5, r.width() - 2 * half + 6, 6);
  switch (look) {
    case Look::Normal:
      FillRounded(p, groove, 3, kField, kMarkEdge);
      break;
    case Look::Over:
      FillRounded(p, groove, 3, kHover, kAccent);
      break;
    // The whole groove is filled, whatever the value, since the program takes the filled part from
    // this image.
    case Look::Down: {
      QLinearGradient fill(groove.topLeft(), groove.topRight());
      fill.setColorAt(0, kAccentDeep);
      fill.setColorAt(1, kAccent);
      p.save();
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(groove, 3, 3);
      p.restore();
      break;
    }
    case Look::Disable:
      // One pixel less above and below makes the groove 4 high instead of 6; radius 2 keeps the
      // ends half round.
      FillRounded(p, groove.adjusted(0, 1, 0, -1), 2, kDisabledFill, kDisabledEdge);
      break;
  }
}

// Draws the box, the arrow column and both arrows, but no value.
void PaintSpin(QPainter& p, const Element& e, Look look) {
  const QRect r = e.rect;
  QColor edge = kFieldEdge, arrowsFill = kRaised, arrows = kTextSecondary;
  if (look == Look::Over) {
    edge = kAccent;
    arrowsFill = kHover;
    arrows = kAccentBright;
  } else if (look == Look::Down) {
    edge = kAccent;
    arrowsFill = kAccent;
    arrows = kOnAccent;
  } else if (look == Look::Disable) {
    edge = kDisabledEdge;
    arrowsFill = kDisabledFill;
    arrows = kTextDisabled;
  }
  FillRounded(p, r, 4, look == Look::Disable ? kDisabledFill : kField, edge);
  // Arrow column: the right 15 pixels, split at the middle like the program's
  // spin parts.
  const QRect column(r.right() - 14, r.top() + 1, 14, r.height() - 2);
  p.save();
  // Clipping a rounded fill of the whole box leaves the column round at the outer corners and
  // straight on its inner side. For a box 100 wide at x 0 the column covers 85 to 98, the divider
  // below is at 84, and 99 is left to the edge.
  p.setClipRect(column);
  FillRounded(p, r.adjusted(1, 1, -1, -1), 3, arrowsFill);
  p.restore();
  DrawRule(p, QRect(column.left() - 1, r.top() + 1, 1, r.height() - 2), edge);
  const int h = r.height();
  const qreal cx = column.left() + 7.0;
  // The two terms make up for bottom() being one less than top plus height. At y 0 and height 24,
  // upY is 7 and downY is 17, each 5 from the middle at 12.
  const qreal upY = r.top() + h / 4.0 + 1, downY = r.bottom() - h / 4.0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(arrows);
  p.drawPolygon(
      QPolygonF({QPointF(cx - 3.5, upY + 2), QPointF(cx + 3.5, upY + 2), QPointF(cx, upY - 2)}));
  p.drawPolygon(QPolygonF(
      {QPointF(cx - 3.5, downY - 2), QPointF(cx + 3.5, downY - 2), QPointF(cx, downY + 2)}));
  p.restore();
}

// The label is ignored, because the caption is set at run time; just the box and chevron are
// drawn.
void PaintDropdown(QPainter& p, const Element& e, Look look) {
  QColor fill = kField, edge = kFieldEdge, chevron = kTextSecondary;
  if (look == Look::Over) {
    edge = kAccent;
    chevron = kAccentBright;
  } else if (look == Look::Down) {
    fill = QColor(0x12, 0x2A, 0x32);
    edge = kAccent;
    chevron = kAccent;
  } else if (look == Look::Disable) {
    fill = kDisabledFill;
    edge = kDisabledEdge;
    chevron = kTextDisabled;
  }
  FillRounded(p, e.rect, 5, fill, edge);
  const QPointF c(e.rect.right() - 14, QRectF(e.rect).center().y());
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(chevron, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({c + QPointF(-4.5, -2), c + QPointF(0, 2.5), c + QPointF(4.5, -2)}));
  p.restore();
}

// The look is shown by the ring's colour and width alone; the inner area is white in all four
// images, so that it can be recoloured in each.
void PaintSwatch(QPainter& p, const Element& e, Look look) {
  QColor ring = kRaisedEdge;
  qreal width = kHairline;
  if (look == Look::Over) {
    ring = kAccentBright;
    width = 2;
  } else if (look == Look::Down) {
    ring = kAccent;
    width = 3;
  } else if (look == Look::Disable) {
    ring = kDisabledEdge;
  }
  FillRounded(p, e.rect, 5, kField, ring, width);
  // Pure white: the program recolours every pixel of at least (250, 250, 250).
  const qreal inset = LineWidth(p, width) + 2;
  // The inset grows with the ring's line width and adds 2, so a strip of the field colour
  // separates ring and white. Keep the ring and strip darker than the threshold, or they would be
  // recoloured too.
  FillRounded(p, QRectF(e.rect).adjusted(inset, inset, -inset, -inset), 3, Qt::white);
}

// Linear mix of each channel: t = 0 gives a and t = 1 gives b. Alpha is not mixed and the result
// is opaque.
QColor Blend(const QColor& a, const QColor& b, qreal t) {
  return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                          a.blueF() * (1 - t) + b.blueF() * t);
}

// The chip leaves a margin of 4 pixels on each side, where the Over and Down rings are drawn
// without covering much of the colour.
void PaintPaletteCell(QPainter& p, const Element& e, Look look) {
  const QRectF r = e.rect;
  const QRectF chip = r.adjusted(4, 4, -4, -4);
  if (look == Look::Disable) {
    // Keeps 22 percent of the cell's colour and takes 78 percent from the card, so a red of 1.0
    // over 0.2 becomes 0.376: faded, yet still recognisable.
    FillRounded(p, chip, 4, Blend(e.colour, kCard, 0.78));
    return;
  }
  FillRounded(p, chip, 4, e.colour);
  if (look == Look::Over) FillRounded(p, r.adjusted(1, 1, -1, -1), 6, QColor(), kAccentBright, 2);
  if (look == Look::Down) {
    FillRounded(p, r, 7, QColor(), kAccent, 2.5);
    // Chooses a tick that contrasts with the cell. HSL lightness is the mean of the largest and
    // smallest channel: a light grey of 200 gives 0.78 and gets kOnAccent, pure blue gives 0.5 and
    // gets white.
    const bool light = e.colour.lightnessF() > 0.55;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(light ? kOnAccent : Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = chip.center();
    p.drawPolyline(QPolygonF({c + QPointF(-5, 0), c + QPointF(-1.5, 3.5), c + QPointF(5, -3.5)}));
    p.restore();
  }
}

void PaintIndicator(QPainter& p, const Element& e, Look look) {
  const Surface s = MarkSurface(look);
  const QPointF c = QRectF(e.rect).center();
  // The shorter side decides, so the lamp stays round and inside. At 20 x 20 the radius is 8: the
  // halo reaches 9.5 of the 10 available, the lit lamp 6.5, and the unlit circle 7.7 with its pen.
  const qreal radius = std::min(e.rect.width(), e.rect.height()) / 2.0 - 2;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (look == Look::Down) {
    p.setPen(Qt::NoPen);
    // The alpha of 70 lets the artwork show through the halo; the solid lamp must be painted after
    // it.
    p.setBrush(QColor(0x1C, 0xA8, 0xCC, 70));
    p.drawEllipse(c, radius + 1.5, radius + 1.5);
    p.setBrush(kAccentBright);
    p.drawEllipse(c, radius - 1.5, radius - 1.5);
  } else {
    p.setPen(QPen(s.edge, 1.4));
    p.setBrush(s.fill);
    p.drawEllipse(c, radius - 1, radius - 1);
  }
  p.restore();
}

// The label is the badge's number. The badge ends 26 pixels in, and the space to its right stays
// empty for a caption.
void PaintCallout(QPainter& p, const Element& e, Look look) {
  Surface s = ButtonSurface(look);
  QColor badgeFill = Qt::transparent, badgeEdge = kTextMuted, digit = kTextSecondary;
  if (look == Look::Over) {
    badgeEdge = kAccent;
    digit = kAccentBright;
  } else if (look == Look::Down) {
    // Replaces the solid accent of a pressed button with a dark tint, so that the accent badge
    // stands out and the caption area stays dark.
    s.fill = QColor(0x14, 0x34, 0x3F);
    badgeFill = kAccent;
    badgeEdge = kAccent;
    digit = kOnAccent;
  } else if (look == Look::Disable) {
    badgeEdge = kDisabledEdge;
    digit = kTextDisabled;
  }
  FillRounded(p, e.rect, 6, s.fill, s.edge, look == Look::Down ? 1.6 : kHairline);
  const QRectF badge(e.rect.left() + 6, QRectF(e.rect).center().y() - 10, 20, 20);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(badgeEdge, 1.4));
  p.setBrush(badgeFill);
  // Half of the 1.4 pen falls outside the path, so shrinking by 0.7 keeps the outline within the
  // 20 x 20 badge.
  p.drawEllipse(badge.adjusted(0.7, 0.7, -0.7, -0.7));
  p.restore();
  // Text needs an integer rectangle. With an odd height such as 25 the badge spans 2.5 to 22.5,
  // which becomes 2 to 23 and keeps the same middle.
  DrawText(p, badge.toAlignedRect(), e.label, UiFont(11, QFont::Bold), digit, Qt::AlignCenter);
}

// The fill is the same in every look; the edge colour tells them apart, and Disable adds the
// hatching.
void PaintShiftLabel(QPainter& p, const Element& e, Look look) {
  const QColor fill(0x19, 0x1B, 0x1E);
  QColor edge = QColor(0x2A, 0x2E, 0x35);
  if (look == Look::Over) edge = kAccentDeep;
  if (look == Look::Down) edge = kAccent;
  if (look == Look::Disable) {
    // Locked: diagonal hatching.
    FillRounded(p, e.rect, 4, fill, kDisabledEdge);
    p.save();
    // One pixel inside the element, so that the hatching does not run over the edge line.
    p.setClipRect(e.rect.adjusted(1, 1, -1, -1));
    p.setPen(QPen(QColor(0x34, 0x38, 0x3F), 1));
    // Each line climbs one element height to the right, so the first must start one height left of
    // the element to cover the top left corner. At x 0 and height 20 it starts at -20 and meets
    // the top at 0; the clip cuts off what lies outside.
    for (int x = e.rect.left() - e.rect.height(); x < e.rect.right(); x += 6) {
      p.drawLine(x, e.rect.bottom(), x + e.rect.height(), e.rect.top());
    }
    p.restore();
    return;
  }
  FillRounded(p, e.rect, 4, fill, edge);
}

}  // namespace

// The only entry point of the drawing code here. A new Kind needs a case in this switch, or it is
// left undrawn.
void PaintElement(QPainter& p, const Element& e, Look look) {
  p.save();
  p.setClipRect(e.rect);
  switch (e.kind) {
    case Kind::Hidden:
    // Painting nothing leaves the background artwork as it is, which makes these areas equal in
    // all looks.
    case Kind::Transparent:
      break;
    case Kind::NavTab:
      PaintNavTab(p, e, look);
      break;
    case Kind::ProfileTab:
      PaintProfileTab(p, e, look);
      break;
    case Kind::ProfileName:
      PaintProfileName(p, e);
      break;
    case Kind::Button:
      PaintButton(p, e, ButtonSurface(look));
      break;
    case Kind::RecordButton:
      PaintRecordButton(p, e, look);
      break;
    case Kind::PrimaryButton:
      PaintButton(p, e, PrimarySurface(look));
      break;
    case Kind::MinimiseButton:
      PaintWindowButton(p, e, look, false);
      break;
    case Kind::CloseButton:
      PaintWindowButton(p, e, look, true);
      break;
    case Kind::Check:
      PaintCheckOrRadio(p, e, look, false);
      break;
    case Kind::Radio:
      PaintCheckOrRadio(p, e, look, true);
      break;
    case Kind::Segment: {
      const Surface s = SegmentSurface(look);
      FillRounded(p, e.rect, 5, s.fill, s.edge);
      DrawText(p, e.rect, e.label, UiFont(12, QFont::Bold, 0.4), s.text, Qt::AlignCenter);
      break;
    }
    case Kind::Tile:
    case Kind::PlainTile:
      PaintTile(p, e, look, e.kind == Kind::Tile);
      break;
    case Kind::Slider:
      PaintSlider(p, e, look);
      break;
    case Kind::Spin:
      PaintSpin(p, e, look);
      break;
    case Kind::Field:
    // These ignore the look, and any label, so all four images show the same empty box.
    case Kind::ValueBox:
      FillRounded(p, e.rect, 4, kField, kFieldEdge);
      break;
    case Kind::Dropdown:
      PaintDropdown(p, e, look);
      break;
    case Kind::Swatch:
      PaintSwatch(p, e, look);
      break;
    case Kind::PaletteCell:
      PaintPaletteCell(p, e, look);
      break;
    case Kind::Indicator:
      PaintIndicator(p, e, look);
      break;
    case Kind::Callout:
      PaintCallout(p, e, look);
      break;
    case Kind::ShiftLabel:
      PaintShiftLabel(p, e, look);
      break;
  }
  // Gives the caller back its own clip; otherwise later drawing would stay confined to this
  // element.
  p.restore();
}

}  // namespace vermio::skingen
