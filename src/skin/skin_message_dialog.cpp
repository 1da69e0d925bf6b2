#include "skin/skin_message_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>
#include <utility>

#include "skin/skin_files.h"
#include "skin/skin_image_control.h"
#include "skin/skin_log.h"
#include "skin/skin_surface.h"

namespace vermio {
namespace {

constexpr SkinColour kMaskKey = 0xFFFFFF;

// The dialog's size before a skin gives it one.
constexpr QSize kDesignSize(215, 188);

struct ClosingElement {
  const char* name;
  int result;
};

// Elements that end the dialog and the result each gives; other elements do
// nothing.
constexpr std::array<ClosingElement, 3> kClosingElements = {{
    {"BUTTON_CANCEL", kHintCancel},
    {"BUTTON_EXIT", kHintCancel},
    {"BUTTON_OK", kHintOk},
}};

}  // namespace

QRect HintPlacement(const QRect& mainWindow, const QSize& image) {
  // Integer division truncates toward zero, also for a main window smaller
  // than the image.
  return QRect(mainWindow.left() + (mainWindow.width() - image.width()) / 2,
               mainWindow.top() + (mainWindow.height() - image.height()) / 2, image.width(),
               image.height());
}

SkinMessageDialog::SkinMessageDialog(QWidget* mainWindow, QString skinFolder)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      mainWindow_(mainWindow),
      skinFolder_(std::move(skinFolder)),
      dialogImage_(new SkinImageControl(this)) {
  setObjectName(QStringLiteral("messageDialog"));
  dialogImage_->setObjectName(QStringLiteral("dialogImage"));
  dialogImage_->move(0, 0);
  resize(kDesignSize);
}

// The dialog skin goes before the image control it is bound to.
SkinMessageDialog::~SkinMessageDialog() = default;

int SkinMessageDialog::ShowSkinDialog(const QString& fileName) {
  if (isVisible()) {
    qCWarning(lcSkin) << "dialog" << fileName << "not shown: another dialog is open";
    return kHintCancel;
  }
  skin_.reset();
  try {
    skin_ = std::make_unique<SkinSurface>(
        skinFolder_, fileName, 0, 0, this, dialogImage_,
        [this](SkinSurface&, SkinElement& button) { CloseByElement(button.Name); });
  } catch (const SkinImageError& error) {
    qCWarning(lcSkin) << "dialog skin" << fileName << "not loaded:" << error.File()
                      << error.DecoderMessage();
    return kHintCancel;
  }
  // Without a Normal image the dialog would be an invisible window with
  // nothing to click, waiting for ever.
  if (skin_->NormalImage().isNull()) {
    qCWarning(lcSkin) << "dialog skin" << fileName << "has no Normal image";
    skin_.reset();
    return kHintCancel;
  }

  setGeometry(HintPlacement(MainFrame(), dialogImage_->size()));
  skin_->ApplyWindowShape(0, 0, 0, 0, kMaskKey);
  if (!mask().isEmpty() && !mask().intersects(rect())) {
    qCWarning(lcSkin) << "dialog skin" << fileName << "has a mask that hides the whole dialog";
    skin_.reset();
    clearMask();
    return kHintCancel;
  }

  const int result = exec();
  skin_.reset();
  return result;
}

void SkinMessageDialog::reject() {
  done(kHintCancel);
}

void SkinMessageDialog::CloseByElement(const QString& name) {
  for (const ClosingElement& element : kClosingElements) {
    if (name == QLatin1String(element.name)) {
      done(element.result);
      return;
    }
  }
}

QRect SkinMessageDialog::MainFrame() const {
  if (mainWindow_) {
    return mainWindow_->frameGeometry();
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    return screen->availableGeometry();
  }
  return QRect(QPoint(0, 0), size());
}

}  // namespace vermio
