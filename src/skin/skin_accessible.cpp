/*
 * Builds the accessible tree of a skinned image control: a factory hands Qt a panel object for the
 * control, and that panel asks the surface's SkinAccessibleBook for leaf objects standing for
 * texts and elements. Leaves read the live surface on each query, so their answers need no
 * refreshing. Requests go the other way through RunLater, which queues them on the control. The
 * book compares an element with what it last told and sends Qt events for the differences. Leaves
 * hold plain pointers to the surface, so the book unregisters them when it is destroyed.
 */
#include "skin/skin_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "skin/skin_image_control.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

// Automatic and Hidden have no Qt counterpart and come out as a push button, as Button does.
// Without a default case, compilers can warn when a new SkinRole is not handled here.
QAccessible::Role QtRole(SkinRole role) {
  switch (role) {
    case SkinRole::PageTab:
      return QAccessible::PageTab;
    case SkinRole::CheckBox:
      return QAccessible::CheckBox;
    case SkinRole::RadioButton:
      return QAccessible::RadioButton;
    case SkinRole::Slider:
      return QAccessible::Slider;
    case SkinRole::SpinBox:
      return QAccessible::SpinBox;
    case SkinRole::StaticText:
      return QAccessible::StaticText;
    case SkinRole::Automatic:
    case SkinRole::Hidden:
    case SkinRole::Button:
      break;
  }
  return QAccessible::PushButton;
}

// Decides in one place whether an element offers the value interface, a value text, the increase
// and decrease actions and value events.
bool HasValue(const SkinElement& element) {
  return element.Kind == SkinElementKind::Slider || element.Kind == SkinElementKind::Spin;
}

// Whatever is not a slider answers with SpinValue, which is -1 by default for a push element. The
// result means something only where HasValue() is true.
int ValueOf(const SkinElement& element) {
  return element.Kind == SkinElementKind::Slider ? element.SliderPos : element.SpinValue;
}

// Compares addresses without dereferencing element, so it can be asked about an element that has
// since been destroyed.
bool Belongs(const SkinSurface& surface, const SkinElement* element) {
  for (const auto& button : surface.Buttons()) {
    if (button.get() == element) {
      return true;
    }
  }
  return false;
}

// Runs what an action asks once the event loop is free, while the surface
// is still the one shown in the control and still has the element.
void RunLater(SkinImageControl* image, SkinSurface* surface, SkinElement* element,
              std::function<void(SkinSurface&, SkinElement&)> work) {
  // The leaves pass image_.data(), which is null once the control is gone; the action is then
  // dropped.
  if (image == nullptr) {
    return;
  }
  QPointer<SkinImageControl> guard(image);
  QMetaObject::invokeMethod(
      image,
      [guard, surface, element, work = std::move(work)] {
        // The order matters: a live control first, then that it still shows this surface, and only
        // then is surface dereferenced to look for the element. The plain pointers may have gone
        // stale between the request and this call.
        if (guard && SkinSurface::OfImage(guard) == surface && Belongs(*surface, element)) {
          work(*surface, *element);
        }
      },
      Qt::QueuedConnection);
}

void Send(QAccessibleEvent& event) {
  QAccessible::updateAccessibility(&event);
}

// What every leaf drawn on a surface shares: it belongs to the surface's
// image control, is valid while the control lives, and has no children.
class SurfaceLeaf : public QAccessibleInterface {
 public:
  // The control is taken once, at construction. The QPointer empties itself when the control is
  // destroyed, while surface_ would not notice the surface going.
  explicit SurfaceLeaf(SkinSurface& surface) : surface_(&surface), image_(surface.Image()) {}

  bool isValid() const override { return !image_.isNull(); }
  // Leaves have no QObject behind them, so Qt cannot find them by object; events about them are
  // built from the interface pointer instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return image_ ? image_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(image_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Texts come from the surface, so a request to change one is ignored.
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  SkinSurface* surface_;
  QPointer<SkinImageControl> image_;
};

