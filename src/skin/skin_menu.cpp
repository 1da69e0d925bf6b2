#include "skin/skin_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "skin/skin_colour.h"
#include "skin/skin_element.h"
#include "skin/skin_image_control.h"
#include "skin/skin_surface.h"

namespace vermio {
namespace {

constexpr int kItemWidthShortfall = 18;  // menu frame and margins around the items
constexpr int kDefaultItemHeight = 19;

// The frame and margins add up to kItemWidthShortfall across the menu, so a
// menu of MenuItemWidth-wide items is MenuAnchorWidth wide.
constexpr int kPanelWidth = 1;
// Both sides together have to use up the shortfall: 18 / 2 - 1 gives 8, and two sides of 8 + 1
// make 18 again. An odd shortfall would lose a pixel in the division.
constexpr int kHorizontalMargin = kItemWidthShortfall / 2 - kPanelWidth;
constexpr int kVerticalMargin = 1;

constexpr SkinColour kCharcoal = 0x2B2B2B;
constexpr SkinColour kFrame = 0x505050;
constexpr SkinColour kSeparator = 0x4A4A4A;
constexpr SkinColour kText = 0xF0F0F0;
constexpr SkinColour kDisabledText = 0x7A7A7A;
constexpr SkinColour kAccent = 0xCCA81C;

constexpr int kTextIndent = 6;
constexpr int kCheckIndent = 18;
constexpr int kArrowWidth = 12;

// These object names are how a later call finds the style among a menu's children and the handler
// object among an action's, so no separate record of prepared menus is kept.
const char* const kStyleName = "vermio-owner-draw-menu-style";
const char* const kBinderName = "vermio-menu-item-handler";

// Measures every item with the shared menu numbers and draws items and panel
// in the dark look: charcoal background, accent behind the highlighted item.
class OwnerDrawMenuStyle : public QProxyStyle {
 public:
  // With Fusion as the base, whatever the overrides below pass on looks the same whatever style
  // the desktop uses.
  OwnerDrawMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QString::fromLatin1(kStyleName));
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    // The base style is asked first because parts of its answer survive: the width while no
    // positive shared width is set, and the height of separators.
    QSize proposed = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || item == nullptr) {
      return proposed;
    }
    const MenuMetrics& metrics = SharedMenuMetrics();
    // Before any element anchored a menu (or under one too narrow to leave a
    // positive width) the proposed width stands, so the items stay usable.
    if (metrics.MenuItemWidth > 0) {
      proposed.setWidth(metrics.MenuItemWidth);
    }
    // Separators take the shared width but keep the height Fusion proposes, so they stay thinner
    // or thicker independently of MenuItemHeight.
    if (item->menuItemType != QStyleOptionMenuItem::Separator) {
      proposed.setHeight(metrics.MenuItemHeight);
    }
    return proposed;
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      // Panel width and horizontal margin are the space MenuMetricsForElement subtracts from the
      // anchor width; changing them here alone would make the menu wider or narrower than its
      // element.
      case PM_MenuPanelWidth:
        return kPanelWidth;
      case PM_MenuHMargin:
        return kHorizontalMargin;
      case PM_MenuVMargin:
        return kVerticalMargin;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    switch (element) {
      case PE_PanelMenu:
        painter->fillRect(option->rect, ToQColor(kCharcoal));
        return;
      case PE_FrameMenu:
        painter->save();
        painter->setPen(ToQColor(kFrame));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline covers one column and one row more than the rectangle's size, so the
        // rectangle shrinks by one to keep the right and bottom edges inside the menu.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
      default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || item == nullptr) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // DrawItem changes pen and font and returns early for separators; saving and restoring around
    // the call covers both ways out.
    painter->save();
    DrawItem(*item, painter, widget);
    painter->restore();
  }

 private:
  void DrawItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const {
    const QRect area = item.rect;
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
      painter->fillRect(area, ToQColor(kCharcoal));
      const int middle = area.top() + area.height() / 2;
      painter->setPen(ToQColor(kSeparator));
      painter->drawLine(area.left() + 2, middle, area.right() - 2, middle);
      return;
    }
    const bool enabled = (item.state & State_Enabled) != 0;
    // A disabled item under the cursor can still be selected, so the accent also requires the
    // enabled state.
    const bool highlighted = enabled && (item.state & State_Selected) != 0;
    painter->fillRect(area, ToQColor(highlighted ? kAccent : kCharcoal));

    const QColor textColour = ToQColor(enabled ? kText : kDisabledText);
    const int indent = item.menuHasCheckableItems ? kCheckIndent : kTextIndent;
    if (item.checked) {
      QStyleOptionMenuItem check = item;
      // The mark gets 18 - 4 = 14 pixels starting 2 in, which leaves 2 free before the text at
      // kCheckIndent. The indent applies to unchecked items of the same menu too, so captions line
      // up.
      check.rect = QRect(area.left() + 2, area.top(), kCheckIndent - 4, area.height());
      check.palette.setColor(QPalette::Text, textColour);
      check.palette.setColor(QPalette::WindowText, textColour);
      QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &check, painter, widget);
    }

    const QRect textArea = area.adjusted(indent, 0, -kArrowWidth, 0);
    // Qt puts a shortcut behind a tab in the item text: "Open\tCtrl+O" is drawn as "Open" on the
    // left and "Ctrl+O" on the right. Without a tab the whole text is the caption.
    const qsizetype tab = item.text.indexOf(QLatin1Char('\t'));
    const QString caption = tab < 0 ? item.text : item.text.left(tab);
    painter->setPen(textColour);
    painter->setFont(item.font);
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    painter->drawText(textArea, flags | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, textArea.width(),
                                                        Qt::TextShowMnemonic));
    if (tab >= 0) {
      painter->drawText(textArea, flags | Qt::AlignRight, item.text.mid(tab + 1));
    }

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
      // The arrow is drawn from a copy of the option, since its rectangle and palette must change
      // while the item's own stay const. It lies inside the kArrowWidth strip that textArea leaves
      // free.
      QStyleOption arrow = item;
      arrow.rect =
          QRect(area.right() - kArrowWidth + 1, area.top(), kArrowWidth - 2, area.height());
      arrow.palette.setColor(QPalette::ButtonText, textColour);
      arrow.palette.setColor(QPalette::WindowText, textColour);
      arrow.palette.setColor(QPalette::Text, textColour);
      QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
  }
};

