// Colours, type and the shared drawing helpers of the default skin set.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace vermio::skingen {

namespace colour {
// The accent of the whole set: 0x00CCA81C in the program's 0x00BBGGRR form.
inline const QColor kAccent{0x1C, 0xA8, 0xCC};
inline const QColor kAccentBright{0x4C, 0xC6, 0xE4};
inline const QColor kAccentDeep{0x12, 0x6E, 0x87};
inline const QColor kWindow{0x15, 0x17, 0x1B};  // frame body and page ground
inline const QColor kTitleBar{0x0E, 0x10, 0x13};
inline const QColor kCard{0x1D, 0x20, 0x25};
inline const QColor kCardEdge{0x2B, 0x2F, 0x36};
inline const QColor kRaised{0x27, 0x2B, 0x31};
inline const QColor kRaisedEdge{0x39, 0x3E, 0x47};
inline const QColor kHover{0x1E, 0x2F, 0x36};  // raised surface tinted by the accent
inline const QColor kField{0x0F, 0x11, 0x14};
inline const QColor kFieldEdge{0x30, 0x35, 0x3D};
inline const QColor kMarkEdge{0x4A, 0x51, 0x5B};  // outline of boxes, lamps and grooves
inline const QColor kDisabledFill{0x1A, 0x1C, 0x20};
inline const QColor kDisabledEdge{0x26, 0x29, 0x2E};
inline const QColor kText{0xE8, 0xEB, 0xEF};
inline const QColor kTextSecondary{0x9C, 0xA5, 0xB0};
inline const QColor kTextMuted{0x5C, 0x63, 0x6D};
inline const QColor kTextDisabled{0x44, 0x4A, 0x52};
inline const QColor kOnAccent{0x06, 0x14, 0x19};
inline const QColor kLine{0x6F, 0x79, 0x85};  // mouse drawing and leader lines
inline const QColor kRecord{0xE0, 0x4F, 0x4F};
}  // namespace colour

// Faces: the program draws its captions in the interface font, which resolves
// to a metric-compatible sans face here; the artwork uses the same family.
QFont UiFont(int pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);

// Text helpers. Flags are Qt alignment flags.
void DrawText(QPainter& p, const QRect& r, const QString& text, const QFont& font,
              const QColor& colour, int flags = Qt::AlignLeft | Qt::AlignVCenter);
// A card: rounded panel with a thin edge and an optional heading in capitals.
void DrawCard(QPainter& p, const QRect& r, const QString& heading = {});
// Small capitals heading used above groups inside cards.
void DrawCaption(QPainter& p, const QRect& r, const QString& text,
                 int flags = Qt::AlignLeft | Qt::AlignVCenter);
// Body text in the secondary colour, wrapped inside the rectangle.
void DrawNote(QPainter& p, const QRect& r, const QString& text, int pixelSize = 12,
              const QColor& colour = colour::kTextSecondary);
// The thin lines of the set, the outlines of panels and controls and the
// separators, are hairlines: one device pixel wide at every scale, that is
// one skin pixel in the plain pictures and half of one in those for 2x, as
// fine as the screen shows them. Other widths scale with the picture.
inline constexpr qreal kHairline = 0;
// The width in skin pixels a line of width (kHairline or a width) is drawn.
qreal LineWidth(const QPainter& p, qreal width);
// A separator one hairline thick along the top edge of r (or its left edge,
// when r is one skin pixel wide).
void DrawRule(QPainter& p, const QRect& r, const QColor& colour);
// Rounded rectangle helpers (edges aligned to the device pixels for crisp
// lines): the edge lies inside r.
void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
                 const QColor& edge = QColor(), qreal edgeWidth = kHairline);
// The outline of a whole picture of size, with rounded corners.
void DrawOutline(QPainter& p, const QSize& size, qreal radius, const QColor& colour);
// Tick labels under a slider: the first text at the left end, the last at
// the right end.
void DrawScale(QPainter& p, const QRect& slider, const QString& left, const QString& right);
// The title bar of a window skin: dark band with a title in capitals and a
// thin accent rule under it.
void DrawWindowChrome(QPainter& p, const QSize& size, const QString& title);

}  // namespace vermio::skingen
