/*
 * Starts the window in stages and then moves it between hidden, shown and exiting as the mouse and
 * the user act. The constructor builds the model, link, controls and pages first; only a
 * successful instance check leads on to the profiles, the frame size and the tray, so a failed
 * start leaves the tray pointers null. Afterwards the device link calls Connected and
 * Disconnected, which update the tray and the window. Closing hides the window unless exitMark_
 * was set first. Pages read state_ and reach the window through callbacks, so none may outlive it.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include "app/no_tray_note.h"
#include "app/timing.h"
#include "base/log.h"
#include "model/catalogue.h"
#include "model/profile_files.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_window.h"

Q_LOGGING_CATEGORY(lcMainWindow, "vermio.app.window")

namespace vermio {

// The owned parts are moved out of setup_, not out of the parameter, which is already emptied by
// then. This relies on setup_ being declared before them in the class.
MainWindow::MainWindow(MainWindowSetup setup)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window),
      setup_(std::move(setup)),
      controller_(std::move(setup_.controller)),
      pointer_(std::move(setup_.pointer)),
      shellHook_(std::move(setup_.shellHook)),
      notifier_(std::move(setup_.notifier)) {
  setObjectName(QStringLiteral("mainWindow"));
  // Before anything creates the native window (the shell hook asks for it).
  PrepareSkinnedWindow(*this);
  // All three profile numbers start from the stored one, so the active and the edited profile
  // agree until something changes them.
  state_.ActiveProfile = state_.BaseProfile = state_.EditedProfile = setup_.settings.currentProfile;
  ClearLaunchState(state_);
  waiter_ = std::make_unique<QtWaiter>(*controller_, this);
  store_ = std::make_unique<WatchedProfileStore>(setup_.folders.ConfigFolder(),
                                                 setup_.folders.SettingsFile());
  store_->SetListeners([this](int p) { emit ProfileChanged(p); },
                       [this](int p) { emit ActiveProfileStored(p); });
  // The link receives the waiter, the pointer settings and the store by dereferencing them, so all
  // of these must exist before it is made.
  link_ = std::make_unique<DeviceLink>(*controller_, state_, *waiter_, *pointer_,
                                       static_cast<DeviceLinkHost&>(*this), *store_,
                                       MouseIds{setup_.settings.vid, setup_.settings.pid});

  // Pages are made even when the start fails later. They get callbacks and references only, and no
  // skin is built here.
  CreateControls();
  ConnectShellHook();
  captions_ = ChooseCaptionLists(setup_.systemLanguage);
  SetCaptionListInUse(captions_.inUse);

  // Without a check to run, the process counts as the one that serves. When the check refuses,
  // nothing below touches the profile files or the tray.
  startedOk_ = setup_.claimInstance ? setup_.claimInstance() : true;
  if (startedOk_) {
    // The font choice reads captions_, so the caption lists must have been chosen by now.
    ChooseFont();
    OwnFilesAndLoadProfiles();
    if (!ReadFrameSize()) {
      // Both flags are set so that the caller can tell missing skins from a start refused by the
      // instance check, which clears startedOk_ alone.
      startedOk_ = false;
      skinsMissing_ = true;
      qCDebug(lcMainWindow) << "the frame's skin could not be read from" << SkinFolder();
    }
  }
  if (startedOk_) {
    PlaceAndShowInTray();
  }
}

// Two locks with different lifetimes: ownership stays in filesOwned_ as long as the window lives,
// while the lock for changes covers only the load and goes at the end of this method. Failing to
// get either one is logged and does not stop the start.
void MainWindow::OwnFilesAndLoadProfiles() {
  const std::filesystem::path& folder = setup_.folders.settingsDir;
  filesOwned_ = FolderLock::Own(folder);
  if (!filesOwned_) {
    const std::optional<pid_t> owner = FolderOwner(folder);
    qCWarning(lcMainWindow).noquote()
        << QStringLiteral(
               "another process (%1) keeps the files in %2 as its own; changes "
               "made here and there may overwrite each other")
               .arg(owner ? QString::number(*owner) : QStringLiteral("unknown"),
                    QString::fromStdString(folder.string()));
  }
  // Waits up to 30 seconds for a change in progress, so that the profiles are not read half
  // changed. A null result means the wait was in vain.
  const std::unique_ptr<FolderLock> changes =
      FolderLock::ForChanges(folder, std::chrono::seconds(30));
  if (!changes) {
    qCWarning(lcMainWindow) << "a vermio-mousectl kept changing the files; they are read anyway";
  }
  LoadProfiles(state_, setup_.folders.ConfigFolder(), -1);
}

// Fills switching_ before the callback is set, since every event hands it to OnDesktopWindowEvent.
// Without a watcher, switching_ keeps its defaults and no switch request starts here.
void MainWindow::ConnectShellHook() {
  if (!shellHook_) {
    return;
  }
  switching_.ownWindow = static_cast<ShellWindowHandle>(winId());
  // The token is this window's address. A request carries it back to OnProfileSwitchRequested,
  // which passes its own token along for comparison.
  switching_.senderToken = SwitchToken();
  switching_.post = QueuedSwitchPoster(
      this, [this](const SwitchRequest& request) { OnProfileSwitchRequested(request); });
  shellHook_->SetOnShellMessage(
      [this](int message, ShellWindowHandle window, const std::string& path) {
        OnDesktopWindowEvent(state_, switching_, message, window, path);
      });
}

// The rest of a successful start: the window's place, the tray, the menu of
// assignable functions, and the first look for the mouse.
void MainWindow::PlaceAndShowInTray() {
  // The window is as large as the frame's picture and opens centred on the
  // screen (a Wayland compositor places it itself).
  FixSkinnedWindowSize(*this, frameSize_);
  // There may be no primary screen, and then the window keeps its default place. For an available
  // area of 1920 x 1080 at the origin and a frame of 800 x 600, the centre is (959, 539) and the
  // corner lands at (559, 239).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  setWindowTitle(QString::fromUtf8(kProductTitle));
  QApplication::setApplicationDisplayName(QString::fromUtf8(kProductTitle));
  CreateTray();
  BuildButtonMenu();
  // The menu must be filled before it is prepared for drawing, and buttonPage_ must exist before
  // an entry can be chosen. The result is kept as a property on the menu itself.
  buttonMenu_.setProperty(
      "ownerDraw",
      PrepareOwnerDrawMenu(
          buttonMenu_, [this](QAction& entry) { buttonPage_->OnFunctionChosen(entry); }, this));
  // Needs both CreateTray and BuildButtonMenu to have run: it uses the tray actions without a null
  // check and finds the menu entries by object name.
  SetMenuCaptions();
  UpdateDeviceIndicators();
  link_->SetStartedOk(true);
  // The first pass of the event loop: everything the start does before the
  // program waits (tray icon, bus name, the first look for the mouse) is done.
  QTimer::singleShot(0, this, [this] {
    qCDebug(lcTiming) << "ready: the event loop is free" << MillisecondsSince(ProgramStart())
                      << "ms after the program started";
    // When the window will show on the mouse's arrival, its frame and first
    // page are built while the program waits for the mouse.
    if (setup_.showOnArrival && !isVisible()) {
      static_cast<void>(EnsurePage(currentPage_));
    }
  });
  // A link that already has its mouse is left alone.
  if (!link_->Connected()) {
    controller_->Rescan();
    controller_->DispatchEvents();
    link_->EnumerateDevices();
  }
}

// Waiting is ended first and the watcher is stopped before link_ is reset, because a window event
// can lead to a profile switch, which dereferences link_.
MainWindow::~MainWindow() {
  waiter_->SetTerminating();
  if (shellHook_) {
    shellHook_->Deactivate();
  }
  link_.reset();  // releases the interface before the controller goes
  DestroySkins();
}

void MainWindow::CreateControls() {
  frameImage_ = new SkinImageControl(this);
  frameImage_->setObjectName(QStringLiteral("frameImage"));
  // The names stand in page index order, the same order as the array in PageAt. A new page must
  // take the same position in both.
  static const char* const kPageImages[kPageCount] = {"buttonsPageImage", "sensitivityPageImage",
                                                      "macroPageImage", "lightingPageImage",
                                                      "helpPageImage"};
  for (int i = 0; i < kPageCount; ++i) {
    pageImages_[static_cast<std::size_t>(i)] = new SkinImageControl(this);
    pageImages_[static_cast<std::size_t>(i)]->setObjectName(QString::fromLatin1(kPageImages[i]));
  }
  // Each control shows once its skin is built; until then it would be an
  // empty patch in the corner.
  frameImage_->hide();
  for (SkinImageControl* image : pageImages_) {
    image->hide();
  }
  CreatePages();
}

// Each callback looks at the window's members when it is called, not when it is made. That is why
// contexts can be handed out before the message dialog is set or any skin is built.
PageContext MainWindow::MakePageContext() {
  PageContext context;
  context.state = &state_;
  // Pages reach each other's skins only where they were built: a page built
  // later shows the edited profile as it is then.
  context.pageSkin = [this](int page) { return BuiltPageSkin(page); };
  context.showSkinDialog = [this](const QString& file) {
    // hint_ becomes null by itself when the dialog is destroyed. A question that cannot be shown
    // counts as cancelled.
    return hint_ ? hint_->ShowSkinDialog(file) : DialogResult::Cancelled;
  };
  context.showMessage = [this](const SkinMessage& message) { ShowMessage(message); };
  context.repaintSkins = [this] { RepaintSkins(); };
  return context;
}

// The order of creation is free where pages refer to each other: the sensitivity page's callback
// looks up lightingPage_ only when it runs. buttonMenu_ is still empty here and is filled later in
// place, so the reference stays good.
void MainWindow::CreatePages() {
  buttonPage_ = std::make_unique<ButtonPage>(
      MakePageContext(), buttonMenu_, [this](const QString& skinFile, EditorMode mode, Bytes slot) {
        return editor_.openEditor ? editor_.openEditor(skinFile, mode, slot)
                                  : DialogResult::Cancelled;
      });
  lightingPage_ = std::make_unique<LightingPage>(
      MakePageContext(), *this, setup_.folders.ConfigFolder() / kCustomColourFileName);
  sensitivityPage_ = std::make_unique<SensitivityPage>(
      MakePageContext(), [this] { lightingPage_->ShowLightColour(); });
  // Passes the member itself, not a copy, so a link set later through SetMacroEditor reaches the
  // page without telling it.
  macroPage_ = std::make_unique<MacroPage>(editor_);
  helpPage_ =
      std::make_unique<HelpPage>(QStringLiteral(VERMIO_FILE_VERSION), setup_.settings.wwwLink);
  profiles_ = std::make_unique<ProfileManagement>(MakePageContext(), *this, SkinFolder(),
                                                  setup_.folders.ConfigFolder(),
                                                  [this] { RefreshPages(); });
}

// The index must lie in 0 to kPageCount - 1; unlike BuiltPageSkin, this does not check it.
ConfigurationPage& MainWindow::PageAt(int index) {
  const std::array<ConfigurationPage*, kPageCount> pages = {
      buttonPage_.get(), sensitivityPage_.get(), macroPage_.get(), lightingPage_.get(),
      helpPage_.get()};
  return *pages[static_cast<std::size_t>(index)];
}

QString MainWindow::SkinFolder() const {
  // Ends in a slash, so that a file name can be appended directly.
  return QString::fromStdString(setup_.folders.SkinsFolder().string()) + QLatin1Char('/');
}

// Gives null both for an index out of range and for a page whose skin is not built yet, and never
// builds one, so callers can use it without making a tray-only program load skins.
SkinSurface* MainWindow::BuiltPageSkin(int index) const {
  return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

void MainWindow::ChooseFont() {
  std::vector<std::string> installed;
  for (const QString& family : QFontDatabase::families()) {
    installed.push_back(family.toStdString());
  }
  const QString face = QString::fromStdString(ChooseInterfaceFont(captions_, installed));
  QFont font = this->font();
  if (font.family() != face) {
    font.setFamily(face);
    setFont(font);
  }
  SkinSurface::SetDefaultFontFace(face);
  // Skins that exist already are changed and repainted one by one. During construction every entry
  // is still null. The pages are listed by number, so a new page needs its own entry here.
  for (SkinSurface* skin : {frame_.get(), BuiltPageSkin(0), BuiltPageSkin(1), BuiltPageSkin(2),
                            BuiltPageSkin(3), BuiltPageSkin(4)}) {
    if (skin != nullptr) {
      skin->SetFontFace(face);
      skin->PaintAll();
    }
  }
}

void MainWindow::LoadTrayIcons() {
  const QString home = QString::fromStdString(setup_.folders.dataDir.string());
  const QString unplugged = home + QStringLiteral("/IconUnplug.ico");
  const QString normal = home + QStringLiteral("/Icon.ico");
  // The check for the file keeps a missing icon null, which SetTrayImage relies on: a QIcon made
  // from a path need not be null even if nothing can be read from it.
  if (QFile::exists(unplugged)) {
    trayIconUnplugged_ = QIcon(unplugged);
  }
  if (QFile::exists(normal)) {
    trayIconNormal_ = QIcon(normal);
    if (!trayIconNormal_.isNull()) {
      QApplication::setWindowIcon(trayIconNormal_);
    }
  }
}

// Leaves the icon hidden; UpdateDeviceIndicators shows it while a mouse is connected. The texts
// given here are replaced by SetMenuCaptions, but the object names stay. From here on trayIcon_ is
// non-null, which other methods take as the sign that both tray actions exist.
void MainWindow::CreateTray() {
  LoadTrayIcons();
  trayIcon_ = new QSystemTrayIcon(this);
  trayIcon_->setToolTip(QString::fromUtf8(kProductTitle));
  configAction_ = trayMenu_.addAction(QStringLiteral("Config"));
  configAction_->setObjectName(QStringLiteral("Config"));
  trayMenu_.addSeparator();
  exitAction_ = trayMenu_.addAction(QStringLiteral("Exit"));
  exitAction_->setObjectName(QStringLiteral("Exit"));
  trayIcon_->setContextMenu(&trayMenu_);
  connect(configAction_, &QAction::triggered, this, &MainWindow::OpenConfiguration);
  connect(exitAction_, &QAction::triggered, this, &MainWindow::ExitProgram);
  connect(trayIcon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
              OpenConfiguration();
            }
          });
  if (!TrayAvailable()) {
    qCDebug(lcMainWindow) << "the desktop has no system tray; the program says so when its window "
                             "is first closed";
  }
}

// The menu of assignable functions: submenus and leaf entries in menu order,
// each leaf carrying its catalogue row.
void MainWindow::BuildButtonMenu() {
  buttonMenu_.setObjectName(QStringLiteral("functionMenu"));
  QMenu* submenu = nullptr;
  for (const ButtonMenuEntry& entry : ButtonMenuEntries()) {
    const QString name =
        QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
    // A negative row marks a submenu, which collects the deeper entries after it. With rows -1, 4
    // at depth 1 and 9 at depth 0, entry 4 goes into the submenu and entry 9 into the top menu.
    if (entry.row < 0) {
      submenu = buttonMenu_.addMenu(name);
      submenu->setObjectName(name);
      submenu->menuAction()->setObjectName(name);
      // Visibility is set on the submenu's action, because that is its entry in the parent menu;
      // making the QMenu itself visible would pop it up.
      submenu->menuAction()->setVisible(entry.visible);
      continue;
    }
    QMenu* parent = entry.depth > 0 && submenu != nullptr ? submenu : &buttonMenu_;
    QAction* action = parent->addAction(name);
    action->setObjectName(name);
    action->setData(entry.row);
    action->setVisible(entry.visible);
  }
}

void MainWindow::SetMenuCaptions() {
  configAction_->setText(QString::fromStdString(CaptionText(kCaptionTrayConfiguration)));
  exitAction_->setText(QString::fromStdString(CaptionText(kCaptionTrayExit)));
  const auto caption = [](const ButtonMenuEntry& entry) {
    return QString::fromStdString(CaptionText(entry.captionIndex));
  };
  for (const ButtonMenuEntry& entry : ButtonMenuEntries()) {
    const QString name =
        QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
    // Entries are matched by the object names given in BuildButtonMenu, in submenus too. Changing
    // a name in only one of the two places would leave the old caption standing.
    for (QAction* action : buttonMenu_.findChildren<QAction*>(name)) {
      action->setText(caption(entry));
    }
    if (QMenu* sub = buttonMenu_.findChild<QMenu*>(name)) {
      sub->setTitle(caption(entry));
    }
  }
}

// Follows the link's state rather than a parameter, so it can be called at any time once link_
// exists. Before CreateTray the tray part is skipped. firmwareText_ must be up to date before a
// call made while connected.
void MainWindow::UpdateDeviceIndicators() {
  const bool connected = link_->Connected();
  if (trayIcon_ != nullptr) {
    trayIcon_->setVisible(connected);
    SetTrayImage(connected);
    configAction_->setEnabled(connected);
  }
  if (connected) {
    if (SkinSurface* help = BuiltPageSkin(kPageHelp)) {
      HelpPage::ShowFirmwareVersion(*help, firmwareText_);
    }
  } else {
    hide();
  }
}

// The normal icon is the base: without it the tray image stays as it was, even if the unplugged
// one was loaded. Without the unplugged icon, the normal one serves both states. The tray icon
// must exist.
void MainWindow::SetTrayImage(bool connected) {
  const QIcon* candidate = trayIconNormal_.isNull() ? nullptr : &trayIconNormal_;
  if (candidate != nullptr && !trayIconUnplugged_.isNull() && !connected) {
    candidate = &trayIconUnplugged_;
  }
  if (candidate != nullptr) {
    trayIcon_->setIcon(*candidate);
  }
}

void MainWindow::ExitProgram() {
  // Must be set before close(), since closeEvent reads it to tell a real exit from hiding the
  // window.
  exitMark_ = true;
  close();
}

void MainWindow::OpenConfiguration() {
  ShowConfiguration(true, false);
}

void MainWindow::OnCloseRequested() {
  ExitProgram();
}

void MainWindow::OnShowRequested() {
  ShowConfiguration(true, false);
}

bool MainWindow::HoldsOutsideRequests() const {
  return QApplication::activeModalWidget() != nullptr;
}

void MainWindow::OnProfileSwitchRequested(const SwitchRequest& request) {
  if (HoldsOutsideRequests()) {
    // The request is copied into the timer and tried again every 100 ms until no modal dialog is
    // open. Naming this window as the timer's context drops the retry if the window is destroyed.
    QTimer::singleShot(kOutsideRequestRetry, this,
                       [this, request] { OnProfileSwitchRequested(request); });
    return;
  }
  const std::optional<WriteOutcome> outcome = HandleSwitchProfile(
      state_, *link_, SwitchToken(), request, [this] { SelectProfileTab(state_.EditedProfile); });
  // No outcome means the request was turned down and nothing was written, so there is nothing to
  // report to the user.
  if (!outcome) {
    qCDebug(lcMainWindow) << "profile switch request" << request.profile << "ignored";
    return;
  }
  ReportWriteOutcome(*outcome);
}

// Key recording, the auxiliary windows and an open message end on every close, whether the program
// exits or only hides. The guarded pointers skip windows that were already destroyed.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (editor_.removeKeyboardHook) {
    editor_.removeKeyboardHook();
  }
  for (const QPointer<QWidget>& window : auxiliary_) {
    if (window) {
      window->close();
    }
  }
  if (hint_) {
    hint_->reject();
  }
  if (exitMark_) {
    waiter_->SetTerminating();
    event->accept();
    QApplication::quit();
    return;
  }
  // Refusing the event keeps the program running. The note must come before hide(), because it is
  // shown only while the window is visible.
  event->ignore();
  ExplainRunningWithoutTray();
  hide();
}

bool MainWindow::TrayAvailable() const {
  return setup_.trayAvailable ? setup_.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

// On a desktop without a tray, the first time the user closes the window
// (once per run, until the note's "don't show again" is ticked), over the
// window that is about to go.
void MainWindow::ExplainRunningWithoutTray() {
  // The settings file is asked last, so it is consulted only when the cheaper conditions have all
  // left the note due.
  if (noTrayNoteShown_ || !isVisible() || !link_->Connected() || TrayAvailable() ||
      NoTrayNoteHidden(setup_.folders.SettingsFile())) {
    return;
  }
  // Set before the note opens, so that another close arriving meanwhile cannot open a second one.
  // A note that fails to show counts too, which limits the warning to once per run.
  noTrayNoteShown_ = true;
  NoTrayNote note(this, SkinFolder());
  const NoTrayNote::Outcome outcome = note.Show();
  if (!outcome.shown) {
    qCWarning(lcMainWindow) << "the program keeps running without a window; this desktop has no "
                               "tray: start it again from the menu to open the window";
  } else if (outcome.dontShowAgain && !HideNoTrayNote(setup_.folders.SettingsFile())) {
    qCWarning(lcMainWindow) << "could not store \"don't show again\" in"
                            << QString::fromStdString(setup_.folders.SettingsFile().string());
  }
}

// Enabling the window does not by itself enable the configuration entry, which also needs a
// connected mouse. While disabled, the exit entry is blocked as well.
void MainWindow::SetUiEnabled(bool enable) {
  if (trayIcon_ != nullptr) {
    configAction_->setEnabled(enable && link_->Connected());
    exitAction_->setEnabled(enable);
  }
  if (enable) {
    unsetCursor();
  } else {
    setCursor(Qt::WaitCursor);
  }
  // Direct children are enough, since Qt disables the widgets inside a disabled one along with it.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->setEnabled(enable);
  }
  RepaintSkins();
}

bool MainWindow::ShellHookActive() const {
  return shellHook_ && shellHook_->Active();
}

void MainWindow::SetShellHookActive(bool active) {
  // Asking for the state the watcher is already in does nothing, so it is never started twice. A
  // failed start is only logged, and ShellHookActive still gives the true state because it asks
  // the watcher.
  if (!shellHook_ || active == shellHook_->Active()) {
    return;
  }
  if (!active) {
    shellHook_->Deactivate();
  } else if (!shellHook_->Activate()) {
    qCDebug(lcMainWindow) << "the watcher of linked applications could not be started";
  }
}

void MainWindow::Connected(const HidDeviceInfo& info) {
  // Stored before the indicators are updated, because a help page that is already built shows this
  // text from there.
  firmwareText_ = QString::fromStdString(FirmwareVersionText(info.version));
  UpdateDeviceIndicators();
  const bool show = setup_.showOnArrival;
  ShowConfiguration(show, true);
  // Only the first arrival may open the window; a mouse plugged in again later reloads the
  // configuration without showing it. The old value is kept in show for the log line.
  setup_.showOnArrival = false;
  qCDebug(lcTiming).nospace() << "mouse arrived; synchronised" << (show ? " and shown" : "")
                              << " after " << MillisecondsSince(link_->ArrivedAt()) << " ms";
  emit MouseConnected(firmwareText_);
  ReportArrivalOutcome();
}

void MainWindow::Disconnected() {
  UpdateDeviceIndicators();
  // The window is hidden by now, but closing it still runs closeEvent, which stops key recording
  // and closes the auxiliary windows. Unless exitMark_ is set, the program stays alive to wait for
  // the mouse.
  close();
  emit MouseDisconnected();
}

QString MainWindow::FirmwareText() const {
  // The text of the last mouse is kept after it leaves, so the connection decides whether it may
  // be shown.
  return link_->Connected() ? firmwareText_ : QString();
}

QString MainWindow::DevicePath() const {
  return link_->Connected() && link_->ConfigDevice()
             ? QString::fromStdString(link_->ConfigDevice()->Info().path)
             : QString();
}

WriteOutcome MainWindow::ApplyToMouse(bool makeActive, bool force) {
  // The waiter's totals keep growing over its life, so the share of this write is the difference
  // between after and before. If 150 ms were waited and 3 ms of CPU used meanwhile, the log says 2
  // %; with no waiting it says 0 instead of dividing by zero.
  const WaitTotals before = waiter_->Totals();
  const auto started = TimingClock::now();
  WriteOutcome outcome = link_->ApplyToMouse(makeActive, force);
  using Ms = std::chrono::duration<double, std::milli>;
  const double waited = Ms(waiter_->Totals().wall - before.wall).count();
  const double cpu = Ms(waiter_->Totals().cpu - before.cpu).count();
  qCDebug(lcTiming).nospace() << "write took " << MillisecondsSince(started) << " ms, " << waited
                              << " ms of it waiting for the mouse, with " << cpu
                              << " ms of CPU meanwhile ("
                              << (waited > 0 ? 100.0 * cpu / waited : 0.0) << " %)";
  // The outcome is handed back untouched and not reported here; that is left to the caller.
  return outcome;
}

}  // namespace vermio
