// One named element of a skin surface and the small value types it is made of.
//
// Elements are plain data: the surface (SkinSurface) owns them, changes them through
// its operations and its pointer handling, and draws them. Callers read the
// fields directly (for instance a slider's SliderPos after a click) and change
// them only through SkinSurface.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

#include "skin/skin_colour.h"

namespace vermio {

// Left, top, right, bottom in surface pixels; right and bottom are exclusive
// for drawing and inclusive for hit-testing.
struct SkinRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // True when nothing would be drawn: width or height ≤ 0.
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  // Horizontal and vertical centre, halves rounded toward zero.
  QPoint Centre() const { return QPoint(Left + Width() / 2, Top + Height() / 2); }
  // All four edges count as inside.
  bool Hit(int x, int y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
  QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }

  friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// One hit-testable area of an element and its pointer flags.
struct SkinElementPart {
  SkinRect Rect;
  bool Pressed = false;  // the primary button went down inside and the pointer is inside
  bool Hover = false;    // the pointer is inside
  bool Armed = false;    // a press started inside and the button is still down
  bool Clicked = false;  // released inside while armed; consumed by the click dispatch
};

// Font style bits of SkinTextStyle::Style.
constexpr int kSkinStyleBold = 1;
constexpr int kSkinStyleItalic = 2;
constexpr int kSkinStyleUnderline = 4;
constexpr int kSkinStyleStrikeOut = 8;

// Caption look in one state.
struct SkinTextStyle {
  std::int32_t Size = 10;  // points
  std::int32_t Style = 0;  // kSkinStyle* bits
  SkinColour Color = 0;
};

// Caption alignment values of SkinElement::Align.
constexpr int kSkinAlignLeft = -1;  // any negative value: left, 4 px inset
constexpr int kSkinAlignCentre = 0;
constexpr int kSkinAlignRight = 1;  // any positive value: right, 4 px inset

enum class SkinElementKind : int {
  Push = 0,
  Check = 1,
  Swatch = 2,
  Spin = 3,
  Slider = 4,
};

// What an element is to assistive technology and to the keyboard. Automatic
// follows the element's kind: a push element is a button, a check element a
// check box (a radio button in a group), a spin a spin box, a slider a slider,
// a swatch a button (a radio button in a group). Hidden elements are neither
// shown to assistive technology nor reached with the keyboard: the second
// area of a linked pair, or a place a standard control covers.
enum class SkinRole : int {
  Automatic = 0,
  Hidden,
  Button,
  PageTab,
  CheckBox,
  RadioButton,
  Slider,
  SpinBox,
  StaticText,
};

// How the program speaks of an element. The spoken name is the label, the
// caption (its own, or that of the element captionFrom names) or both as
// "label: caption"; without either, the element's name from the skin.
struct SkinAccess {
  SkinRole Role = SkinRole::Automatic;
  QString Label;        // what the element is ("Button 3", "OK")
  QString CaptionFrom;  // an element whose caption tells this one's value
  QString Description;  // the element's hint: what it does, how to use it
  bool Popup = false;   // pressing it opens a menu (the Menu key does too)
};

// One row of a table of SkinAccess, as the pages and dialogs write them.
struct SkinAccessWords {
  const char* name;  // the element
  SkinRole role;
  const char* label;
  const char* description = "";
  bool popup = false;
  const char* captionFrom = "";
};

// Thumb images of sliders, indexes into SkinSurface's arrow images.
constexpr int kArrowUp = 0;
constexpr int kArrowDown = 1;
constexpr int kArrowLeft = 2;
constexpr int kArrowRight = 3;

// One element, with the defaults it gets when created from its element line.
// Not copyable: CapturedPart points into the element itself.
struct SkinElement {
  SkinElement(QString name, const SkinRect& rect);
  SkinElement(const SkinElement&) = delete;
  SkinElement& operator=(const SkinElement&) = delete;

  QString Caption;
  SkinElementKind Kind = SkinElementKind::Push;
  bool Enabled = true;  // disabled elements show the Disable look and start nothing
  bool Visible = true;  // invisible elements are neither drawn nor hit
  bool Checked = false;
  SkinElementPart* CapturedPart = nullptr;  // sub-part holding the pointer: one of the parts below
  std::int32_t Group = -1;                  // radio group within the skin; -1: independent
  QString Name;
  SkinColour BackColor = 0xFFFFFF;  // Normal image pixel at the element centre
  SkinColour ContrastColor = 0;     // BackColor with its 24 colour bits inverted
  std::int32_t Align = kSkinAlignCentre;
  bool WordWrap = false;
  SkinTextStyle NormalStyle;
  SkinTextStyle OverStyle;
  SkinTextStyle DownStyle;
  SkinElementPart Main;
  SkinColour FillColor = 0;  // swatch colour

  std::int32_t SpinMin = -1;
  std::int32_t SpinMax = -1;
  std::int32_t SpinValue = -1;
  bool ShowNumber = true;  // spin caption is the decimal value
  SkinElementPart SpinText;
  SkinElementPart SpinUp;
  SkinElementPart SpinDown;

  std::int32_t SliderMin = -1;
  std::int32_t SliderMax = -1;
  std::int32_t SliderPos = -1;
  bool Reversed = false;   // maximum at the start of the track
  bool Vertical = false;   // track taller than wide
  bool ThumbImage = true;  // thumb drawn with an arrow image
  int ArrowIndex = kArrowUp;
  QPoint ThumbPos;  // thumb top-left, or the fill end without thumb image
  SkinElementPart Thumb;
  SkinElementPart Track;

  SkinRect LinkRect;  // area of another element that mirrors this element's look
  QString LinkName;   // name of that element
  SkinRect TextRect;  // where the caption is laid out

  SkinAccess Access;  // set by the program; never read from the skin

  // Whether the slider's thumb is held by the pointer (its value then does not
  // move the thumb).
  bool ThumbDragged() const { return CapturedPart == &Thumb && Thumb.Armed; }
};

}  // namespace vermio
