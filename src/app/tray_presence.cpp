#include "app/tray_presence.h"

#include <QApplication>
#include <QFile>

#include "app/product.h"
#include "model/captions.h"

namespace vermio {

namespace {

const QString kOutOfStepHint = QStringLiteral(
    "The mouse does not hold your latest settings: open the window and press Apply.");

}  // namespace

TrayPresence::TrayPresence(QObject* parent, const std::filesystem::path& dataDir,
                           std::unique_ptr<DesktopNotifier> notifier,
                           std::function<bool()> trayAvailable)
    : QObject(parent), notifier_(std::move(notifier)), trayAvailable_(std::move(trayAvailable)) {
  LoadIcons(dataDir);
  icon_ = new QSystemTrayIcon(this);
  icon_->setToolTip(QString::fromUtf8(kProductTitle));
  configAction_ = menu_.addAction(QStringLiteral("Config"));
  configAction_->setObjectName(QStringLiteral("Config"));
  menu_.addSeparator();
  exitAction_ = menu_.addAction(QStringLiteral("Exit"));
  exitAction_->setObjectName(QStringLiteral("Exit"));
  icon_->setContextMenu(&menu_);
  connect(configAction_, &QAction::triggered, this, &TrayPresence::configRequested);
  connect(exitAction_, &QAction::triggered, this, &TrayPresence::exitRequested);
  connect(icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
              emit configRequested();
            }
          });
}

bool TrayPresence::Available() const {
  return trayAvailable_ ? trayAvailable_() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayPresence::LoadIcons(const std::filesystem::path& dataDir) {
  const QString home = QString::fromStdString(dataDir.string());
  const QString unplugged = home + QStringLiteral("/IconUnplug.ico");
  const QString normal = home + QStringLiteral("/Icon.ico");
  if (QFile::exists(unplugged)) {
    unplugged_ = QIcon(unplugged);
  }
  if (QFile::exists(normal)) {
    normal_ = QIcon(normal);
    if (!normal_.isNull()) {
      QApplication::setWindowIcon(normal_);
    }
  }
}

void TrayPresence::SetConnected(bool connected) {
  connected_ = connected;
  icon_->setVisible(connected);
  configAction_->setEnabled(connected);
  const QIcon* candidate = normal_.isNull() ? nullptr : &normal_;
  if (candidate != nullptr && !unplugged_.isNull() && !connected) {
    candidate = &unplugged_;
  }
  if (candidate != nullptr) {
    icon_->setIcon(*candidate);
  }
}

void TrayPresence::SetEnabled(bool enabled) {
  configAction_->setEnabled(enabled && connected_);
  exitAction_->setEnabled(enabled);
}

void TrayPresence::SetOutOfStep(bool outOfStep) {
  const QString title = QString::fromUtf8(kProductTitle);
  icon_->setToolTip(outOfStep ? title + QLatin1Char('\n') + kOutOfStepHint : title);
}

void TrayPresence::SetMenuCaptions() {
  configAction_->setText(QString::fromStdString(CaptionText(kCaptionTrayConfiguration)));
  exitAction_->setText(QString::fromStdString(CaptionText(kCaptionTrayExit)));
}

bool TrayPresence::Notify(const QString& title, const QString& body) {
  if (icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
      QSystemTrayIcon::supportsMessages()) {
    icon_->showMessage(title, body, QSystemTrayIcon::Warning);
    return true;
  }
  return notifier_ && notifier_->Notify(title.toStdString(), body.toStdString());
}

}  // namespace vermio
