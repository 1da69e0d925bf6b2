#include "skin/center_edit.h"

#include <QKeyEvent>
#include <utility>

namespace vermio {

TCenterEdit::TCenterEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
  setFrame(false);
}

void TCenterEdit::SetKeyPressFilter(KeyPressFilter filter) {
  keyPress_ = std::move(filter);
}

void TCenterEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Only a single typed character goes through the filter; shortcuts,
  // navigation keys and composed input reach the edit untouched.
  if (keyPress_ && typed.size() == 1 && !keyPress_(*this, typed.front())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace vermio
