/*
 * Draws the icon as scaled vector shapes, so each size is rendered afresh and not shrunk from a
 * bigger image. WriteAppIcons saves one PNG per size and stops at the first failure, leaving the
 * files already written in place.
 */
#include "app_icon.h"

#include <QPainter>

#include "theme.h"

namespace vermio::skingen {

QImage RenderAppIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; without this the corners outside the tile would show
  // garbage.
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Drawn on the SVG's 256 x 256 grid.
  p.scale(size / 256.0, size / 256.0);
  const QColor charcoal(0x2B, 0x2F, 0x36);
  p.setPen(Qt::NoPen);
  p.setBrush(charcoal);
  p.drawRoundedRect(QRectF(16, 16, 224, 224), 40, 40);
  p.setBrush(colour::kAccent);
  p.drawRoundedRect(QRectF(80, 36, 96, 184), 48, 48);
  p.setPen(QPen(charcoal, 8, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(128, 36), QPointF(128, 108));
  p.drawLine(QPointF(80, 108), QPointF(176, 108));
  p.setPen(Qt::NoPen);
  p.setBrush(charcoal);
  p.drawRoundedRect(QRectF(120, 58, 16, 34), 8, 8);
  p.end();
  return icon;
}

QString WriteAppIcons(const QDir& iconRoot) {
  for (int size : kAppIconSizes) {
    // Both %1 take the size, so 16 gives hicolor/16x16/apps.
    const QString dir = QStringLiteral("hicolor/%1x%1/apps").arg(size);
    if (!iconRoot.mkpath(dir))
      return QStringLiteral("cannot create %1").arg(iconRoot.filePath(dir));
    const QString path =
        iconRoot.filePath(dir + QStringLiteral("/io.github.vermio.VermioMouse.png"));
    if (!RenderAppIcon(size).save(path, "PNG")) return QStringLiteral("cannot write %1").arg(path);
  }
  return {};
}

}  // namespace vermio::skingen
