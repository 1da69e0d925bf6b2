#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include "app/no_tray_note.h"
#include "app/timing.h"
#include "base/log.h"
#include "device/device_link.h"
#include "model/profile_files.h"
#include "skin/names/dialog_names.h"
#include "skin/skin_focus.h"
#include "skin/skin_window.h"

Q_LOGGING_CATEGORY(lcMainWindow, "vermio.app.window")

namespace vermio {

namespace {

SessionSetup MakeSessionSetup(MainWindowSetup& setup) {
  SessionSetup session;
  session.configFolder = setup.folders.ConfigFolder();
  session.settingsFile = setup.folders.SettingsFile();
  session.settings = setup.settings;
  session.controller = std::move(setup.controller);
  session.pointer = std::move(setup.pointer);
  session.timing.ackTimeout = setup.ackTimeout;
  return session;
}

}  // namespace

MainWindow::MainWindow(MainWindowSetup setup)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("mainWindow"));
  // Before anything creates the native window (the shell hook asks for it).
  PrepareSkinnedWindow(*this);
  session_ = std::make_unique<MouseSession>(MakeSessionSetup(setup_));
  session_->AddListener(this);
  pump_ = std::make_unique<SessionPump>(
      *session_, [this] { return HoldsOutsideRequests(); }, this);
  tray_ = new TrayPresence(this, setup_.folders.dataDir, std::move(setup_.notifier),
                           setup_.trayAvailable);
  connect(tray_, &TrayPresence::configRequested, this, &MainWindow::OpenConfiguration);
  connect(tray_, &TrayPresence::exitRequested, this, &MainWindow::ExitProgram);
  pages_ = std::make_unique<PageStack>(*this, *session_, MakePageStackSetup());
  shellHook_ = std::move(setup_.shellHook);
  switching_ = std::make_unique<AppSwitching>(
      *session_, shellHook_.get(), static_cast<ShellWindowHandle>(winId()),
      [this](const RequestOutcome& outcome) {
        Later([this, outcome] {
          if (outcome.write) {
            ReportWriteOutcome(*outcome.write);
          } else if (!outcome.Ok()) {
            qCDebug(lcMainWindow) << "profile switch not made:"
                                  << QString::fromStdString(outcome.message);
          }
        });
      },
      this);
  captions_ = ChooseCaptionLists(setup_.systemLanguage);
  SetCaptionListInUse(captions_.inUse);

  startedOk_ = setup_.claimInstance ? setup_.claimInstance() : true;
  if (startedOk_) {
    ChooseFont();
    OwnFilesAndLoadProfiles();
    if (!pages_->ReadFrameSize()) {
      startedOk_ = false;
      skinsMissing_ = true;
      qCDebug(lcMainWindow) << "the frame's skin could not be read from" << SkinFolder();
    }
  }
  if (startedOk_) {
    PlaceAndShowInTray();
    if (!setup_.replacedAtStart.empty()) {
      OnFilesReplaced(setup_.replacedAtStart);
    }
  }
}

// The session ends first: it releases the interface and answers the requests
// still waiting while everything their answers reach is still there.
MainWindow::~MainWindow() {
  session_->Shutdown();
  session_->RemoveListener(this);
  switching_.reset();
  pages_.reset();
}

QString MainWindow::SkinFolder() const {
  // Ends in a slash, so that a file name can be appended directly.
  return QString::fromStdString(setup_.folders.SkinsFolder().string()) + QLatin1Char('/');
}

PageStackSetup MainWindow::MakePageStackSetup() {
  PageStackSetup setup;
  setup.skinFolder = SkinFolder();
  setup.configFolder = setup_.folders.ConfigFolder();
  setup.supportAddress = setup_.settings.wwwLink;
  FrameActions& actions = setup.actions;
  actions.confirm = [this](bool closeAfter) { ConfirmAndApply(closeAfter); };
  actions.cancel = [this] { close(); };
  actions.reset = [this] { ResetShownProfile(); };
  actions.minimise = [this] { showMinimized(); };
  actions.showMessage = [this](const SkinMessage& message) { ShowMessage(message); };
  actions.showSkinDialog = [this](const QString& file) {
    return hint_ ? hint_->ShowSkinDialog(file) : DialogResult::Cancelled;
  };
  actions.clicked = [this](const QString& name) { emit FrameClicked(name); };
  return setup;
}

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
  const std::unique_ptr<FolderLock> changes =
      FolderLock::ForChanges(folder, std::chrono::seconds(30));
  if (!changes) {
    qCWarning(lcMainWindow) << "a vermio-mousectl kept changing the files; they are read anyway";
  } else if (filesOwned_) {
    static_cast<void>(
        RemoveWriteLeftovers(setup_.folders.SettingsFile(), setup_.folders.ConfigFolder()));
  }
  session_->LoadProfiles();
}

