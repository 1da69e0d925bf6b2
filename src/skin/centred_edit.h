// A single-line edit whose text stays centred in the field, laid without a
// frame over skin elements that carry their own artwork (the colour values of
// the lighting page, the repeat, speed, delay and key fields of the macro
// manager). Text, maximum length, read-only state and the change signals are
// QLineEdit's own.
#pragma once

#include <QLineEdit>
#include <functional>

namespace vermio {

class CentredEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Sees every typed character before the edit does and returns whether the
  // edit may take it. Control characters arrive too: Enter as '\r', Escape as
  // '\x1b', Backspace as '\b'.
  using KeyPressFilter = std::function<bool(CentredEdit& edit, QChar key)>;

  explicit CentredEdit(QWidget* parent = nullptr);

  // Replaces the filter; an empty function lets every key through. Windows
  // that share an edit hand it their own filter when they take it over.
  void SetKeyPressFilter(KeyPressFilter filter);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  KeyPressFilter keyPress_;
};

}  // namespace vermio
