#include "macro/macro_event_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>
#include <string>

#include "model/action_words.h"

namespace vermio {

namespace {

// The word and the image number live in the item's user roles, so Word and StateImage read them
// back without parsing the caption or comparing icons.
constexpr int kWordRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kImageSize = 16;

// An arrow at column x from its base row to its tip row, green for a press,
// orange for a release.
void FillArrow(QPainter& p, bool press, qreal x, qreal base, qreal tip, qreal halfWidth) {
  // The y axis grows downwards, so a tip larger than the base points down: base 8 and tip 13 draw
  // the press arrow of a key, base 10 and tip 5 its release arrow.
  QPainterPath arrow;
  arrow.moveTo(x, tip);
  arrow.lineTo(x - halfWidth, base);
  arrow.lineTo(x + halfWidth, base);
  arrow.closeSubpath();
  p.fillPath(arrow, press ? QColor(90, 200, 90) : QColor(230, 150, 60));
}

// A key cap with an arrow: down for a press, up for a release.
QPixmap DrawKey(bool press) {
  QPixmap pixmap(kImageSize, kImageSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 200, 200), 1));
  p.setBrush(QColor(70, 70, 80));
  p.drawRoundedRect(QRectF(1.5, 3.5, 13, 11), 2, 2);
  FillArrow(p, press, 8, press ? 8 : 10, press ? 13 : 5, 4);
  return pixmap;
}

// A clock face.
QPixmap DrawDelay() {
  QPixmap pixmap(kImageSize, kImageSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 170, 230), 1.5));
  p.setBrush(QColor(30, 40, 60));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 9));
  return pixmap;
}

// A mouse body with an arrow beside it: down for a press, up for a release.
QPixmap DrawMouse(bool press) {
  QPixmap pixmap(kImageSize, kImageSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 200, 200), 1));
  p.setBrush(QColor(70, 70, 80));
  p.drawRoundedRect(QRectF(1.5, 1.5, 8, 13), 4, 4);
  p.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 6));
  FillArrow(p, press, 13, 8, press ? 13 : 3, 2.5);
  return pixmap;
}

// Opens the caption editor only where the list allows it and hands the
// confirmed text to the list instead of writing it into the row.
class EventRowDelegate : public QStyledItemDelegate {
 public:
  explicit EventRowDelegate(MacroEventList* list) : QStyledItemDelegate(list), list_(list) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The handler is asked each time an editor is about to open. Returning null makes the view
    // open none.
    if (!list_->AllowEditing(index.row())) {
      return nullptr;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor_ = editor;
    return editor;
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      list_->Edited(index.row(), line->text());
    }
  }

  QWidget* Editor() const { return editor_; }

 private:
  MacroEventList* list_;
  // Mutable because createEditor is const. The guarded pointer turns null by itself when the view
  // deletes the editor, so Editor() never returns a dangling one.
  mutable QPointer<QWidget> editor_;
};

// The state image of a row of that kind; -1 for a word no row shows.
int StateImageOf(WordKind kind) {
  switch (kind) {
    case WordKind::KeyPress:
      return kImageKeyPress;
    case WordKind::KeyRelease:
      return kImageKeyRelease;
    case WordKind::Delay:
      return kImageDelay;
    case WordKind::MousePress:
      return kImageMousePress;
    case WordKind::MouseRelease:
      return kImageMouseRelease;
    case WordKind::DeviceFunction:
    case WordKind::Other:
      break;
  }
  return -1;
}

QString DelayRowCaption(int milliseconds) {
  return QString::fromStdString(DelayCaption(milliseconds));
}

// What a row says to assistive technology: the caption and, for a press or
// a release, which of the two (the row's image shows it on the screen).
QString SpokenRow(const QString& caption, std::uint16_t word) {
  switch (ClassifyWord(word).kind) {
    case WordKind::KeyPress:
    case WordKind::MousePress:
      return caption + QStringLiteral(" pressed");
    case WordKind::KeyRelease:
    case WordKind::MouseRelease:
      return caption + QStringLiteral(" released");
    default:
      return caption;
  }
}

}  // namespace

const std::array<QIcon, 5>& MacroStateImages() {
  // Built on the first call rather than at program start, because a QPixmap needs the running GUI
  // application. The order has to match the kImage constants, which index this array.
  static const std::array<QIcon, 5> images = {QIcon(DrawKey(true)), QIcon(DrawKey(false)),
                                              QIcon(DrawDelay()), QIcon(DrawMouse(true)),
                                              QIcon(DrawMouse(false))};
  return images;
}

