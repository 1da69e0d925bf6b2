#include "skin/skinned_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <utility>

#include "platform/window/modal_dialog_hint.h"
#include "skin/names/dialog_words.h"
#include "skin/skin_files.h"
#include "skin/skin_focus.h"
#include "skin/skin_image_control.h"
#include "skin/skin_log.h"
#include "skin/skin_surface.h"
#include "skin/skin_window.h"

namespace vermio {
namespace {

constexpr SkinColour kMaskKey = 0xFFFFFF;

int ResultCode(DialogResult result) {
  return result == DialogResult::Confirmed ? QDialog::Accepted : QDialog::Rejected;
}

// What a closing element is called when the dialog does not say: a close
// box is "Close", another cancelling element "Cancel", a confirming one "OK".
QString ClosingLabel(const ClosingElement& closing) {
  const QLatin1String name(closing.name);
  if (name == QLatin1String(names::dialog::kExit) ||
      name == QLatin1String(names::dialog::kExitTitle)) {
    return QStringLiteral("Close");
  }
  return closing.result == DialogResult::Confirmed ? QStringLiteral("OK")
                                                   : QStringLiteral("Cancel");
}

}  // namespace

// With a main window 301 wide at left 100 and an image 400 wide, -99 / 2 gives -49, so the dialog
// starts at 51.
QRect DialogPlacement(const QRect& mainWindow, const QSize& image) {
  // Integer division truncates toward zero, also for a main window smaller
  // than the image.
  return QRect(mainWindow.left() + (mainWindow.width() - image.width()) / 2,
               mainWindow.top() + (mainWindow.height() - image.height()) / 2, image.width(),
               image.height());
}

SkinnedDialog::SkinnedDialog(QWidget* mainWindow, QString skinFolder,
                             std::span<const ClosingElement> closing)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      mainWindow_(mainWindow),
      skinFolder_(std::move(skinFolder)),
      closing_(closing),
      dialogImage_(new SkinImageControl(this)) {
  dialogImage_->setObjectName(QStringLiteral("dialogImage"));
  dialogImage_->move(0, 0);
  PrepareSkinnedWindow(*this);
  HintModalWhileShown(*this);
}

// The dialog skin goes before the image control it is bound to.
SkinnedDialog::~SkinnedDialog() = default;

bool SkinnedDialog::LoadSkin(const QString& fileName) {
  if (isVisible()) {
    qCWarning(lcSkin) << "dialog" << fileName << "not shown: another dialog is open";
    return false;
  }
  skin_.reset();
  try {
    skin_ = std::make_unique<SkinSurface>(
        skinFolder_, fileName, 0, 0, this, dialogImage_,
        [this](SkinSurface& skin, SkinElement& element) { OnElementClicked(skin, element); });
  } catch (const SkinImageError& error) {
    qCWarning(lcSkin) << "dialog skin" << fileName << "not loaded:" << error.File()
                      << error.DecoderMessage();
    return false;
  }
  // Without a Normal image the dialog would be an invisible window with
  // nothing to click, waiting for ever.
  if (skin_->NormalImage().isNull()) {
    qCWarning(lcSkin) << "dialog skin" << fileName << "has no Normal image";
    skin_.reset();
    return false;
  }
  // Each dialog is titled for what it asks, not with the program's name.
  // Words drawn into the images are told to assistive technology.
  QStringList spoken;
  if (const auto* words = names::dialog::WordsOf(fileName.toStdString()); words != nullptr) {
    setWindowTitle(QString::fromUtf8(words->title));
    for (const char* text : {words->message, words->note}) {
      if (*text != '\0') {
        spoken << QString::fromUtf8(text);
      }
    }
  }
  setAccessibleDescription(spoken.join(QLatin1Char(' ')));
  skin_->SetSpokenTexts(spoken);
  skin_->SetSpokenName(windowTitle());
  for (const ClosingElement& closing : closing_) {
    const QString name = QLatin1String(closing.name);
    if (skin_->FindOptionalButton(name) != nullptr) {
      skin_->SetAccess(name, {SkinRole::Button, ClosingLabel(closing), {}, {}, false});
    }
  }
  FixSkinnedWindowSize(*this, dialogImage_->size());
  setGeometry(DialogPlacement(MainFrame(), dialogImage_->size()));
  skin_->ApplyWindowShape(0, 0, 0, 0, kMaskKey);
  if (!mask().isEmpty() && !mask().intersects(rect())) {
    qCWarning(lcSkin) << "dialog skin" << fileName << "has a mask that hides the whole dialog";
    skin_.reset();
    clearMask();
    return false;
  }
  return true;
}

DialogResult SkinnedDialog::RunLoadedSkin() {
  // Any other code (the dialog ended from outside) counts as cancelled.
  const int code = exec();
  // Freed here and not in Finish, which runs inside the surface's own click callback.
  skin_.reset();
  return code == QDialog::Accepted ? DialogResult::Confirmed : DialogResult::Cancelled;
}

void SkinnedDialog::Finish(DialogResult result) {
  done(ResultCode(result));
}

SkinElement* SkinnedDialog::DefaultElement() const {
  if (!skin_) {
    return nullptr;
  }
  for (const ClosingElement& closing : closing_) {
    SkinElement* element = skin_->FindOptionalButton(QLatin1String(closing.name));
    if (closing.result == DialogResult::Confirmed && element != nullptr && element->Visible &&
        element->Enabled) {
      return element;
    }
  }
  return nullptr;
}

bool SkinnedDialog::focusNextPrevChild(bool next) {
  return MoveSkinFocus(*this, next) || QDialog::focusNextPrevChild(next);
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // No element with the focus took it: the default element is pressed.
    if (SkinElement* element = DefaultElement(); element != nullptr && !event->isAutoRepeat()) {
      skin_->PressElement(*element);
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SkinnedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The default element has the focus, without a ring until the keyboard
  // is used: Return presses it, and assistive technology names it.
  if (skin_ && (focusWidget() == nullptr || focusWidget() == dialogImage_)) {
    skin_->FocusOn(DefaultElement(), Qt::OtherFocusReason);
  }
}

void SkinnedDialog::OnClosingElement(DialogResult result) {
  Finish(result);
}

void SkinnedDialog::OnOtherElement(SkinSurface&, SkinElement&) {}

void SkinnedDialog::OnElementClicked(SkinSurface& skin, SkinElement& element) {
  for (const ClosingElement& closing : closing_) {
    if (element.Name == QLatin1String(closing.name)) {
      OnClosingElement(closing.result);
      return;
    }
  }
  OnOtherElement(skin, element);
}

QRect SkinnedDialog::MainFrame() const {
  // The QPointer turns null if the main window is destroyed first.
  if (mainWindow_) {
    return mainWindow_->frameGeometry();
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    return screen->availableGeometry();
  }
  // LoadSkin has already fixed the size, so centring over this rectangle puts the dialog at 0, 0.
  return QRect(QPoint(0, 0), size());
}

}  // namespace vermio
