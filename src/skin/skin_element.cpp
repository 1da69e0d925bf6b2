/*
 * Starts each part and the caption area on the element's full rectangle, until narrowed later.
 */
#include "skin/skin_element.h"

#include <utility>

namespace vermio {

SkinElement::SkinElement(QString name, const SkinRect& rect)
    : Name(std::move(name)), TextRect(rect) {
  Main.Rect = rect;
  SpinText.Rect = rect;
  SpinUp.Rect = rect;
  SpinDown.Rect = rect;
  Thumb.Rect = rect;
  Track.Rect = rect;
}

}  // namespace vermio
