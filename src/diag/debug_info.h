// A plain diagnostic text window. It is created hidden at start with the
// other windows and kept until exit; nothing shows it or writes to it, so it
// is there for a developer to use while tracing a problem.
#pragma once

#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace vermio {

class TFormDebugInfo final : public QWidget {
  Q_OBJECT

 public:
  explicit TFormDebugInfo(QWidget* parent = nullptr);

  QPushButton* Button1() const { return button1_; }
  QTextEdit* RichEdit1() const { return richEdit1_; }

  // Empties the text and moves the window to the top-left of the screen.
  void FormCreate();

 public slots:
  void Button1Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* button1_;
  QTextEdit* richEdit1_;
};

}  // namespace vermio
