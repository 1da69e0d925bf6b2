// The widget a skin surface is shown in: it paints the last presented picture
// at its own position, takes the picture's size, and reports mouse press, move
// and release (double clicks count as presses) in picture coordinates to one
// handler. It knows nothing about skins.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace vermio {

class SkinImageControl : public QWidget {
  Q_OBJECT

 public:
  using MouseHandler = std::function<void(int x, int y)>;

  explicit SkinImageControl(QWidget* parent = nullptr);

  // Shows a copy of the picture and resizes the control to it.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

  // Installs the handler of every mouse press, move and release on behalf of
  // owner, replacing any other. ClearMouseHandler removes it only while owner
  // still holds it, so a surface destroyed after its successor was installed
  // on the same control does not cut the successor off.
  void SetMouseHandler(const void* owner, MouseHandler handler);
  void ClearMouseHandler(const void* owner);
  bool HasMouseHandler() const { return static_cast<bool>(handler_); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Report(QMouseEvent* event);

  QImage picture_;
  const void* handlerOwner_ = nullptr;
  MouseHandler handler_;
};

}  // namespace vermio