// The rest of a successful start: the window's place, the tray, the menu of
// assignable functions, and the first look for the mouse.
void MainWindow::PlaceAndShowInTray() {
  // The window is as large as the frame's picture and opens centred on the
  // screen (a Wayland compositor places it itself).
  FixSkinnedWindowSize(*this, pages_->FrameSize());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  setWindowTitle(QString::fromUtf8(kProductTitle));
  QApplication::setApplicationDisplayName(QString::fromUtf8(kProductTitle));
  if (!tray_->Available()) {
    qCDebug(lcMainWindow) << "the desktop has no system tray; the program says so when its window "
                             "is first closed";
  }
  tray_->SetMenuCaptions();
  pages_->SetMenuCaptions();
  tray_->SetConnected(false);
  // The first pass of the event loop: everything the start does before the
  // program waits (tray icon, bus name, the first look for the mouse) is done.
  QTimer::singleShot(0, this, [this] {
    qCDebug(lcTiming) << "ready: the event loop is free" << MillisecondsSince(ProgramStart())
                      << "ms after the program started";
    // When the window will show on the mouse's arrival, its frame and first
    // page are built while the program waits for the mouse.
    if (setup_.showOnArrival && !isVisible()) {
      static_cast<void>(pages_->PageSkin(pages_->CurrentPage()));
    }
  });
  session_->Start();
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
  pages_->SetFontFace(face);
}

void MainWindow::ExitProgram() {
  // Must be set before close(), since closeEvent reads it to tell a real exit from hiding the
  // window.
  exitMark_ = true;
  close();
}

void MainWindow::Later(std::function<void()> work) {
  QTimer::singleShot(0, this, std::move(work));
}

bool MainWindow::HoldsOutsideRequests() const {
  return holding_ > 0 || QApplication::activeModalWidget() != nullptr;
}

bool MainWindow::focusNextPrevChild(bool next) {
  return MoveSkinFocus(*this, next) || QWidget::focusNextPrevChild(next);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (pages_->MacroEditor().removeKeyboardHook) {
    pages_->MacroEditor().removeKeyboardHook();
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
    session_->Shutdown();
    event->accept();
    QApplication::quit();
    return;
  }
  event->ignore();
  ExplainRunningWithoutTray();
  const bool wasVisible = isVisible();
  hide();
  // Edits that were not written go with the window: a script's request or a
  // switch by application works on what the files hold.
  if (wasVisible) {
    session_->Reload(RequestOrigin::Window, false, [](const RequestOutcome&) {});
  }
}

// On a desktop without a tray, the first time the user closes the window
// (once per run, until the note's "don't show again" is ticked), over the
// window that is about to go.
void MainWindow::ExplainRunningWithoutTray() {
  if (noTrayNoteShown_ || !isVisible() || !session_->Connected() || tray_->Available() ||
      NoTrayNoteHidden(setup_.folders.SettingsFile())) {
    return;
  }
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

void MainWindow::SetUiEnabled(bool enable) {
  tray_->SetEnabled(enable);
  if (enable) {
    unsetCursor();
  } else {
    setCursor(Qt::WaitCursor);
    // The keyboard comes back where it was, on the element that wrote.
    focusBeforeWrite_ = focusWidget();
  }
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->setEnabled(enable);
  }
  if (enable && focusBeforeWrite_ && focusBeforeWrite_->isVisible() && focusWidget() == nullptr) {
    focusBeforeWrite_->setFocus(Qt::OtherFocusReason);
  }
  pages_->RepaintSkins();
}

// --- The frame's actions -------------------------------------------------------------

// OK and Apply: the shown profile becomes the confirmed one and the mouse's.
// A write that failed keeps the window open with the edits, so that the next
// OK or Apply sends the blocks that did not arrive.
void MainWindow::ConfirmAndApply(bool closeAfter) {
  session_->Activate(pages_->ShownProfile(), WriteMode::Normal, RequestOrigin::Window,
                     [this, closeAfter](const RequestOutcome& outcome) {
                       Later([this, closeAfter, outcome] {
                         const bool written =
                             outcome.write ? ReportWriteOutcome(*outcome.write) : outcome.Ok();
                         if (written && closeAfter) {
                           close();
                         } else {
                           pages_->ShowPage(pages_->CurrentPage());
                         }
                         emit RequestEnded();
                       });
                     });
}

