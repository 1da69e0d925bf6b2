#include "skin/centred_edit.h"

#include <QKeyEvent>
#include <utility>

namespace vermio {

CentredEdit::CentredEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
  setFrame(false);
}

void CentredEdit::SetKeyPressFilter(KeyPressFilter filter) {
  keyPress_ = std::move(filter);
}

void CentredEdit::keyPressEvent(QKeyEvent* event) {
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
