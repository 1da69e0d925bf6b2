// Popup menus that drop down from a skin element like a combo box: the menu
// opens right under the element, as wide as the element, with items of one
// fixed height, drawn in the program's dark look.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace vermio {

class SkinSurface;
struct SkinElement;

// The numbers every prepared menu reports for its items. PopupAtButton sets
// them from the element a menu opens at; they keep the last element's values
// until the next opening.
struct MenuMetrics {
  int MenuAnchorWidth = 0;  // width of the anchoring element minus 1
  int MenuItemWidth = 0;    // MenuAnchorWidth - 18: width of every item
  int MenuItemHeight = 19;  // height of every item that is not a separator
};

// The one set of menu numbers of the process (all menus run on the
// user-interface thread).
MenuMetrics& SharedMenuMetrics();

// The numbers for an element of the given width.
MenuMetrics MenuMetricsForElement(int elementWidth);

using MenuItemHandler = std::function<void(QAction& item)>;

// Walks the whole item tree under the menu: the menu and every sub-menu get
// the item measuring and drawing above; every leaf item (not a separator, not
// one that opens a sub-menu) calls the handler when chosen. The handler runs
// from the event loop once the menu has closed, and only while `receiver`
// lives. Preparing a menu again replaces the handler instead of adding a
// second one. Returns whether the menu has at least one item; a menu without
// items is left with its ordinary look.
bool PrepareOwnerDrawMenu(QMenu& menu, MenuItemHandler handler, QObject* receiver);

// Where a menu dropping from an element opens, in the element's surface
// coordinates: one pixel right of its left edge, touching its bottom edge.
QPoint MenuAnchorPoint(const QRect& element);

// Makes the menu's first entry that can be chosen the active one.
void ChooseFirstEntry(QMenu& menu);

// Opens the menu under the element, whose rectangle is in the coordinates of
// `surface` (the skin's image control), after setting the shared numbers from
// the element's width. Returns when the menu has closed. Nothing happens
// without a surface. Opened for a press of the keyboard, the menu starts on
// its first entry; the arrows, Return and Escape work in it as in any menu.
void PopupAtRect(QMenu& menu, QWidget* surface, const QRect& element);

// Opens the menu under an element of the skin, in the skin's image control.
// Nothing happens when the skin has no image control or, by name, when no
// element has that name.
void PopupAtButton(QMenu& menu, const SkinSurface& skin, const SkinElement& element);
void PopupAtButton(QMenu& menu, const SkinSurface& skin, const QString& elementName);

}  // namespace vermio
