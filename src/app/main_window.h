// The main window: owner of everything long-lived. It holds the profiles, the
// device link and its HID controller, the tray icon and its menu, the menu of
// assignable functions, and the six skins whose surfaces are the whole window:
// the frame, with the tabs, profiles and buttons that navigate, and five pages
// stacked inside it, each of which sets up and handles its own elements. It is
// frameless and hidden most of the time: the program lives in the tray while
// the mouse is connected, and the window is shown only while the user
// configures the mouse.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/macro_page.h"
#include "app/qt_waiter.h"
#include "app/watched_profile_store.h"
#include "device/device_link.h"
#include "device/write_outcome.h"
#include "model/captions.h"
#include "model/profile_record.h"
#include "model/profile_store.h"
#include "model/settings.h"
#include "pages/button_page.h"
#include "pages/help_page.h"
#include "pages/lighting_page.h"
#include "pages/page_context.h"
#include "pages/profile_dialog.h"
#include "pages/profile_management.h"
#include "pages/sensitivity_page.h"
#include "platform/hid/hid_controller.h"
#include "platform/home/folder_lock.h"
#include "platform/home/home_folders.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/pointer/pointer_settings.h"
#include "platform/shell/shell_hook.h"
#include "skin/skin_image_control.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"
#include "switching/app_switching.h"

namespace vermio {

// How often a request from outside looks again whether the dialog that
// holds it has closed.
inline constexpr std::chrono::milliseconds kOutsideRequestRetry{100};

// The application title, window caption and tray hint.
inline constexpr const char* kProductTitle = "Vermio USB R4 Gaming Mouse";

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
};

