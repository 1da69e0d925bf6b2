// The widget a skin surface is shown in: it paints the last presented picture
// at its own position, takes the picture's size, and reports mouse press, move,
// release (double clicks count as presses) and the pointer leaving it, in
// picture coordinates, to one handler. It knows nothing about skins: the
// keys it receives while it has the keyboard focus, its focus changes and
// what it paints over the picture (the focus ring) go to its content, the
// surface shown in it. The keyboard reaches it with Tab, never with a click,
// so that a click on the picture leaves the focus where it was.
//
// When its window is cut to a mask, painting stays inside the mask, so a
// window with a transparent background shows nothing outside it.
//
// A picture drawn for a display's scale (its device pixel ratio above 1) is
// shown at its size in skin pixels: where the screen's ratio is the picture's,
// each of its pixels is one of the screen's. The control says when its
// screen's ratio changes, so that its owner can draw for the new one.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPainter;

namespace vermio {

enum class SkinPointerKind { Press, Move, Release, Leave };

// One pointer event as the window system delivered it. primaryDown is the
// primary button's state that came with the event (the window system has
// already applied swapped buttons). A leave carries no position.
struct SkinPointerEvent {
  int x = 0;
  int y = 0;
  SkinPointerKind kind = SkinPointerKind::Move;
  bool primaryDown = false;
};

// What the control shows, as the keyboard and the painting reach it.
class SkinImageContent {
 public:
  // A key pressed while the control has the focus; true when it was used.
  virtual bool ContentKeyPressed(QKeyEvent& event) = 0;
  virtual void ContentFocusChanged(bool focused, Qt::FocusReason reason) = 0;
  // Tab (next) or Shift+Tab: moves the focus on; true when it did.
  virtual bool ContentFocusNextPrev(bool next) = 0;
  // Paints over the picture, in picture coordinates.
  virtual void PaintOverPicture(QPainter& painter) = 0;

 protected:
  ~SkinImageContent() = default;
};

class SkinImageControl : public QWidget {
  Q_OBJECT

 public:
  using MouseHandler = std::function<void(const SkinPointerEvent& event)>;

  explicit SkinImageControl(QWidget* parent = nullptr);

  // Shows a copy of the picture and resizes the control to its size in skin
  // pixels.
  void SetPicture(const QImage& picture);
  // Shows the owner's picture itself, without a copy, and resizes the control
  // to it: the owner keeps it alive until ReleasePicture and calls this again
  // to show what it changed since.
  void ShowPicture(const QImage* picture);
  // The control keeps a copy of what it shows from picture and stops reading
  // it; nothing when it shows another picture by now.
  void ReleasePicture(const QImage* picture);
  // Shows no picture and keeps its size: for a control that something else
  // covers.
  void ShowNothing();
  const QImage& Picture() const { return shown_ != nullptr ? *shown_ : picture_; }

  // Installs the handler of every pointer event on behalf of owner, replacing
  // any other. ClearMouseHandler removes it only while owner still holds it,
  // so a surface destroyed after its successor was installed on the same
  // control does not cut the successor off.
  void SetMouseHandler(const void* owner, MouseHandler handler);
  void ClearMouseHandler(const void* owner);
  bool HasMouseHandler() const { return static_cast<bool>(handler_); }

  // The content the keys, focus changes and painting go to, replacing any
  // other; ClearContent removes it only while it is still the one set.
  void SetContent(SkinImageContent* content);
  void ClearContent(const SkinImageContent* content);
  SkinImageContent* Content() const { return content_; }

 signals:
  // The device pixel ratio the control is shown at changed (it moved to
  // another screen, or was shown on another than it was made for).
  void PixelRatioChanged(double ratio);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void Report(QMouseEvent* event, SkinPointerKind kind);
  void Deliver(const SkinPointerEvent& event);
  void FitToPicture();

  QImage picture_;
  const QImage* shown_ = nullptr;
  const void* handlerOwner_ = nullptr;
  MouseHandler handler_;
  SkinImageContent* content_ = nullptr;
  // The ratio last told (or found at construction).
  double ratio_ = 1;
};

}  // namespace vermio