QStyle* OwnerDrawStyleOf(const QMenu& menu) {
  // Only direct children count: a sub-menu may itself be a child of this menu and own a style with
  // the same name, which a recursive search could return.
  return menu.findChild<QStyle*>(QString::fromLatin1(kStyleName), Qt::FindDirectChildrenOnly);
}

// Each menu owns its own style object: a sub-menu may outlive its parent menu.
void UseOwnerDrawStyle(QMenu& menu) {
  // Preparing a menu twice keeps the first style. QWidget::setStyle does not take ownership, so
  // the menu is made the parent that deletes it.
  if (OwnerDrawStyleOf(menu) == nullptr) {
    auto* style = new OwnerDrawMenuStyle();
    style->setParent(&menu);
    menu.setStyle(style);
  }
}

void DropOwnerDrawStyle(QMenu& menu) {
  if (QStyle* style = OwnerDrawStyleOf(menu); style != nullptr) {
    // The menu has to let go of the style before it is deleted, or it would be left pointing at a
    // dead object.
    menu.setStyle(nullptr);
    delete style;
  }
}

// The item's handler lives in a small object owned by the item, so preparing
// the same menu again replaces it by deleting the old one.
void BindHandler(QAction& action, const MenuItemHandler& handler, QObject* receiver) {
  // Deleting the old binder also cuts its connection, because the binder is the context object of
  // the connect below. On a first preparation nothing is found and deleting null does nothing.
  delete action.findChild<QObject*>(QString::fromLatin1(kBinderName), Qt::FindDirectChildrenOnly);
  auto* binder = new QObject(&action);
  binder->setObjectName(QString::fromLatin1(kBinderName));
  // Without a receiver the action itself stands in, so the queued call always has an object whose
  // thread and lifetime govern it.
  QPointer<QObject> context(receiver != nullptr ? receiver : &action);
  QPointer<QAction> item(&action);
  QObject::connect(&action, &QAction::triggered, binder, [handler, context, item] {
    if (context.isNull()) {
      return;
    }
    // Queued, as a chosen menu command arrives once the menu has closed.
    QMetaObject::invokeMethod(
        context.data(),
        [handler, item] {
          // The item is checked again here because it may be deleted between the click and the
          // queued call, for instance together with its menu.
          if (!item.isNull()) {
            handler(*item);
          }
        },
        Qt::QueuedConnection);
  });
}