class MainWindow final : public QWidget, private DeviceLinkHost {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowSetup setup);
  ~MainWindow() override;

  bool StartedOk() const { return startedOk_; }
  bool ExitMark() const { return exitMark_; }
  // The start failed because the skins could not be built.
  bool SkinsMissing() const { return skinsMissing_; }

  ModelState& State() { return state_; }
  DeviceLink& Link() { return *link_; }
  HidController& Controller() { return *controller_; }
  QtWaiter& Waiter() { return *waiter_; }
  // The frame's and a page's skin, built now if they were not yet (null when
  // the skin cannot be built). The window builds each skin when it is first
  // shown, so that a program waiting in the tray holds none.
  SkinSurface* FrameSkin() { return EnsureFrame(); }
  SkinSurface* PageSkin(int index) { return EnsurePage(index); }
  int CurrentPage() const { return currentPage_; }
  QSystemTrayIcon& TrayIcon() { return *trayIcon_; }
  QAction& ConfigAction() { return *configAction_; }
  QMenu& ButtonMenu() { return buttonMenu_; }
  QString SkinFolder() const;
  const HomeFolders& Folders() const { return setup_.folders; }
  void SetMessageDialog(SkinMessageDialog* hint) { hint_ = hint; }
  void SetMacroEditor(MacroEditorLink editor) { editor_ = std::move(editor); }
  void SetChooseProfileFile(ChooseProfileFile choose) {
    profiles_->SetChooseProfileFile(std::move(choose));
  }
  ButtonPage& Buttons() { return *buttonPage_; }
  SensitivityPage& Sensitivity() { return *sensitivityPage_; }
  LightingPage& Lighting() { return *lightingPage_; }
  ProfileDialog& ProfileEditDialog() { return profiles_->Dialog(); }
  // The close handler also closes these (the macro manager and edit windows).
  void SetAuxiliaryWindows(std::vector<QPointer<QWidget>> windows) {
    auxiliary_ = std::move(windows);
  }

  // --- Skins ---------------------------------------------------------------
  void DestroySkins();
  void RepaintSkins();

  // --- Pages and navigation --------------------------------------------------
  void ShowPage(int index);
  void SelectProfileTab(int index);
  void RefreshPages();
  void ShowConfiguration(bool showWindow, bool reload);
  [[nodiscard]] WriteOutcome ApplyToMouse(bool makeActive, bool force);

  // --- Failures the user must know about ---------------------------------------
  // Always a warning on stderr; then the skinned message over the window
  // while it is on screen, else a notification outside it (the tray's, or the
  // desktop's notification service when there is no tray).
  void ShowMessage(const SkinMessage& message);
  // Tells the user how a write that did not fully succeed ended, and keeps
  // the tray's tooltip saying whether the mouse holds the profile. True for a
  // full success.
  bool ReportWriteOutcome(const WriteOutcome& outcome);
  // Tells the user once, at start, that the folders where the single-instance
  // lock usually lives could be used by another user (passedOver holds why,
  // one sentence each), so the lock went to a private folder instead.
  void TellLockFolderPassedOver(const std::vector<std::string>& passedOver);
  // The mouse does not hold what the profile files say, since a write or the
  // arrival's read failed.
  bool OutOfStep() const { return outOfStep_; }
  // Loads the five profile files into memory, dropping edits that were not
  // applied, and asks a connected mouse for its status, which updates the
  // active profile with what the mouse runs. The images of the mouse's
  // memory are set from the active profile's file, as after every load, or
  // with keepDeviceImages stay what the link last knew of the mouse.
  void ReloadFromFiles(bool keepDeviceImages = false);
  // Saves the file of profile index (0..4) alone, with its derived bytes as
  // they are; false when it could not be written.
  bool SaveProfile(int index);
  // Shows the edited profile again on every page while the window is open.
  void RefreshShownPages();

  // --- Tray and connection state ---------------------------------------------
  void UpdateDeviceIndicators();
  void SetTrayImage(bool connected);
  void SetOutOfStep(bool outOfStep);
  // The firmware version text and the device node of the connected mouse;
  // empty while none is connected.
  QString FirmwareText() const;
  QString DevicePath() const;
  void ExitProgram();
  void OpenConfiguration();

  // --- Requests that arrive as messages ---------------------------------------
  // From a second instance: close for real, or show the window.
  void OnCloseRequested();
  void OnShowRequested();
  // A profile switch posted by the linked-application watcher: a profile
  // index and the token of this window, which must match.
  void OnProfileSwitchRequested(const SwitchRequest& request);
  // A dialog of the program is open (a question, a message, the profile
  // dialog, a file dialog): what it was opened for must not change under
  // it, so requests from outside (scripts, switches by application) wait
  // until it has closed.
  bool HoldsOutsideRequests() const;
  quintptr SwitchToken() const { return reinterpret_cast<quintptr>(this); }

  void SetMenuCaptions();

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

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // DeviceLinkHost
  void SetUiEnabled(bool enable) override;
  bool ShellHookActive() const override;
  void SetShellHookActive(bool active) override;
  void Connected(const HidDeviceInfo& info) override;
  void Disconnected() override;

  void CreateControls();
  void ConnectShellHook();
  // Takes the files of the settings folder for this process (the tool then
  // goes through it), and loads the profiles once a tool that is changing
  // them has finished.
  void OwnFilesAndLoadProfiles();
  void PlaceAndShowInTray();
  void CreateTray();
  void BuildButtonMenu();
  void LoadTrayIcons();
  void ChooseFont();
  // Whether the frame's description names a picture that can be read; the
  // window takes that picture's size.
  bool ReadFrameSize();
  SkinSurface* EnsureFrame();
  SkinSurface* EnsurePage(int index);
  SkinSurface* BuiltPageSkin(int index) const;
  void SetUpFrameElements();
  void RefreshFrame();
  void CreatePages();
  PageContext MakePageContext();
  ConfigurationPage& PageAt(int index);

  // The frame skin's click handler and its actions.
  void OnFrameClicked(SkinSurface& skin, SkinElement& button);
  void ConfirmAndApply(bool closeAfter);
  bool TrayAvailable() const;
  void ExplainRunningWithoutTray();
  void ResetEditedProfile();
  // Notifications outside the window, for failures while it is hidden.
  void NotifyOutsideWindow(const SkinMessage& message);
  void TellWriteFailure(const WriteOutcome& outcome);
  void ReportArrivalOutcome();

  MainWindowSetup setup_;
  std::unique_ptr<FolderLock> filesOwned_;
  ModelState state_;
  std::unique_ptr<HidController> controller_;
  std::unique_ptr<PointerSettings> pointer_;
  std::unique_ptr<ShellHook> shellHook_;
  std::unique_ptr<DesktopNotifier> notifier_;
  AppSwitchingContext switching_;
  std::unique_ptr<QtWaiter> waiter_;
  std::unique_ptr<WatchedProfileStore> store_;
  std::unique_ptr<DeviceLink> link_;
  CaptionLists captions_{};

  bool startedOk_ = false;
  bool exitMark_ = false;
  bool skinsMissing_ = false;
  bool outOfStep_ = false;
  bool noTrayNoteShown_ = false;
  int currentPage_ = 0;
  QString firmwareText_;

  QSize frameSize_;
  std::optional<QPoint> pageOrigin_;
  SkinImageControl* frameImage_ = nullptr;
  std::array<SkinImageControl*, kPageCount> pageImages_{};
  std::unique_ptr<SkinSurface> frame_;
  std::array<std::unique_ptr<SkinSurface>, kPageCount> pages_;

  MacroEditorLink editor_;
  std::unique_ptr<ButtonPage> buttonPage_;
  std::unique_ptr<SensitivityPage> sensitivityPage_;
  std::unique_ptr<MacroPage> macroPage_;
  std::unique_ptr<LightingPage> lightingPage_;
  std::unique_ptr<HelpPage> helpPage_;
  std::unique_ptr<ProfileManagement> profiles_;

  QSystemTrayIcon* trayIcon_ = nullptr;
  QMenu trayMenu_;
  QAction* configAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QIcon trayIconNormal_;
  QIcon trayIconUnplugged_;
  QMenu buttonMenu_;
  QPointer<SkinMessageDialog> hint_;
  std::vector<QPointer<QWidget>> auxiliary_;
};

}  // namespace vermio
