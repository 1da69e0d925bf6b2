/*
 * Keeps a tray menu from the start, and adds the icon only once a tray can show it. Until then the
 * connection state and tooltip text are stored in members, and CreateIcon and SetConnected put
 * them on the icon when it is made. The menu and a double click on the icon end in two signals for
 * the owner to act on. Notify uses the icon while it is visible, and the notifier otherwise.
 */
#include "app/tray_presence.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>

#include "app/product.h"
#include "model/captions.h"

namespace vermio {

namespace {

// Where the desktop's tray host is found: the StatusNotifierWatcher, which
// says whether a host shows the items registered with it.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// Milliseconds that the blocking query in TrayHostRegistered may hold up its caller.
constexpr int kWatcherTimeoutMs = 1000;

const QString kOutOfStepHint = QStringLiteral(
    "The mouse does not hold your latest settings: open the window and press Apply.");

}  // namespace

TrayPresence::TrayPresence(QObject* parent, const std::filesystem::path& dataDir,
                           std::unique_ptr<DesktopNotifier> notifier,
                           std::function<bool()> trayAvailable)
    : QObject(parent),
      notifier_(std::move(notifier)),
      trayAvailable_(std::move(trayAvailable)),
      tooltip_(QString::fromUtf8(kProductTitle)) {
  LoadIcons(dataDir);
  configAction_ = menu_.addAction(QStringLiteral("Config"));
  // SetMenuCaptions changes the visible text, while the object name stays fixed.
  configAction_->setObjectName(QStringLiteral("Config"));
  menu_.addSeparator();
  exitAction_ = menu_.addAction(QStringLiteral("Exit"));
  exitAction_->setObjectName(QStringLiteral("Exit"));
  connect(configAction_, &QAction::triggered, this, &TrayPresence::configRequested);
  connect(exitAction_, &QAction::triggered, this, &TrayPresence::exitRequested);

  // On X11 an icon waits for a tray of the X server to appear. Elsewhere only
  // a tray host on the session bus shows one, and Qt settles once per run,
  // when the first icon is made, whether such a host exists: so the icon is
  // made only once a host is there, also when it starts after the program
  // (a desktop shell at login, an extension switched on), and the program
  // never asks Qt for an icon that nothing can show.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // The new icon is still hidden; the first SetConnected(true) shows it.
    CreateIcon();
    return;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return;
  }
  auto* watcher = new QDBusServiceWatcher(kWatcherService, bus,
                                          QDBusServiceWatcher::WatchForRegistration, this);
  // Two events are needed because the watcher can come up before any host: then this call finds no
  // host and leaves icon_ null, and the host's own signal below brings the next try.
  connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayPresence::OnTrayHost);
  bus.connect(kWatcherService, kWatcherPath, kWatcherService,
              QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(OnTrayHost()));
  // A host that was there before the program sends no signal, so it is looked for once here.
  OnTrayHost();
}

void TrayPresence::OnTrayHost() {
  // May run many times, as both signals lead here; the null check keeps it to one icon.
  if (icon_ != nullptr || !TrayHostRegistered()) {
    return;
  }
  CreateIcon();
  // Earlier SetConnected calls found no icon to change, so the stored state is applied now.
  SetConnected(connected_);
}

bool TrayPresence::TrayHostRegistered() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // With no owner of the name the answer is no at once, without a blocking call.
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService)) {
    return false;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kWatcherTimeoutMs);
  // Get wraps the property in a variant, which is unpacked before the bool is read. An error reply
  // or a timeout counts as no host.
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void TrayPresence::CreateIcon() {
  icon_ = new QSystemTrayIcon(this);
  icon_->setToolTip(tooltip_);
  icon_->setContextMenu(&menu_);
  connect(icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
              emit configRequested();
            }
          });
}

bool TrayPresence::Available() const {
  // A supplied check replaces Qt's answer entirely, even while icon_ is null.
  if (trayAvailable_) {
    return trayAvailable_();
  }
  return icon_ != nullptr && QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayPresence::IconShown() const {
  return icon_ != nullptr && icon_->isVisible();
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
  // Stored before the early return, since OnTrayHost and SetEnabled rely on it.
  connected_ = connected;
  configAction_->setEnabled(connected);
  if (icon_ == nullptr) {
    return;
  }
  icon_->setVisible(connected);
  // The unplugged look needs both files: with only IconUnplug.ico loaded, candidate stays null and
  // the icon's image is left alone.
  const QIcon* candidate = normal_.isNull() ? nullptr : &normal_;
  if (candidate != nullptr && !unplugged_.isNull() && !connected) {
    candidate = &unplugged_;
  }
  if (candidate != nullptr) {
    icon_->setIcon(*candidate);
  }
}

void TrayPresence::SetEnabled(bool enabled) {
  // Enabling with no mouse connected turns on Exit but leaves Config off.
  configAction_->setEnabled(enabled && connected_);
  exitAction_->setEnabled(enabled);
}

void TrayPresence::SetOutOfStep(bool outOfStep) {
  const QString title = QString::fromUtf8(kProductTitle);
  // Kept even without an icon, because CreateIcon reads it later.
  tooltip_ = outOfStep ? title + QLatin1Char('\n') + kOutOfStepHint : title;
  if (icon_ != nullptr) {
    icon_->setToolTip(tooltip_);
  }
}

void TrayPresence::SetMenuCaptions() {
  configAction_->setText(QString::fromStdString(CaptionText(kCaptionTrayConfiguration)));
  exitAction_->setText(QString::fromStdString(CaptionText(kCaptionTrayExit)));
}

bool TrayPresence::Notify(const QString& title, const QString& body) {
  // IconShown comes first and rules out a null icon_. With the mouse disconnected the icon is
  // hidden, so the message goes to the notifier.
  if (IconShown() && QSystemTrayIcon::isSystemTrayAvailable() &&
      QSystemTrayIcon::supportsMessages()) {
    icon_->showMessage(title, body, QSystemTrayIcon::Warning);
    return true;
  }
  return notifier_ && notifier_->Notify(title.toStdString(), body.toStdString());
}

}  // namespace vermio
