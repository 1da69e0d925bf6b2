#include "skin/skin_image_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace vermio {

SkinImageControl::SkinImageControl(QWidget* parent) : QWidget(parent) {
  // Hover looks need moves without a pressed button.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinImageControl::SetPicture(const QImage& picture) {
  picture_ = picture;
  resize(picture_.size());
  update();
}

void SkinImageControl::SetMouseHandler(const void* owner, MouseHandler handler) {
  handlerOwner_ = owner;
  handler_ = std::move(handler);
}

void SkinImageControl::ClearMouseHandler(const void* owner) {
  if (handlerOwner_ == owner) {
    handlerOwner_ = nullptr;
    handler_ = nullptr;
  }
}

void SkinImageControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawImage(0, 0, picture_);
}

void SkinImageControl::mousePressEvent(QMouseEvent* event) {
  Report(event);
}

void SkinImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
  Report(event);
}

void SkinImageControl::mouseMoveEvent(QMouseEvent* event) {
  Report(event);
}

void SkinImageControl::mouseReleaseEvent(QMouseEvent* event) {
  Report(event);
}

void SkinImageControl::Report(QMouseEvent* event) {
  event->accept();
  if (!handler_) {
    return;
  }
  // Copied first: the handler may replace or clear itself while it runs.
  const MouseHandler handler = handler_;
  const QPointF p = event->position();
  handler(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

}  // namespace vermio
