#include "theme.h"

#include <QPainterPath>

namespace vermio::skingen {

QFont UiFont(int pixelSize, QFont::Weight weight, qreal letterSpacing) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setHintingPreference(QFont::PreferFullHinting);
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

void DrawText(QPainter& p, const QRect& r, const QString& text, const QFont& font,
              const QColor& colour, int flags) {
  p.save();
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, flags, text);
  p.restore();
}

qreal LineWidth(const QPainter& p, qreal width) {
  return width == kHairline ? 1.0 / p.device()->devicePixelRatioF() : width;
}

void DrawRule(QPainter& p, const QRect& r, const QColor& colour) {
  const qreal width = LineWidth(p, kHairline);
  if (r.width() == 1) {
    p.fillRect(QRectF(r.left(), r.top(), width, r.height()), colour);
  } else {
    p.fillRect(QRectF(r.left(), r.top(), r.width(), width), colour);
  }
}

void DrawOutline(QPainter& p, const QSize& size, qreal radius, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal width = LineWidth(p, kHairline);
  p.setPen(QPen(colour, width));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(width / 2, width / 2, size.width() - width, size.height() - width),
                    radius, radius);
  p.restore();
}

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& edge,
                 qreal edgeWidth) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QRectF box = r;
  if (edge.isValid()) {
    const qreal width = LineWidth(p, edgeWidth);
    const qreal inset = width / 2;
    box = r.adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(edge, width));
  } else {
    p.setPen(Qt::NoPen);
  }
  p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  p.drawRoundedRect(box, radius, radius);
  p.restore();
}

void DrawCard(QPainter& p, const QRect& r, const QString& heading) {
  FillRounded(p, r, 8, colour::kCard, colour::kCardEdge);
  if (heading.isEmpty()) return;
  const QRect band(r.left() + 18, r.top() + 12, r.width() - 36, 20);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(colour::kAccent);
  p.drawRoundedRect(QRectF(r.left() + 18, band.top() + 4, 3, 12), 1.5, 1.5);
  p.restore();
  DrawText(p, band.adjusted(10, 0, 0, 0), heading, UiFont(12, QFont::Bold, 1.2), colour::kText);
}

void DrawCaption(QPainter& p, const QRect& r, const QString& text, int flags) {
  DrawText(p, r, text, UiFont(11, QFont::Bold, 1.0), colour::kTextMuted, flags);
}

void DrawNote(QPainter& p, const QRect& r, const QString& text, int pixelSize,
              const QColor& colour) {
  DrawText(p, r, text, UiFont(pixelSize), colour, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

void DrawScale(QPainter& p, const QRect& slider, const QString& left, const QString& right) {
  // QRect::bottom() is top + height - 1: a slider at 100 with height 20 gives 119, so the band
  // starts at 121 and row 120 stays free.
  const QRect band(slider.left(), slider.bottom() + 2, slider.width(), 14);
  const QFont font = UiFont(10);
  DrawText(p, band, left, font, colour::kTextMuted, Qt::AlignLeft | Qt::AlignVCenter);
  DrawText(p, band, right, font, colour::kTextMuted, Qt::AlignRight | Qt::AlignVCenter);
}

void DrawWindowChrome(QPainter& p, const QSize& size, const QString& title) {
  p.fillRect(QRect(QPoint(0, 0), size), colour::kWindow);
  p.fillRect(QRect(0, 0, size.width(), 44), colour::kTitleBar);
  DrawRule(p, QRect(0, 44, size.width(), 1), colour::kCardEdge);
  p.fillRect(QRect(20, 43, 48, 2), colour::kAccent);
  DrawText(p, QRect(20, 0, size.width() - 80, 44), title, UiFont(13, QFont::Bold, 1.6),
           colour::kText);
  // A faint outline that the rounded mask follows.
  DrawOutline(p, size, 12, colour::kCardEdge);
}

}  // namespace vermio::skingen
