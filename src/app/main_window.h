// The main window: the skinned window shell of the tray program. It holds the
// mouse session (the profiles, their files and the mouse), the frame and the
// pages stacked in it (PageStack), the tray icon (TrayPresence) and the
// switching by application, and follows the session: it shows itself when
// the mouse arrives (unless started hidden), hides when the mouse goes,
// stays disabled while the session writes, and tells the user of every
// failure where the user is. It is frameless and hidden most of the time.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/macro_page.h"
#include "app/page_stack.h"
#include "app/product.h"
#include "app/session_pump.h"
#include "app/tray_presence.h"
#include "model/captions.h"
#include "model/settings.h"
#include "platform/hid/hid_controller.h"
#include "platform/home/folder_lock.h"
#include "platform/home/home_folders.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/pointer/pointer_settings.h"
#include "platform/shell/shell_hook.h"
#include "session/mouse_session.h"
#include "session/session_listener.h"
#include "skin/skin_message_dialog.h"
#include "switching/app_switching.h"

namespace vermio {

// What the process entry hands the window.
struct MainWindowSetup {
  HomeFolders folders;
  Settings settings;
  bool showOnArrival = true;
  std::unique_ptr<HidController> controller;
  std::unique_ptr<PointerSettings> pointer;
  // The watcher of linked applications' windows; none leaves switching off.
  std::unique_ptr<ShellHook> shellHook;
  // Shows failures while the window is hidden and the desktop has no tray;
  // none leaves them to the log.
  std::unique_ptr<DesktopNotifier> notifier;
  CaptionLanguage systemLanguage = CaptionLanguage::English;
  // The single-instance check, run inside the construction as the first
  // thing that may end the start; true when this process serves.
  std::function<bool()> claimInstance;
  // Whether the desktop shows tray icons now; none asks Qt.
  std::function<bool()> trayAvailable;
  // Files found unusable before the window was made (the settings file),
  // told once the start is done.
  std::vector<ReplacedFile> replacedAtStart;
  // How long the session waits for each acknowledgement (tests shorten it).
  std::chrono::milliseconds ackTimeout{3000};
};

class MainWindow final : public QWidget, private SessionListener {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowSetup setup);
  ~MainWindow() override;

  bool StartedOk() const { return startedOk_; }
  bool ExitMark() const { return exitMark_; }
  // The start failed because the skins could not be built.
  bool SkinsMissing() const { return skinsMissing_; }

  MouseSession& Session() { return *session_; }
  PageStack& Pages() { return *pages_; }
  TrayPresence& Tray() { return *tray_; }
  QString SkinFolder() const;
  const HomeFolders& Folders() const { return setup_.folders; }
  void SetMessageDialog(SkinMessageDialog* hint) { hint_ = hint; }
  void SetMacroEditor(MacroEditorLink editor) { pages_->SetMacroEditor(std::move(editor)); }
  // The close handler also closes these (the macro manager and edit windows).
  void SetAuxiliaryWindows(std::vector<QPointer<QWidget>> windows) {
    auxiliary_ = std::move(windows);
  }

  void ShowConfiguration(bool showWindow);
  void OpenConfiguration() { ShowConfiguration(true); }
  void ExitProgram();
  // From a second instance: close for real, or show the window.
  void OnCloseRequested() { ExitProgram(); }
  void OnShowRequested() { ShowConfiguration(true); }

  // --- Failures the user must know about ---------------------------------------
  // Always a warning on stderr; then the skinned message over the window
  // while it is on screen, else a notification outside it (the tray's, or the
  // desktop's notification service when there is no tray).
  void ShowMessage(const SkinMessage& message);
  // Tells the user how a write that did not fully succeed ended; true for a
  // full success. The advice fits where the user is: the window in front, or
  // the window to be opened.
  bool ReportWriteOutcome(const WriteOutcome& outcome);
  // Tells the user once, at start, that the folders where the single-instance
  // lock usually lives could be used by another user (passedOver holds why,
  // one sentence each), so the lock went to a private folder instead.
  void TellLockFolderPassedOver(const std::vector<std::string>& passedOver);
  bool OutOfStep() const { return session_->OutOfStep(); }
  // A dialog of the program is open (or the window is between a dialog and
  // the request it leads to): requests from outside wait.
  bool HoldsOutsideRequests() const;

 signals:
  // Emitted after a frame click was dispatched (tests wait on it).
  void FrameClicked(const QString& name);
  // A save changed the file of profile index (0..4).
  void ProfileChanged(int index);
  // Profile index (0..4) was made the active one; it may have been already.
  void ActiveProfileStored(int index);
  // The mouse was claimed and synchronised, or went away.
  void MouseConnected(const QString& firmwareVersion);
  void MouseDisconnected();
  // A request of the window to the session ended (tests wait on it).
  void RequestEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Tab and Shift+Tab go through the frame's and the shown page's elements
  // and the controls over them in reading order (skin/skin_focus.h).
  bool focusNextPrevChild(bool next) override;

 private:
  // SessionListener
  void OnMouseArrived(const HidDeviceInfo& info, const WriteOutcome& sync) override;
  void OnMouseLeft() override;
  void OnBusyChanged(bool busy) override;
  void OnWriteEnded(int profile, const WriteOutcome& outcome) override;
  void OnProfilesChanged() override;
  void OnProfileFileChanged(int profile) override;
  void OnActiveProfileStored(int profile) override;
  void OnDpiTable() override;
  void OnFilesReplaced(const std::vector<ReplacedFile>& files) override;

  // Takes the files of the settings folder for this process (the tool then
  // goes through it), and loads the profiles once a tool that is changing
  // them has finished.
  void OwnFilesAndLoadProfiles();
  void PlaceAndShowInTray();
  void ChooseFont();
  PageStackSetup MakePageStackSetup();
  void SetUiEnabled(bool enable);
  // Runs work from the event loop, after what is being handled now: what a
  // request's answer leads to (a message dialog above all) never runs
  // inside the session's handling of its events.
  void Later(std::function<void()> work);

  // The frame's actions.
  void ConfirmAndApply(bool closeAfter);
  void ResetShownProfile();
  void ExplainRunningWithoutTray();
  void NotifyOutsideWindow(const SkinMessage& message);
  void TellWriteFailure(const WriteOutcome& outcome);

  MainWindowSetup setup_;
  std::unique_ptr<FolderLock> filesOwned_;
  std::unique_ptr<MouseSession> session_;
  std::unique_ptr<SessionPump> pump_;
  std::unique_ptr<ShellHook> shellHook_;
  std::unique_ptr<AppSwitching> switching_;
  TrayPresence* tray_ = nullptr;
  std::unique_ptr<PageStack> pages_;
  CaptionLists captions_{};

  bool startedOk_ = false;
  bool exitMark_ = false;
  bool skinsMissing_ = false;
  bool noTrayNoteShown_ = false;
  // The window is between a dialog and the request it leads to.
  int holding_ = 0;
  // When the write under way began, for the timing log.
  std::chrono::steady_clock::time_point writeStarted_{};
  QPointer<SkinMessageDialog> hint_;
  // Where the keyboard's focus was when a write disabled the window.
  QPointer<QWidget> focusBeforeWrite_;
  std::vector<QPointer<QWidget>> auxiliary_;
};

}  // namespace vermio
