// One skin described once: its surface size, its static artwork and its
// elements. The four look images, the mask and the description file are all
// rendered from this one value, so they cannot disagree.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vermio::skingen {

enum class Look { Normal, Over, Down, Disable };

// How an element is drawn in each look. Every kind paints only inside the
// element's rectangle, because the program copies exactly that rectangle from
// the look image.
enum class Kind {
  Hidden,         // a placeholder the program reads and hides; never drawn
  Transparent,    // a caption area over the artwork; identical in every look
  NavTab,         // page tab in the title bar
  ProfileTab,     // number part of a profile chip (left corners rounded)
  ProfileName,    // name part of a profile chip (right corners rounded)
  Button,         // push button with its label
  RecordButton,   // push button with a record dot before its label
  PrimaryButton,  // the confirming push button of a window
  MinimiseButton,
  CloseButton,
  Check,        // box and label
  Radio,        // circle and label
  Segment,      // part of a segmented control
  Tile,         // choice tile with a side bar
  PlainTile,    // choice tile whose mark is a lamp element of its own
  Slider,       // horizontal groove; the fill comes from the Down look
  Spin,         // value box with arrows in its right 15 pixels
  Field,        // inset area that a standard control covers
  ValueBox,     // inset area showing a value caption
  Dropdown,     // inset box with a chevron, caption set by the program
  Swatch,       // white inside, recoloured by the program
  PaletteCell,  // fixed colour
  Indicator,    // small round lamp
  Callout,      // mouse-button label: number badge in its left 30 pixels
  ShiftLabel,   // second-layer label under a callout
};

struct Element {
  QString name;
  QRect rect;
  Kind kind = Kind::Button;
  QString label;  // drawn into the images; empty for captions set at run time
  QColor colour;  // palette cells
};

struct SkinDescription {
  QString file;  // description file name, e.g. "skin_config.ini"
  QString stem;  // prefix of the image file names
  QSize size;
  bool jpeg = false;        // page images: JPEG, everything else: BMP
  bool ownsWindow = false;  // gets a mask with rounded corners
  // Static artwork under the elements: panels, titles, texts, drawings.
  std::function<void(QPainter&)> background;
  std::vector<Element> elements;
  // The keyboard's order, written as [TABORDER] when not empty: for skins
  // whose cards stand side by side, where left to right, top to bottom
  // would hop between them.
  QStringList tabOrder;

  void Add(const QString& name, const QRect& rect, Kind kind, const QString& label = {}) {
    elements.push_back(Element{name, rect, kind, label, {}});
  }
  // The keyboard goes through the elements in the order they were added.
  void KeyboardOrderAsAdded() {
    tabOrder.clear();
    for (const Element& e : elements) {
      tabOrder << e.name;
    }
  }
  // Moves names, in their order, to just before `before` in the keyboard's
  // order.
  void MoveInKeyboardOrder(const QStringList& names, const QString& before) {
    for (const QString& name : names) {
      tabOrder.removeAll(name);
    }
    const qsizetype at = tabOrder.indexOf(before);
    for (qsizetype i = 0; i < names.size(); ++i) {
      tabOrder.insert(at < 0 ? tabOrder.size() : at + i, names[i]);
    }
  }
};

// The complete default set, in the order the files are written.
std::vector<SkinDescription> DefaultSkins();

}  // namespace vermio::skingen
