/*
 * Requests a transparent background only when the platform name starts with "wayland", and fixes a
 * window's size only for a non-empty size.
 */
#include "skin/skin_window.h"

#include <QGuiApplication>
#include <QWidget>

namespace vermio {

bool RunsOnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void PrepareSkinnedWindow(QWidget& window) {
  if (RunsOnWayland()) {
    window.setAttribute(Qt::WA_TranslucentBackground);
  }
}

void FixSkinnedWindowSize(QWidget& window, const QSize& size) {
  if (!size.isEmpty()) {
    window.setFixedSize(size);
  }
}

}  // namespace vermio
