// Skinned surfaces as assistive technology sees them, through Qt's
// accessibility interfaces (on Linux, AT-SPI).
//
// A surface's image control is a panel named after the surface
// (SkinSurface::SetSpokenName). Its children are the words its pictures show
// (SetSpokenTexts), as static texts, then its elements in the surface's
// order (SkinSurface::ElementsInOrder), each with its role, spoken name,
// hint, states (focused, checked, disabled), actions (press; increase and
// decrease for sliders and spins; set focus) and its place on the screen. A
// surface that cannot be seen (a page behind another) has no children and
// is invisible. Changes of an element's name, value or checked and enabled
// states, and the keyboard focus moving between elements, are announced.
//
// Actions run from the event loop, after the request that asked for them
// has been answered: a press may open a modal dialog or a menu.
#pragma once

#include <QAccessible>
#include <map>
#include <vector>

class QAccessibleInterface;

namespace vermio {

class SkinSurface;
struct SkinElement;

// Makes skinned image controls known to Qt's accessibility; once per
// program, before the first window is shown. Calling it again does nothing.
void InstallSkinAccessibility();

// The accessible objects of one surface, owned by it: created when
// assistive technology first asks for them, gone with the surface.
class SkinAccessibleBook {
 public:
  explicit SkinAccessibleBook(SkinSurface& surface);
  ~SkinAccessibleBook();
  SkinAccessibleBook(const SkinAccessibleBook&) = delete;
  SkinAccessibleBook& operator=(const SkinAccessibleBook&) = delete;

  // The image control's children now.
  std::vector<QAccessibleInterface*> Children();
  // The element's accessible object (made on first use).
  QAccessibleInterface* ElementInterface(SkinElement& element);

  // What the surface tells as it changes.
  void ElementChanged(const SkinElement& element);
  void FocusChanged();
  void ShownChanged();
  void TextsChanged();

 private:
  // What was last told of an element.
  struct Told {
    QAccessible::Id id = 0;
    QString name;
    bool checked = false;
    bool enabled = true;
    int value = 0;
  };
  void Tell(const SkinElement& element, Told& told);
  QAccessibleInterface* TextInterface(int index);

  SkinSurface& surface_;
  std::map<const SkinElement*, Told> elements_;
  std::vector<QAccessible::Id> texts_;
  bool shown_ = false;
};

}  // namespace vermio