// The question belongs to the profile shown when it was asked: requests from
// outside wait while it is open, and the reset it leads to is queued before
// them.
void MainWindow::ResetShownProfile() {
  const int profile = pages_->ShownProfile();
  ++holding_;
  const bool confirmed =
      hint_ && hint_->ShowSkinDialog(QString::fromLatin1(names::dialog::kResetWarnFile)) ==
                   DialogResult::Confirmed;
  if (confirmed) {
    session_->Reset(profile, [this](const RequestOutcome& outcome) {
      Later([this, outcome] {
        pages_->RefreshPages();
        if (outcome.write) {
          ReportWriteOutcome(*outcome.write);
        }
        pages_->ShowPage(pages_->CurrentPage());
        emit RequestEnded();
      });
    });
  }
  --holding_;
  session_->RetryHeld();
}

void MainWindow::ShowConfiguration(bool showWindow) {
  // Without its frame the window would be an empty rectangle.
  showWindow = showWindow && (pages_->FrameBuilt() || pages_->FrameSkin() != nullptr);
  pages_->RepaintSkins();
  if (session_->Connected()) {
    if (!isVisible()) {
      // The files as they are, and the mouse's status; the pages follow when
      // the reload has run.
      session_->Reload(RequestOrigin::Window, true, [](const RequestOutcome&) {});
      pages_->SelectProfileTab(session_->ActiveProfile());
      // A hidden window builds no skin: the tray program holds none until
      // the user opens it.
      if (showWindow) {
        pages_->ShowPage(pages_->CurrentPage());
      }
      setVisible(showWindow);
    }
    if (showWindow) {
      if (isMinimized()) {
        showNormal();
      }
      show();
      raise();
      activateWindow();
    }
  }
  pages_->RepaintSkins();
}

// --- What the session tells -------------------------------------------------------

void MainWindow::OnMouseArrived(const HidDeviceInfo& info, const WriteOutcome& sync) {
  const QString firmware = QString::fromStdString(FirmwareVersionText(info.version));
  tray_->SetConnected(true);
  pages_->ShowFirmwareVersion(firmware);
  const bool show = setup_.showOnArrival;
  ShowConfiguration(show);
  setup_.showOnArrival = false;
  qCDebug(lcTiming).nospace() << "mouse arrived; synchronised" << (show ? " and shown" : "")
                              << " after " << MillisecondsSince(session_->ArrivedAt()) << " ms";
  emit MouseConnected(firmware);
  tray_->SetOutOfStep(!sync.MouseWritten());
  if (!sync.Succeeded()) {
    // Once the window is on screen (or not), where the user is.
    Later([this, sync] { TellWriteFailure(sync); });
  }
}

void MainWindow::OnMouseLeft() {
  tray_->SetConnected(false);
  pages_->ShowFirmwareVersion(QString());
  close();
  emit MouseDisconnected();
}

void MainWindow::OnBusyChanged(bool busy) {
  SetUiEnabled(!busy);
  if (busy) {
    writeStarted_ = TimingClock::now();
  }
}

void MainWindow::OnWriteEnded(int, const WriteOutcome& outcome) {
  tray_->SetOutOfStep(!outcome.MouseWritten());
  using Ms = std::chrono::duration<double, std::milli>;
  const double took = MillisecondsSince(writeStarted_);
  // The window's thread does not wait: the device thread waits for the
  // mouse while the commands are on their way.
  const MouseSession::WaitFigures& wait = session_->LastWriteWait();
  const double waited = Ms(wait.wall).count();
  const double cpu = Ms(wait.cpu).count();
  qCDebug(lcTiming).nospace() << "write took " << took << " ms, " << waited
                              << " ms of it waiting for the mouse, with " << cpu
                              << " ms of CPU meanwhile ("
                              << (waited > 0 ? 100.0 * cpu / waited : 0.0) << " %)";
}

void MainWindow::OnProfilesChanged() {
  if (isVisible()) {
    pages_->RefreshPages();
  }
}

void MainWindow::OnProfileFileChanged(int profile) {
  emit ProfileChanged(profile);
}

void MainWindow::OnActiveProfileStored(int profile) {
  emit ActiveProfileStored(profile);
}

void MainWindow::OnDpiTable() {
  if (isVisible()) {
    pages_->Sensitivity().ShowSensitivity(false);
  }
}

}  // namespace vermio