MacroEventList::MacroEventList(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // With the triggers off, a double click or key press opens no editor; editItem in EditRow still
  // does.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(kImageSize, kImageSize));
  setFrameShape(QFrame::NoFrame);
  // The view does not take ownership of a delegate, so the list is also its parent and deletes it.
  // RowEditor casts to this type without a check and relies on no other delegate being set.
  setItemDelegate(new EventRowDelegate(this));
}

int MacroEventList::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void MacroEventList::SelectRow(int row) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    setCurrentItem(item);
  } else {
    clearSelection();
  }
}

std::uint16_t MacroEventList::Word(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  // A missing row gives 0, which lies below the delay words, so callers can test a neighbouring
  // row without checking first that it exists.
  return item ? static_cast<std::uint16_t>(item->data(0, kWordRole).toUInt()) : 0;
}

bool MacroEventList::IsDelayRow(int row) const {
  return row >= 0 && row < RowCount() && ClassifyWord(Word(row)).kind == WordKind::Delay;
}

int MacroEventList::StateImage(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->data(0, kImageRole).toInt() : -1;
}

QString MacroEventList::Caption(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->text(0) : QString();
}

int MacroEventList::InsertRow(int row, const QString& caption, std::uint16_t word, int image) {
  auto* item = new QTreeWidgetItem;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setText(0, caption);
  item->setData(0, Qt::AccessibleTextRole, SpokenRow(caption, word));
  item->setData(0, kWordRole, word);
  item->setData(0, kImageRole, image);
  if (image >= 0 && image < static_cast<int>(MacroStateImages().size())) {
    item->setIcon(0, MacroStateImages()[static_cast<std::size_t>(image)]);
  }
  if (row < 0 || row >= RowCount()) {
    row = RowCount();
  }
  insertTopLevelItem(row, item);
  return row;
}

void MacroEventList::SetRow(int row, const QString& caption, std::uint16_t word) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    item->setText(0, caption);
    item->setData(0, Qt::AccessibleTextRole, SpokenRow(caption, word));
    item->setData(0, kWordRole, word);
  }
}

void MacroEventList::InsertEvent(int position, const QString& caption, std::uint16_t word,
                                 int image) {
  // Decided before the insertion, which raises the count: position 5 in a list of 5 rows is an
  // append, but would no longer look like one among 6.
  const bool appended = position < 0 || position >= RowCount();
  InsertRow(position, caption, word, image);
  if (appended) {
    scrollToBottom();
  }
}

void MacroEventList::InsertDelayRow(int position, int milliseconds) {
  InsertEvent(position, DelayRowCaption(milliseconds), DelayWord(milliseconds), kImageDelay);
}

void MacroEventList::InsertKeyRow(int position, const QString& name, std::uint16_t word) {
  const bool release = ClassifyWord(word).kind == WordKind::KeyRelease;
  InsertEvent(position, name, word, release ? kImageKeyRelease : kImageKeyPress);
}

bool MacroEventList::InsertWordRow(int position, std::uint16_t word) {
  const WordMeaning meaning = ClassifyWord(word);
  const std::optional<std::string> caption = EventCaption(meaning);
  if (!caption) {
    return false;
  }
  InsertEvent(position, QString::fromStdString(*caption), word, StateImageOf(meaning.kind));
  return true;
}

void MacroEventList::SetDelayRow(int row, int milliseconds) {
  SetRow(row, DelayRowCaption(milliseconds), DelayWord(milliseconds));
}

void MacroEventList::RemoveRow(int row) {
  // Taking the item out hands its ownership to the caller, hence the delete. A row outside the
  // list gives null, and deleting null does nothing.
  delete takeTopLevelItem(row);
}

void MacroEventList::EditRow(int row) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    scrollToItem(item);
    editItem(item, 0);
  }
}

QWidget* MacroEventList::RowEditor() const {
  return static_cast<EventRowDelegate*>(itemDelegate())->Editor();
}

void MacroEventList::Edited(int row, const QString& text) {
  if (edited_) {
    edited_(*this, row, text);
  }
}

void MacroEventList::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  menuFromKeyboard_ = false;
  if (mouseDown_) {
    mouseDown_(*this, event->button(), event->position().toPoint());
  }
}

void MacroEventList::keyPressEvent(QKeyEvent* event) {
  const bool menuKey =
      event->key() == Qt::Key_Menu ||
      (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier) != 0);
  if (!menuKey) {
    QTreeWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // The current row is the one the keyboard is on; it becomes the selected
  // one, as the row under a right click does.
  QTreeWidgetItem* item = currentItem();
  if (item == nullptr || mouseDown_ == nullptr) {
    return;
  }
  setCurrentItem(item);
  menuFromKeyboard_ = true;
  mouseDown_(*this, Qt::RightButton, visualItemRect(item).center());
}

}  // namespace vermio
