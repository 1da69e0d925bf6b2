// Draws one element in one look. Drawing is clipped to the element's
// rectangle: the program copies exactly that rectangle from a look image.
#pragma once

#include <QPainter>

#include "skin_description.h"

namespace vermio::skingen {

void PaintElement(QPainter& p, const Element& element, Look look);

// Thumb geometry shared with the arrow images: a horizontal slider's element
// is exactly as tall as the thumb.
constexpr int kThumbLength = 22;  // along the short axis of the slider
constexpr int kThumbWidth = 14;   // along the track

}  // namespace vermio::skingen