void PrepareTree(QMenu& menu, const MenuItemHandler& handler, QObject* receiver) {
  UseOwnerDrawStyle(menu);
  for (QAction* action : menu.actions()) {
    // An action that opens a sub-menu gets no handler of its own; the walk goes into the sub-menu
    // and binds its leaves instead.
    if (QMenu* sub = action->menu(); sub != nullptr) {
      PrepareTree(*sub, handler, receiver);
    } else if (!action->isSeparator()) {
      BindHandler(*action, handler, receiver);
    }
  }
}

// Item sizes are cached by the menu; a style change makes it measure again.
void RemeasureTree(QMenu& menu) {
  QEvent changed(QEvent::StyleChange);
  // sendEvent delivers before it returns, so the event can live on the stack and the old sizes are
  // dropped before the menu opens.
  QCoreApplication::sendEvent(&menu, &changed);
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu(); sub != nullptr && sub != &menu) {
      RemeasureTree(*sub);
    }
  }
}

}  // namespace

void ChooseFirstEntry(QMenu& menu) {
  // As the Down key does: the first entry is chosen without its sub-menu
  // opening, which making it the active action would do.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(&menu, &down);
}

MenuMetrics& SharedMenuMetrics() {
  // Created on the first call with a MenuItemWidth of 0, which the style takes as "keep the
  // proposed width".
  static MenuMetrics metrics;
  return metrics;
}

// An element 200 wide gives an anchor width of 199 and an item width of 181. At 19 or less the
// item width is zero or negative, and the style ignores it.
MenuMetrics MenuMetricsForElement(int elementWidth) {
  MenuMetrics metrics;
  metrics.MenuAnchorWidth = elementWidth - 1;
  metrics.MenuItemWidth = metrics.MenuAnchorWidth - kItemWidthShortfall;
  metrics.MenuItemHeight = kDefaultItemHeight;
  return metrics;
}

bool PrepareOwnerDrawMenu(QMenu& menu, MenuItemHandler handler, QObject* receiver) {
  if (menu.actions().isEmpty()) {
    // A menu prepared earlier and emptied since must lose the installed style here to get its
    // ordinary look back.
    DropOwnerDrawStyle(menu);
    return false;
  }
  PrepareTree(menu, handler, receiver);
  return true;
}

// For an element at (10, 20) sized 100 by 30 the menu opens at (11, 50), while bottom() would say
// 49.
QPoint MenuAnchorPoint(const QRect& element) {
  // QRect::bottom() is the last row inside; the menu starts on the row below.
  return QPoint(element.left() + 1, element.top() + element.height());
}

void PopupAtRect(QMenu& menu, QWidget* surface, const QRect& element) {
  if (surface == nullptr) {
    return;
  }
  SharedMenuMetrics() = MenuMetricsForElement(element.width());
  RemeasureTree(menu);
  // A Wayland compositor places a pop-up relative to its parent window only;
  // the element's window is that parent.
  menu.winId();
  if (QWindow* popup = menu.windowHandle(); popup != nullptr) {
    popup->setTransientParent(surface->window()->windowHandle());
  }
  // Opened from the keyboard, the menu starts on its first entry, so that
  // the arrows go on from there and assistive technology reads it.
  if (SkinSurface::KeyboardActivation()) {
    QPointer<QMenu> shown(&menu);
    QTimer::singleShot(0, &menu, [shown] {
      if (shown && shown->isVisible() && shown->activeAction() == nullptr) {
        ChooseFirstEntry(*shown);
      }
    });
  }
  menu.exec(surface->mapToGlobal(MenuAnchorPoint(element)));
}

void PopupAtButton(QMenu& menu, const SkinSurface& skin, const SkinElement& element) {
  PopupAtRect(menu, skin.Image(), element.Main.Rect.ToQRect());
}

void PopupAtButton(QMenu& menu, const SkinSurface& skin, const QString& elementName) {
  // An unknown name ends here without touching the shared metrics or the menu.
  if (const SkinElement* element = skin.FindButton(elementName); element != nullptr) {
    PopupAtButton(menu, skin, *element);
  }
}

}  // namespace vermio
