#include "skin/skin_focus.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

#include "skin/skin_image_control.h"
#include "skin/skin_surface.h"

namespace vermio {

std::vector<std::size_t> ReadingOrder(const std::vector<QRect>& rects) {
  std::vector<std::size_t> byTop(rects.size());
  std::iota(byTop.begin(), byTop.end(), std::size_t{0});
  std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(rects[a].top(), rects[a].left()) < std::pair(rects[b].top(), rects[b].left());
  });
  std::vector<std::vector<std::size_t>> rows;
  for (const std::size_t i : byTop) {
    if (!rows.empty()) {
      const QRect& first = rects[rows.back().front()];
      if (rects[i].top() < first.top() + first.height() / 2) {
        rows.back().push_back(i);
        continue;
      }
    }
    rows.push_back({i});
  }
  std::vector<std::size_t> order;
  order.reserve(rects.size());
  for (std::vector<std::size_t>& row : rows) {
    std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) {
      return std::tuple(rects[a].left(), rects[a].top(), a) <
             std::tuple(rects[b].left(), rects[b].top(), b);
    });
    order.insert(order.end(), row.begin(), row.end());
  }
  return order;
}

std::vector<std::size_t> SurfaceOrder(const std::vector<std::string>& tabOrder,
                                      const std::vector<OrderItem>& items) {
  std::vector<std::pair<std::size_t, std::size_t>> listed;  // (place in the order, item)
  std::vector<std::size_t> unlisted;
  std::vector<QRect> unlistedRects;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto place = items[i].anchor.empty()
                           ? tabOrder.end()
                           : std::find(tabOrder.begin(), tabOrder.end(), items[i].anchor);
    if (place != tabOrder.end()) {
      listed.emplace_back(static_cast<std::size_t>(place - tabOrder.begin()), i);
    } else {
      unlisted.push_back(i);
      unlistedRects.push_back(items[i].rect);
    }
  }
  std::stable_sort(listed.begin(), listed.end());
  std::vector<std::size_t> order;
  order.reserve(items.size());
  for (const auto& [place, item] : listed) {
    order.push_back(item);
  }
  for (const std::size_t i : ReadingOrder(unlistedRects)) {
    order.push_back(unlisted[i]);
  }
  return order;
}

namespace {

// A surface of the window with what lies inside it.
struct SurfaceNode {
  SkinSurface* surface = nullptr;
  QRect rect;  // in window coordinates
  std::optional<std::size_t> parent;
  std::vector<std::size_t> children;  // nested surfaces
  std::vector<QWidget*> widgets;
};

QRect RectIn(const QWidget& window, const QWidget& widget) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The standard controls the keyboard reaches in window.
std::vector<QWidget*> FocusableWidgets(QWidget& window) {
  std::vector<QWidget*> widgets;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || qobject_cast<SkinImageControl*>(w) != nullptr ||
        !w->isVisibleTo(&window) || !w->isEnabled() || w->focusProxy() != nullptr ||
        (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) {
      continue;
    }
    widgets.push_back(w);
  }
  return widgets;
}

// The name of the smallest element of the surface whose area holds point
// (surface coordinates), shown or not; empty when none does.
std::string AnchorAt(const SkinSurface& surface, const QPoint& point) {
  const SkinElement* best = nullptr;
  std::int64_t bestArea = std::numeric_limits<std::int64_t>::max();
  for (const auto& element : surface.Buttons()) {
    const SkinRect& r = element->Main.Rect;
    const std::int64_t area = std::int64_t{r.Width()} * r.Height();
    if (r.ToQRect().contains(point) && area < bestArea) {
      best = element.get();
      bestArea = area;
    }
  }
  return best != nullptr ? best->Name.toStdString() : std::string();
}

// The innermost node whose rectangle holds point, or nothing.
std::optional<std::size_t> InnermostAt(const std::vector<SurfaceNode>& nodes, const QPoint& point,
                                       std::optional<std::size_t> except = std::nullopt) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i == except || !nodes[i].rect.contains(point)) {
      continue;
    }
    if (!best || nodes[*best].rect.contains(nodes[i].rect)) {
      best = i;
    }
  }
  return best;
}

class StopCollector {
 public:
  StopCollector(QWidget& window, std::vector<SurfaceNode> nodes)
      : window_(window), nodes_(std::move(nodes)) {}

  void AddSurface(std::size_t index, std::vector<SkinFocusStop>& stops) const {
    const SurfaceNode& node = nodes_[index];
    SkinSurface& surface = *node.surface;
    // What stands in the surface's order: its stops, its controls and the
    // surfaces inside it; each kind with its own index.
    enum class Kind { Element, Widget, Surface };
    struct Entry {
      Kind kind;
      std::size_t index;
    };
    std::vector<OrderItem> items;
    std::vector<Entry> entries;
    const std::vector<SkinElement*> elements = surface.FocusStops();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      items.push_back({elements[i]->Main.Rect.ToQRect(), elements[i]->Name.toStdString()});
      entries.push_back({Kind::Element, i});
    }
    const QPoint origin = node.rect.topLeft();
    for (std::size_t i = 0; i < node.widgets.size(); ++i) {
      const QRect rect = RectIn(window_, *node.widgets[i]).translated(-origin);
      items.push_back({rect, AnchorAt(surface, rect.center())});
      entries.push_back({Kind::Widget, i});
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const QRect rect = nodes_[node.children[i]].rect.translated(-origin);
      items.push_back({rect, AnchorAt(surface, rect.center())});
      entries.push_back({Kind::Surface, i});
    }
    for (const std::size_t i : SurfaceOrder(surface.TabOrder(), items)) {
      const Entry& entry = entries[i];
      switch (entry.kind) {
        case Kind::Element:
          stops.push_back({&surface, elements[entry.index], nullptr});
          break;
        case Kind::Widget:
          stops.push_back({nullptr, nullptr, node.widgets[entry.index]});
          break;
        case Kind::Surface:
          AddSurface(node.children[entry.index], stops);
          break;
      }
    }
  }

  const std::vector<SurfaceNode>& Nodes() const { return nodes_; }

 private:
  QWidget& window_;
  std::vector<SurfaceNode> nodes_;
};

}  // namespace

