// The keyboard's order in a window drawn from skins: where Tab and Shift+Tab
// go among the elements of the window's surfaces and the standard controls
// laid over them.
//
// Each surface orders its own elements: those its skin's [TABORDER] lists
// come first, in that order, then the others left to right, top to bottom.
// A standard control (an edit, a list) and a surface lying inside another
// surface (a page inside the frame) take the place of the element they lie
// over in that order: the smallest element whose area holds their centre,
// shown or not, or their own rectangle when there is none. Surfaces and
// controls outside every surface follow in reading order. Surfaces that
// cannot be seen (a page behind another) and hidden or disabled controls
// are passed over.
#pragma once

#include <QRect>
#include <string>
#include <vector>

class QWidget;

namespace vermio {

class SkinSurface;
struct SkinElement;

// Left to right, top to bottom: the indexes of rects in reading order. Two
// rectangles stand in one row when the top of the later one lies above the
// middle of the row's first one; rows go by their top, and within a row by
// the left edge (then by the top, then by the index).
std::vector<std::size_t> ReadingOrder(const std::vector<QRect>& rects);

// One thing to order within a surface: a rectangle in the surface's pixels
// and the element it stands for or lies over (empty: none).
struct OrderItem {
  QRect rect;
  std::string anchor;
};

// The indexes of items in a surface's order: those whose anchor the skin's
// order lists, by their place in it, then the others in reading order.
std::vector<std::size_t> SurfaceOrder(const std::vector<std::string>& tabOrder,
                                      const std::vector<OrderItem>& items);

// A place the keyboard stops at: an element of a surface, or a control.
struct SkinFocusStop {
  SkinSurface* surface = nullptr;
  SkinElement* element = nullptr;
  QWidget* widget = nullptr;

  friend bool operator==(const SkinFocusStop&, const SkinFocusStop&) = default;
};

// The window's stops in the keyboard's order.
std::vector<SkinFocusStop> WindowFocusStops(QWidget& window);

// Tab (next) or Shift+Tab from the widget that has the focus in window to
// the next stop, round the end to the start. False when the window has no
// stop. Windows drawn from skins call it from focusNextPrevChild.
bool MoveSkinFocus(QWidget& window, bool next);

}  // namespace vermio
