// A plain diagnostic text window. It is created hidden at start with the
// other windows and kept until exit; nothing shows it or writes to it, so it
// is there for a developer to use while tracing a problem.
#pragma once

#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace vermio {

class DebugWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit DebugWindow(QWidget* parent = nullptr);

  QPushButton* ClearButton() const { return clearButton_; }
  QTextEdit* Text() const { return text_; }

  // Empties the text and moves the window to the top-left of the screen.
  void ClearAndMoveToCorner();

 public slots:
  void ClearText();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* clearButton_;
  QTextEdit* text_;
};

}  // namespace vermio