std::vector<SkinFocusStop> WindowFocusStops(QWidget& window) {
  std::vector<SurfaceNode> nodes;
  for (SkinSurface* surface : SkinSurface::SurfacesIn(window)) {
    if (surface->Shown() && surface->Image()->isEnabled()) {
      nodes.push_back({surface, RectIn(window, *surface->Image()), std::nullopt, {}, {}});
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].parent = InnermostAt(nodes, nodes[i].rect.center(), i);
    // A surface is inside another only when that one is larger.
    if (nodes[i].parent && !nodes[*nodes[i].parent].rect.contains(nodes[i].rect)) {
      nodes[i].parent.reset();
    }
    if (nodes[i].parent && nodes[*nodes[i].parent].rect == nodes[i].rect) {
      nodes[i].parent.reset();
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].parent) {
      nodes[*nodes[i].parent].children.push_back(i);
    }
  }
  // The top level: surfaces inside none, and controls outside every surface.
  std::vector<QWidget*> outside;
  for (QWidget* widget : FocusableWidgets(window)) {
    if (const auto owner = InnermostAt(nodes, RectIn(window, *widget).center())) {
      nodes[*owner].widgets.push_back(widget);
    } else {
      outside.push_back(widget);
    }
  }
  std::vector<QRect> topRects;
  std::vector<std::pair<bool, std::size_t>> top;  // (a surface, index)
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].parent) {
      topRects.push_back(nodes[i].rect);
      top.emplace_back(true, i);
    }
  }
  for (std::size_t i = 0; i < outside.size(); ++i) {
    topRects.push_back(RectIn(window, *outside[i]));
    top.emplace_back(false, i);
  }
  const StopCollector collector(window, std::move(nodes));
  std::vector<SkinFocusStop> stops;
  for (const std::size_t i : ReadingOrder(topRects)) {
    if (top[i].first) {
      collector.AddSurface(top[i].second, stops);
    } else {
      stops.push_back({nullptr, nullptr, outside[top[i].second]});
    }
  }
  return stops;
}

namespace {

// Where the focus is now among stops: its index, or for a surface focused
// without an element, where its stops begin (next) or end (previous).
std::optional<std::size_t> CurrentStop(const std::vector<SkinFocusStop>& stops, bool next) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) {
    return std::nullopt;
  }
  if (auto* image = qobject_cast<SkinImageControl*>(focus)) {
    SkinSurface* surface = SkinSurface::OfImage(image);
    std::optional<std::size_t> first;
    std::optional<std::size_t> last;
    const SkinElement* focused = surface != nullptr ? surface->FocusElement() : nullptr;
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (stops[i].surface == surface && surface != nullptr) {
        // A radio group's stop stands for each of its members.
        const bool sameGroup = focused != nullptr && stops[i].element != nullptr &&
                               focused->Group >= 0 && stops[i].element->Group == focused->Group &&
                               stops[i].element->Kind == focused->Kind;
        if (stops[i].element == focused || sameGroup) {
          return i;
        }
        first = first.value_or(i);
        last = i;
      }
    }
    // The step from "before the first" or "after the last" lands on them.
    if (first) {
      return next ? (*first + stops.size() - 1) % stops.size() : (*last + 1) % stops.size();
    }
    return std::nullopt;
  }
  for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
    for (std::size_t i = 0; i < stops.size(); ++i) {
      if (stops[i].widget == w) {
        return i;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool MoveSkinFocus(QWidget& window, bool next) {
  const std::vector<SkinFocusStop> stops = WindowFocusStops(window);
  if (stops.empty()) {
    return false;
  }
  QWidget* focus = QApplication::focusWidget();
  // Qt moves the focus on when the widget holding it is hidden or disabled;
  // that is no keystroke, so the ring stays as it was.
  const bool keystroke = focus == nullptr || (focus->isVisible() && focus->isEnabled());
  const std::optional<std::size_t> current = CurrentStop(stops, next);
  std::size_t target = 0;
  if (!current) {
    target = next ? 0 : stops.size() - 1;
  } else {
    target = next ? (*current + 1) % stops.size() : (*current + stops.size() - 1) % stops.size();
  }
  const Qt::FocusReason reason =
      !keystroke ? Qt::OtherFocusReason : (next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  if (keystroke) {
    SkinSurface::SetKeyboardInUse(true);
  }
  const SkinFocusStop& stop = stops[target];
  if (stop.surface != nullptr) {
    stop.surface->FocusOn(stop.element, reason);
  } else {
    stop.widget->setFocus(reason);
  }
  return true;
}

}  // namespace vermio
