// The event list of the macro editor: a one-column report of a macro's rows
// without header, each row with a state image, its caption and its action
// word. Rows are edited in place only when the editor starts it, and only
// after the editor has allowed it for that row. Assistive technology reads a
// row as what it does ("Q pressed", "Q released", "17 ms"), which its image
// shows; the Menu key and Shift+F10 open the rows' menu at the selected row
// as a right click does.
#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <functional>

namespace vermio {

// State images of the event rows.
constexpr int kImageKeyPress = 0;
constexpr int kImageKeyRelease = 1;
constexpr int kImageDelay = 2;
constexpr int kImageMousePress = 3;
constexpr int kImageMouseRelease = 4;

// The five state images: key press, key release, delay, mouse press, mouse
// release, drawn once at 16 x 16 pixels.
const std::array<QIcon, 5>& MacroStateImages();

class MacroEventList : public QTreeWidget {
  Q_OBJECT

 public:
  using MouseDownHandler = std::function<void(MacroEventList&, Qt::MouseButton, const QPoint&)>;
  using EditingHandler = std::function<bool(int row)>;
  using EditedHandler = std::function<void(MacroEventList&, int row, const QString& text)>;

  explicit MacroEventList(QWidget* parent = nullptr);

  void SetMouseDownHandler(MouseDownHandler handler) { mouseDown_ = std::move(handler); }
  void SetEditingHandler(EditingHandler handler) { editing_ = std::move(handler); }
  void SetEditedHandler(EditedHandler handler) { edited_ = std::move(handler); }

  int RowCount() const { return topLevelItemCount(); }
  // The selected row, or -1.
  int SelectedRow() const;
  void SelectRow(int row);
  std::uint16_t Word(int row) const;
  bool IsDelayRow(int row) const;
  int StateImage(int row) const;
  QString Caption(int row) const;
  // Inserts at row (appends when row lies outside the list); returns the row used.
  int InsertRow(int row, const QString& caption, std::uint16_t word, int image);
  void SetRow(int row, const QString& caption, std::uint16_t word);
  // The rows of a macro's events, inserted at position (appended, with the
  // list scrolled to its end, when position lies outside the list).
  void InsertDelayRow(int position, int milliseconds);
  // A key as the recorder names it (the name follows the virtual key).
  void InsertKeyRow(int position, const QString& name, std::uint16_t word);
  // A row of the word's caption and image (model/action_words.h); fails for
  // a word the rows do not show.
  [[nodiscard]] bool InsertWordRow(int position, std::uint16_t word);
  void SetDelayRow(int row, int milliseconds);
  void RemoveRow(int row);
  // Opens the in-place editor on the row's caption.
  void EditRow(int row);
  // The open in-place editor, or null.
  QWidget* RowEditor() const;

  // Whether the rows' menu was last opened from the keyboard.
  bool MenuFromKeyboard() const { return menuFromKeyboard_; }

  // Called by the delegate.
  bool AllowEditing(int row) { return editing_ ? editing_(row) : false; }
  void Edited(int row, const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void InsertEvent(int position, const QString& caption, std::uint16_t word, int image);

  MouseDownHandler mouseDown_;
  EditingHandler editing_;
  EditedHandler edited_;
  bool menuFromKeyboard_ = false;
};

}  // namespace vermio
