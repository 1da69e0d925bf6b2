// Click handlers as tables: each entry names a skin element and the action a
// click on it runs. A family of numbered elements ("Mode1".."Mode6") shares
// one action, which receives the element's position in its family, so the
// position found selects what the action works on.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "skin/skin_element.h"
#include "skin/skin_surface.h"

namespace vermio {

// What an action learns about the click.
struct ElementClick {
  SkinSurface& skin;
  SkinElement& element;
  // The element's position in its family; 0 for a single element.
  int index = 0;

  const QString& Name() const { return element.Name; }
  bool Checked() const { return skin.IsChecked(element.Name); }
  // The value the user set: a spin's value, else the slider's position.
  int Value() const {
    return element.Kind == SkinElementKind::Spin ? element.SpinValue : element.SliderPos;
  }
};

template <typename Owner>
class ClickTable {
 public:
  using Action = void (*)(Owner& owner, const ElementClick& click);

  ClickTable& On(const QString& name, Action action) {
    entries_.push_back({name, action, 0});
    return *this;
  }
  ClickTable& On(std::initializer_list<const char*> names, Action action) {
    for (const char* name : names) {
      On(QString::fromLatin1(name), action);
    }
    return *this;
  }
  // Each name runs action with its position in names.
  ClickTable& OnEach(const QStringList& names, Action action) {
    for (int i = 0; i < names.size(); ++i) {
      entries_.push_back({names[i], action, i});
    }
    return *this;
  }

  // Runs the action of the clicked element; false when the table has none.
  bool Dispatch(Owner& owner, SkinSurface& skin, SkinElement& element) const {
    for (const Entry& entry : entries_) {
      if (entry.name == element.Name) {
        entry.action(owner, ElementClick{skin, element, entry.index});
        return true;
      }
    }
    return false;
  }

 private:
  struct Entry {
    QString name;
    Action action;
    int index;
  };
  std::vector<Entry> entries_;
};

// prefix + first .. prefix + last, each followed by suffix.
inline QStringList NumberedNames(const QString& prefix, int first, int last,
                                 const QString& suffix = {}) {
  QStringList names;
  for (int i = first; i <= last; ++i) {
    names << prefix + QString::number(i) + suffix;
  }
  return names;
}

}  // namespace vermio