// One element of a surface.
class ElementAccessible final : public SurfaceLeaf,
                                public QAccessibleActionInterface,
                                public QAccessibleValueInterface {
 public:
  ElementAccessible(SkinSurface& surface, SkinElement& element)
      : SurfaceLeaf(surface), element_(&element) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return surface_->SpokenNameOf(*element_);
      case QAccessible::Description:
        return element_->Access.Description;
      case QAccessible::Value:
        // A slider at 40 gives "40"; a push button gives an empty string rather than its unused
        // -1.
        return HasValue(*element_) ? QString::number(ValueOf(*element_)) : QString();
      default:
        return {};
    }
  }

  QRect rect() const override {
    if (!image_) {
      return {};
    }
    // The element's rectangle is taken in the control's own coordinates and only its corner is
    // mapped. Edges 10, 20, 60, 45 become a 50 by 25 rectangle whose corner is (10, 20) mapped to
    // the screen.
    const QRect r = element_->Main.Rect.ToQRect();
    return QRect(image_->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::Role role() const override { return QtRole(surface_->RoleOf(*element_)); }

  QAccessible::State state() const override {
    QAccessible::State s;
    const SkinRole role = surface_->RoleOf(*element_);
    s.disabled = !element_->Enabled;
    s.focusable = surface_->Focusable(*element_);
    // The surface can have a focus element while the keyboard is in another widget, so the
    // control's own focus is required too.
    s.focused = s.focusable && image_ && image_->hasFocus() && surface_->FocusElement() == element_;
    s.invisible = !surface_->Shown();
    s.readOnly = role == SkinRole::StaticText;
    s.hasPopup = element_->Access.Popup;
    if (role == SkinRole::CheckBox || role == SkinRole::RadioButton) {
      s.checkable = true;
      s.checked = element_->Checked;
    }
    // A page tab reports the same Checked field as selection, not as a check mark.
    if (role == SkinRole::PageTab) {
      s.selectable = true;
      s.selected = element_->Checked;
    }
    return s;
  }

  // The casts are needed because of multiple inheritance: each interface base sits at its own
  // address inside the object, and Qt casts the void pointer straight back to that base. Returning
  // plain this would give it the wrong address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface && HasValue(*element_)) {
      return static_cast<QAccessibleValueInterface*>(this);
    }
    return nullptr;
  }

  // QAccessibleActionInterface
  QStringList actionNames() const override {
    QStringList names;
    const SkinRole role = surface_->RoleOf(*element_);
    // An element the keyboard cannot reach offers no actions. Otherwise a slider lists increase,
    // decrease and set focus, a check box press and set focus, and a static text set focus alone.
    if (!surface_->Focusable(*element_)) {
      return names;
    }
    if (HasValue(*element_)) {
      names << increaseAction() << decreaseAction();
    } else if (role != SkinRole::StaticText) {
      names << pressAction();
    }
    names << setFocusAction();
    return names;
  }
  // The lambdas capture nothing: RunLater supplies the surface and element after checking that
  // they are still there. An unknown name returns before anything is queued.
  void doAction(const QString& name) override {
    std::function<void(SkinSurface&, SkinElement&)> work;
    if (name == pressAction()) {
      work = [](SkinSurface& s, SkinElement& e) { s.PressElement(e); };
    } else if (name == increaseAction()) {
      work = [](SkinSurface& s, SkinElement& e) { s.StepElement(e, 1); };
    } else if (name == decreaseAction()) {
      work = [](SkinSurface& s, SkinElement& e) { s.StepElement(e, -1); };
    } else if (name == setFocusAction()) {
      work = [](SkinSurface& s, SkinElement& e) { s.FocusOn(&e, Qt::OtherFocusReason); };
    } else {
      return;
    }
    RunLater(image_.data(), surface_, element_, std::move(work));
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // QAccessibleValueInterface
  QVariant currentValue() const override { return ValueOf(*element_); }
  // The number is converted now and captured by value, since the request is over when the work
  // runs. A variant that does not convert gives 0.
  void setCurrentValue(const QVariant& value) override {
    const int v = value.toInt();
    RunLater(image_.data(), surface_, element_,
             [v](SkinSurface& s, SkinElement& e) { s.SetElementValue(e, v); });
  }
  // The choice between slider and spin is enough here, as interface_cast() hands out this
  // interface only when HasValue() is true.
  QVariant maximumValue() const override {
    return element_->Kind == SkinElementKind::Slider ? element_->SliderMax : element_->SpinMax;
  }
  QVariant minimumValue() const override {
    return element_->Kind == SkinElementKind::Slider ? element_->SliderMin : element_->SpinMin;
  }
  // Matches the step of 1 that the increase and decrease actions pass to StepElement().
  QVariant minimumStepSize() const override { return 1; }

 private:
  SkinElement* element_;
};

// One of the words a surface's pictures show.
class TextAccessible final : public SurfaceLeaf {
 public:
  TextAccessible(SkinSurface& surface, int index) : SurfaceLeaf(surface), index_(index) {}

