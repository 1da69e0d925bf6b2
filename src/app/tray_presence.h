// The program's presence in the desktop's tray: the icon (with its unplugged
// look), its menu with "Config" and "Exit", the tooltip that says whether the
// mouse holds the latest settings, and the notifications shown while the
// window is hidden (from the tray, or through the desktop's notification
// service where there is no tray). A tray host that appears after the
// program started gets the icon too.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/notify/desktop_notifier.h"

namespace vermio {

class TrayPresence final : public QObject {
  Q_OBJECT

 public:
  // dataDir holds Icon.ico and IconUnplug.ico. The notifier may be none;
  // trayAvailable says whether the desktop shows tray icons now (none asks
  // Qt).
  TrayPresence(QObject* parent, const std::filesystem::path& dataDir,
               std::unique_ptr<DesktopNotifier> notifier, std::function<bool()> trayAvailable);

  bool Available() const;
  // Shown, with the normal icon, while the mouse is connected; "Config"
  // works only then.
  void SetConnected(bool connected);
  // Off while a write runs: the menu cannot start another one.
  void SetEnabled(bool enabled);
  void SetOutOfStep(bool outOfStep);
  void SetMenuCaptions();
  // Tells the user outside the window: a message from the tray icon, else a
  // desktop notification; false when neither could be shown.
  bool Notify(const QString& title, const QString& body);

  // Whether the icon is in the tray now, and what its tooltip says.
  bool IconShown() const;
  const QString& Tooltip() const { return tooltip_; }
  QAction& ConfigAction() { return *configAction_; }

 signals:
  void configRequested();
  void exitRequested();

 private slots:
  // A tray host may have appeared: the icon is made if none was.
  void OnTrayHost();

 private:
  void LoadIcons(const std::filesystem::path& dataDir);
  void CreateIcon();
  static bool TrayHostRegistered();

  std::unique_ptr<DesktopNotifier> notifier_;
  std::function<bool()> trayAvailable_;
  QString tooltip_;
  QSystemTrayIcon* icon_ = nullptr;  // none until a tray can show it
  QMenu menu_;
  QAction* configAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QIcon normal_;
  QIcon unplugged_;
  bool connected_ = false;
};

}  // namespace vermio
