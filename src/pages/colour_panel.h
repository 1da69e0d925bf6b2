// The lighting page's colour picker: a two-dimensional field of hue and
// saturation (ColourPanel) beside a vertical bar of brightness
// (ColourTrackBar). Linked, the two share one HSV colour: dragging on the
// field changes hue and saturation and the bar redraws its gradient; dragging
// on the bar changes the value and the field redraws at the new brightness.
//
// Field layout: hue runs left to right (0 degrees at the left edge, just under
// 360 at the right), saturation top to bottom (full at the top, none at the
// bottom). Bar layout: value runs top to bottom (full at the top, black at the
// bottom).
//
// Colours come in and go out as 0x00BBGGRR values. The field and the bar
// gradient are drawn into cached images, rebuilt only when their size or the
// colour axis they depend on changes; a pointer move only moves a marker.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>

#include "model/colours.h"

namespace vermio {

// Hue in hundredths of a degree: fine enough that every 8-bit RGB colour
// converts to HSV and back unchanged.
constexpr int kHueSteps = 36000;
constexpr int kHueMax = kHueSteps - 1;
constexpr int kChannelMax = 255;

struct HsvColour {
  int hue = 0;         // 0..kHueMax
  int saturation = 0;  // 0..255
  int value = 0;       // 0..255
  bool operator==(const HsvColour&) const = default;
};

// The HSV form of colour. Greys have no hue and black has no saturation
// either; those components are taken from previous, so that brightening a
// colour set to black or grey returns to the hue the picker showed before.
HsvColour HsvFromColour(ColourValue colour, HsvColour previous = {});

// The 0x00BBGGRR colour of hsv; components out of range are clamped.
ColourValue ColourFromHsv(HsvColour hsv);

class ColourTrackBar : public QWidget {
  Q_OBJECT

 public:
  explicit ColourTrackBar(QWidget* parent = nullptr);

  // The widget's background around the gradient.
  void SetBarColour(const QColor& colour);
  void SetArrowColour(const QColor& colour);

  // Sets the colour whose value axis the bar shows; emits nothing.
  void SetHsv(HsvColour hsv);
  HsvColour Hsv() const { return hsv_; }
  ColourValue Colour() const { return ColourFromHsv(hsv_); }

  // The gradient's area; value 255 on its top row, 0 on its bottom row.
  QRect GradientRect() const;
  // The row the arrow points at.
  int MarkerY() const;
  // How often the gradient image has been drawn.
  int GradientBuilds() const { return gradientBuilds_; }

  QSize sizeHint() const override;

 signals:
  // A press or drag with the left button moved the value. ValueChanged comes
  // first, so a linked panel holds the new colour when MouseColor arrives.
  void ValueChanged(int value);
  void MouseColor(std::uint32_t colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class ColourPanel;
  // Hue and saturation from the linked panel; emits nothing.
  void SetHueSaturation(int hue, int saturation);
  void PickAt(int y);
  void BuildGradient(const QRect& area);
  QRect MarkerRect() const;

  HsvColour hsv_{0, 0, kChannelMax};
  QColor barColour_;
  QColor arrowColour_;
  QImage gradient_;
  int gradientHue_ = -1;
  int gradientSaturation_ = -1;
  int gradientBuilds_ = 0;
  bool dragging_ = false;
};

class ColourPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ColourPanel(QWidget* parent = nullptr);

  // The margin around the field.
  void SetBackgroundColour(const QColor& colour);

  // Links the bar (nullptr unlinks). The bar takes the panel's colour, and
  // from then on each follows the other's user moves. Each widget keeps
  // emitting its own MouseColor; both carry the shared colour.
  void SetTrackBar(ColourTrackBar* bar);

  // Sets the full colour and moves both markers; emits nothing.
  void SetColour(std::uint32_t colour);
  std::uint32_t Colour() const { return ColourFromHsv(hsv_); }
  HsvColour Hsv() const { return hsv_; }

  // The field's area inside the widget: hue 0 on its left column, saturation
  // 255 on its top row.
  QRect FieldRect() const;
  // The centre of the marker, in widget coordinates.
  QPoint Marker() const;
  // How often the field image has been drawn.
  int FieldBuilds() const { return fieldBuilds_; }

  QSize sizeHint() const override;

 signals:
  void MouseColor(std::uint32_t colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetValue(int value);
  void PickAt(QPoint position);
  void BuildField(const QRect& area);
  QRect MarkerRect() const;

  HsvColour hsv_{0, 0, kChannelMax};
  QColor background_;
  QPointer<ColourTrackBar> bar_;
  QMetaObject::Connection barConnection_;
  QImage field_;
  int fieldValue_ = -1;
  int fieldBuilds_ = 0;
  bool dragging_ = false;
};

}  // namespace vermio
