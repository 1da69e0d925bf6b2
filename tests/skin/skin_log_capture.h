// Collects the messages of the skin engine's log ("vermio.skin") while it
// lives, instead of printing them; every other message goes on to the
// handler that was installed before.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

namespace vermio::skin_test {

class SkinLogCapture {
 public:
  SkinLogCapture() : outer_(current_) {
    current_ = this;
    previous_ = qInstallMessageHandler(&Handle);
  }
  ~SkinLogCapture() {
    current_ = outer_;
    qInstallMessageHandler(previous_);
  }
  SkinLogCapture(const SkinLogCapture&) = delete;
  SkinLogCapture& operator=(const SkinLogCapture&) = delete;

  // The warnings among them.
  const QStringList& Warnings() const { return warnings_; }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    SkinLogCapture* self = current_;
    if (self == nullptr) {
      return;
    }
    if (context.category != nullptr && std::strcmp(context.category, "vermio.skin") == 0) {
      if (type == QtWarningMsg) {
        self->warnings_ << text;
      }
    } else if (self->previous_ != nullptr) {
      self->previous_(type, context, text);
    }
  }

  static inline SkinLogCapture* current_ = nullptr;
  SkinLogCapture* outer_;
  QtMessageHandler previous_ = nullptr;
  QStringList warnings_;
};

}  // namespace vermio::skin_test
