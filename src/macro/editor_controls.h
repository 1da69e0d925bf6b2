// Controls the macro editors lay over skin elements: the edits of names and
// numbers, the macro lists, placed in the element's rectangle and colours.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vermio {

class CentredEdit;
class SkinSurface;

// A hidden edit of that object name; maxLength 0 leaves the length open.
CentredEdit* MakeFieldEdit(QWidget* parent, const QString& name, int maxLength);

// Lets only digits and control characters be typed into the edit.
void AcceptDigitsOnly(CentredEdit& edit);

// Keeps the edit's number within low..high: a number outside is replaced by
// the nearest limit. Returns the number kept (low for a text that is not a
// number), nothing for an empty edit.
std::optional<int> KeepWithin(CentredEdit& edit, int low, int high);

// The edit's text as a decimal number, or fallback when it is not one.
int NumberIn(const CentredEdit& edit, int fallback);

// Lays the control over the skin's element in the element's colours (an edit
// in the element's font, one text line high, centred on the element) and
// shows it; the element itself is disabled. Without the element or the skin's
// image the control is hidden.
void PlaceOverElement(SkinSurface& skin, const QString& element, QWidget& control);

}  // namespace vermio