  QString text(QAccessible::Text t) const override {
    // The text is looked up by index on each call, so a changed list needs no new objects. The
    // book does not remove text objects when the list shrinks; one whose index is past the end has
    // an empty name.
    const QStringList& texts = surface_->SpokenTexts();
    return t == QAccessible::Name && index_ < texts.size() ? texts[index_] : QString();
  }
  // A text has no place of its own here, so it reports the whole control. childAt() therefore
  // looks among the elements only.
  QRect rect() const override {
    return image_ ? QRect(image_->mapToGlobal(QPoint(0, 0)), image_->size()) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    s.invisible = !surface_->Shown();
    return s;
  }

 private:
  int index_;
};

// The image control: a panel holding the surface's texts and elements.
class ControlAccessible final : public QAccessibleWidget {
 public:
  explicit ControlAccessible(SkinImageControl* control)
      : QAccessibleWidget(control, QAccessible::Pane) {}

  // Each of these queries rebuilds the list through the book, which also creates objects not made
  // before.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QAccessibleInterface*> children = Children();
    return index >= 0 && index < static_cast<int>(children.size())
               ? children[static_cast<std::size_t>(index)]
               : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QAccessibleInterface*> children = Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Comparing pointers works because the book returns the registered object for an element or
      // text, not a new one each time.
      if (children[i] == child) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    SkinSurface* surface = Surface();
    if (surface == nullptr || !surface->Shown()) {
      return nullptr;
    }
    // The reverse of the mapping in ElementAccessible::rect(). QRect leaves out the right and
    // bottom edges, so an element from 10 to 60 contains x 59 but not 60, whereas SkinRect::Hit()
    // accepts both. Where elements overlap, the first in order wins.
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    for (SkinElement* element : surface->ElementsInOrder()) {
      if (element->Main.Rect.ToQRect().contains(at)) {
        return surface->AccessibleBook().ElementInterface(*element);
      }
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    SkinSurface* surface = Surface();
    if (surface == nullptr || !widget()->hasFocus() || surface->FocusElement() == nullptr) {
      return nullptr;
    }
    return surface->AccessibleBook().ElementInterface(*surface->FocusElement());
  }
  QString text(QAccessible::Text t) const override {
    SkinSurface* surface = Surface();
    // Without a surface or a spoken name, the widget's usual name is used.
    if (t == QAccessible::Name && surface != nullptr && !surface->SpokenName().isEmpty()) {
      return surface->SpokenName();
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    SkinSurface* surface = Surface();
    if (surface == nullptr || !surface->Shown()) {
      s.invisible = true;
    }
    return s;
  }

 private:
  SkinSurface* Surface() const {
    // The cast relies on the factory, which makes this object only for a SkinImageControl. The
    // surface is looked up anew on each call, and may be null.
    return SkinSurface::OfImage(static_cast<SkinImageControl*>(widget()));
  }
  std::vector<QAccessibleInterface*> Children() const {
    SkinSurface* surface = Surface();
    return surface != nullptr ? surface->AccessibleBook().Children()
                              : std::vector<QAccessibleInterface*>{};
  }
};

// Qt offers an object's class name and then those of its base classes, so classes derived from the
// control match as well. Null leaves the object to other factories.
QAccessibleInterface* SkinAccessibleFactory(const QString& className, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      className == QLatin1String(SkinImageControl::staticMetaObject.className())) {
    return new ControlAccessible(static_cast<SkinImageControl*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallSkinAccessibility() {
  static bool installed = false;
  if (!installed) {
    QAccessible::installFactory(SkinAccessibleFactory);
    installed = true;
  }
}

// --- The book ----------------------------------------------------------------------

SkinAccessibleBook::SkinAccessibleBook(SkinSurface& surface) : surface_(surface) {}

// The registered objects belong to Qt's accessibility cache, which deletes them by id. With no
// QObject to tie them to, they would otherwise stay there with a dangling surface_.
SkinAccessibleBook::~SkinAccessibleBook() {
  for (const auto& [element, told] : elements_) {
    QAccessible::deleteAccessibleInterface(told.id);
  }
  for (const QAccessible::Id id : texts_) {
    QAccessible::deleteAccessibleInterface(id);
  }
}

std::vector<QAccessibleInterface*> SkinAccessibleBook::Children() {
  std::vector<QAccessibleInterface*> children;
  // Records what assistive technology has now seen; ShownChanged() compares against it and stays
  // silent if nothing differs.
  shown_ = surface_.Shown();
  if (!shown_) {
    return children;
  }
  for (int i = 0; i < surface_.SpokenTexts().size(); ++i) {
    children.push_back(TextInterface(i));
  }
  for (SkinElement* element : surface_.ElementsInOrder()) {
    children.push_back(ElementInterface(*element));
  }
  return children;
}

QAccessibleInterface* SkinAccessibleBook::ElementInterface(SkinElement& element) {
  auto found = elements_.find(&element);
  if (found == elements_.end()) {
    Told told;
    told.id = QAccessible::registerAccessibleInterface(new ElementAccessible(surface_, element));
    // Starts from the present state, so that Tell() announces only what changes after the object
    // was made.
    told.name = surface_.SpokenNameOf(element);
    told.checked = element.Checked;
    told.enabled = element.Enabled;
    told.value = ValueOf(element);
    found = elements_.emplace(&element, told).first;
  }
  return QAccessible::accessibleInterface(found->second.id);
}

QAccessibleInterface* SkinAccessibleBook::TextInterface(int index) {
  // A text's position in texts_ is its index, so gaps are filled first: asking for index 2 with an
  // empty list creates 0, 1 and 2.
  while (static_cast<int>(texts_.size()) <= index) {
    texts_.push_back(QAccessible::registerAccessibleInterface(
        new TextAccessible(surface_, static_cast<int>(texts_.size()))));
  }
  return QAccessible::accessibleInterface(texts_[static_cast<std::size_t>(index)]);
}

// Each remembered value is updated before its event is sent, so a nested call during delivery
// finds that change already told.
void SkinAccessibleBook::Tell(const SkinElement& element, Told& told) {
  QAccessibleInterface* iface = QAccessible::accessibleInterface(told.id);
  if (iface == nullptr) {
    return;
  }
  const QString name = surface_.SpokenNameOf(element);
  if (name != told.name) {
    told.name = name;
    QAccessibleEvent event(iface, QAccessible::NameChanged);
    Send(event);
  }
  // A state event each: Qt's AT-SPI bridge announces only one changed state
  // of an event, so a shared event would keep the second change unsaid.
  if (element.Checked != told.checked) {
    told.checked = element.Checked;
    // The bits set here say which state changed, not its new value; the receiver reads that from
    // state().
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(iface, changed);
    Send(event);
  }
  if (element.Enabled != told.enabled) {
    told.enabled = element.Enabled;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(iface, changed);
    Send(event);
  }
  if (HasValue(element) && ValueOf(element) != told.value) {
    told.value = ValueOf(element);
    QAccessibleValueChangeEvent event(iface, told.value);
    Send(event);
  }
}

void SkinAccessibleBook::ElementChanged(const SkinElement& element) {
  // With no objects made there is nothing to compare. While accessibility is inactive the
  // remembered values stay old, so the next call once it is active announces the difference.
  if (elements_.empty() || !QAccessible::isActive()) {
    return;
  }
  for (auto& [shown, told] : elements_) {
    // An element whose CaptionFrom names the changed one speaks that caption as part of its own
    // name, so it may have a new name too.
    if (shown == &element || shown->Access.CaptionFrom == element.Name) {
      Tell(*shown, told);
    }
  }
}

void SkinAccessibleBook::FocusChanged() {
  SkinImageControl* image = surface_.Image();
  if (!QAccessible::isActive() || image == nullptr) {
    return;
  }
  // After the control's own focus event, which Qt sends once the focus has
  // moved: the element is where the focus is.
  QPointer<SkinImageControl> guard(image);
  SkinSurface* surface = &surface_;
  QMetaObject::invokeMethod(
      image,
      [guard, surface] {
        // The conditions are tested again when the call runs, since focus may have moved on
        // meanwhile. The focus element is also read here, so the event names the current one.
        if (!guard || SkinSurface::OfImage(guard) != surface || !guard->hasFocus() ||
            surface->FocusElement() == nullptr) {
          return;
        }
        QAccessibleEvent event(surface->AccessibleBook().ElementInterface(*surface->FocusElement()),
                               QAccessible::Focus);
        Send(event);
      },
      Qt::QueuedConnection);
}

void SkinAccessibleBook::ShownChanged() {
  SkinImageControl* image = surface_.Image();
  if (!QAccessible::isActive() || image == nullptr || surface_.Shown() == shown_) {
    return;
  }
  shown_ = surface_.Shown();
  QAccessibleEvent visibility(image, shown_ ? QAccessible::ObjectShow : QAccessible::ObjectHide);
  Send(visibility);
  // The child list goes from empty to full or back with visibility, so the change of children is
  // announced as well.
  QAccessibleEvent children(image, QAccessible::ObjectReorder);
  Send(children);
}

void SkinAccessibleBook::TextsChanged() {
  SkinImageControl* image = surface_.Image();
  if (!QAccessible::isActive() || image == nullptr) {
    return;
  }
  QAccessibleEvent children(image, QAccessible::ObjectReorder);
  Send(children);
}

}  // namespace vermio
