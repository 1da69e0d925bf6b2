#include "skin/skin_image_control.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace vermio {

SkinImageControl::SkinImageControl(QWidget* parent) : QWidget(parent) {
  // Hover looks need moves without a pressed button.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::TabFocus);
  ratio_ = devicePixelRatioF();
}

void SkinImageControl::FitToPicture() {
  resize(Picture().deviceIndependentSize().toSize());
  update();
}

void SkinImageControl::SetPicture(const QImage& picture) {
  shown_ = nullptr;
  picture_ = picture;
  FitToPicture();
}

void SkinImageControl::ShowPicture(const QImage* picture) {
  shown_ = picture;
  picture_ = QImage();
  FitToPicture();
}

void SkinImageControl::ReleasePicture(const QImage* picture) {
  if (shown_ == picture && picture != nullptr) {
    picture_ = picture->copy();
    shown_ = nullptr;
  }
}

void SkinImageControl::ShowNothing() {
  shown_ = nullptr;
  picture_ = QImage();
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

void SkinImageControl::SetContent(SkinImageContent* content) {
  content_ = content;
  update();
}

void SkinImageControl::ClearContent(const SkinImageContent* content) {
  if (content_ == content) {
    content_ = nullptr;
    update();
  }
}

void SkinImageControl::keyPressEvent(QKeyEvent* event) {
  if (content_ != nullptr && content_->ContentKeyPressed(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SkinImageControl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (content_ != nullptr) {
    content_->ContentFocusChanged(true, event->reason());
  }
}

void SkinImageControl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (content_ != nullptr) {
    content_->ContentFocusChanged(false, event->reason());
  }
}

bool SkinImageControl::focusNextPrevChild(bool next) {
  if (content_ != nullptr && content_->ContentFocusNextPrev(next)) {
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void SkinImageControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QRegion clip = event->region();
  // The window's mask in this control's coordinates: on a window with a
  // transparent background whatever lies outside stays see-through.
  if (const QRegion mask = window()->mask(); !mask.isEmpty()) {
    clip &= mask.translated(-mapTo(window(), QPoint(0, 0)));
  }
  painter.setClipRegion(clip);
  // A picture drawn for a larger scale than the screen's is made smaller
  // with blending; a plain one on a larger screen is enlarged pixel by pixel.
  const QImage& picture = Picture();
  if (picture.devicePixelRatio() > devicePixelRatioF()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
  }
  painter.drawImage(QPointF(0, 0), picture);
  if (content_ != nullptr) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    content_->PaintOverPicture(painter);
  }
}

bool SkinImageControl::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Before Qt 6.6 a widget hears of a new screen, not of a new ratio on the
  // same screen; and a window shown for the first time may land on another
  // screen than the one it was made for.
  bool ratioEvent = event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  ratioEvent = ratioEvent || event->type() == QEvent::DevicePixelRatioChange;
#endif
  if (ratioEvent) {
    const double ratio = devicePixelRatioF();
    if (ratio != ratio_) {
      ratio_ = ratio;
      emit PixelRatioChanged(ratio);
    }
  }
  return handled;
}

void SkinImageControl::changeEvent(QEvent* event) {
  // The picture looks the same enabled or not: the window disables its
  // controls around every write, and repainting them all twice for it would
  // cost more than the write's waits.
  if (event->type() == QEvent::EnabledChange) {
    return;
  }
  QWidget::changeEvent(event);
}

void SkinImageControl::mousePressEvent(QMouseEvent* event) {
  Report(event, SkinPointerKind::Press);
}

void SkinImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
  Report(event, SkinPointerKind::Press);
}

void SkinImageControl::mouseMoveEvent(QMouseEvent* event) {
  Report(event, SkinPointerKind::Move);
}

void SkinImageControl::mouseReleaseEvent(QMouseEvent* event) {
  Report(event, SkinPointerKind::Release);
}

void SkinImageControl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Deliver({0, 0, SkinPointerKind::Leave, false});
}

void SkinImageControl::Report(QMouseEvent* event, SkinPointerKind kind) {
  event->accept();
  const QPointF p = event->position();
  Deliver({static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())), kind,
           (event->buttons() & Qt::LeftButton) != 0});
}

void SkinImageControl::Deliver(const SkinPointerEvent& event) {
  if (!handler_) {
    return;
  }
  // Copied first: the handler may replace or clear itself while it runs.
  const MouseHandler handler = handler_;
  handler(event);
}

}  // namespace vermio
