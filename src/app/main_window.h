// The main window: owner of everything long-lived. It holds the profiles, the
// device link and its HID controller, the tray icon and its menu, the menu of
// assignable functions, and the six skins whose surfaces are the whole window
// (a frame and five pages stacked inside it). It is frameless and hidden most
// of the time: the program lives in the tray while the mouse is connected,
// and the window is shown only while the user configures the mouse.
#pragma once

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "app/qt_waiter.h"
#include "device/device_link.h"
#include "model/captions.h"
#include "model/profile_record.h"
#include "model/settings.h"
#include "pages/button_page.h"
#include "pages/lighting_page.h"
#include "pages/profile_dialog.h"
#include "pages/sensitivity_page.h"
#include "platform/hid/hid_controller.h"
#include "platform/home/home_folders.h"
#include "platform/pointer/pointer_settings.h"
#include "platform/shell/shell_hook.h"
#include "skin/skin_image_control.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"
#include "switching/app_switching.h"

namespace vermio {

// The application title, window caption and tray hint.
inline constexpr const char* kProductTitle = "Vermio USB R4 Gaming Mouse";

constexpr int kPageCount = 5;
constexpr int kPageButtons = 0;
constexpr int kPageSensitivity = 1;
constexpr int kPageMacro = 2;
constexpr int kPageLighting = 3;
constexpr int kPageHelp = 4;

// What the process entry hands the window.
struct MainWindowSetup {
  HomeFolders folders;
  Settings settings;
  bool showOnArrival = true;
  std::unique_ptr<HidController> controller;
  std::unique_ptr<PointerSettings> pointer;
  // The watcher of linked applications' windows; none leaves switching off.
  std::unique_ptr<ShellHook> shellHook;
  CaptionLanguage systemLanguage = CaptionLanguage::English;
  // The single-instance check, run inside the construction as the first
  // thing that may end the start; true when this process serves.
  std::function<bool()> claimInstance;
};

// How the window reaches the macro manager's editor, which lives in its own
// window; an empty function leaves that part out (the editors then do not
// open).
struct MacroEditorLink {
  // The pop-up editor on a working copy of a button slot; 1 when confirmed.
  std::function<int(const QString& skinFile, int mode, Bytes slot)> openEditor;
  // The editor taking over the "Macro" page, and that page's clicks.
  std::function<void(SkinSurface& pageSkin)> openMacroPage;
  std::function<void(SkinSurface& skin, SkinElement& button)> skinClick;
  // Drops the macro page's unsaved changes.
  std::function<void()> cancelEditor;
  // Hides the editor's controls that lie on the main window.
  std::function<void()> hidePageControls;
  // Stops recording keys (the window is closing).
  std::function<void()> removeKeyboardHook;
};

// Asks for a profile file to import (save = false) or to export to; an empty
// text when the user cancelled.
using ChooseProfileFile = std::function<QString(QWidget* parent, bool save, const QString& folder)>;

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
  SkinSurface* FrameSkin() const { return frame_.get(); }
  SkinSurface* PageSkin(int index) const;
  int CurrentPage() const { return currentPage_; }
  QSystemTrayIcon& TrayIcon() { return *trayIcon_; }
  QAction& ConfigAction() { return *configAction_; }
  QMenu& ButtonMenu() { return buttonMenu_; }
  QString SkinFolder() const;
  const HomeFolders& Folders() const { return setup_.folders; }
  void SetMessageDialog(SkinMessageDialog* hint) { hint_ = hint; }
  void SetMacroEditor(MacroEditorLink editor) { editor_ = std::move(editor); }
  void SetChooseProfileFile(ChooseProfileFile choose) { chooseProfileFile_ = std::move(choose); }
  ButtonPage& Buttons() { return *buttonPage_; }
  SensitivityPage& Sensitivity() { return *sensitivityPage_; }
  LightingPage& Lighting() { return *lightingPage_; }
  ProfileDialog& ProfileEditDialog() { return *profileDialog_; }
  ColourPanel& ColourPanelControl() { return *colourPanel_; }
  ColourTrackBar& ColourTrackBarControl() { return *colourBar_; }
  // The close handler also closes these (the macro manager and edit windows).
  void SetAuxiliaryWindows(std::vector<QPointer<QWidget>> windows) {
    auxiliary_ = std::move(windows);
  }

  // --- Skins ---------------------------------------------------------------
  bool BuildSkins();
  void DestroySkins();
  void RepaintSkins();
  bool PlaceControlOverButton(const QString& name, QWidget& control);

  // --- Pages and navigation --------------------------------------------------
  void OnFrameClicked(SkinSurface& skin, SkinElement& button);
  void OnHelpPageClicked(SkinSurface& skin, SkinElement& button);
  // "Create", "Edit", "Load" and "Save" of the frame.
  void ProfileManagementClick(const QString& name);
  void ShowPage(int index);
  void SelectProfileTab(int index);
  void RefreshPages();
  void ShowConfiguration(bool showWindow, bool reload);
  bool ApplyToMouse(bool makeActive, bool force);

  // --- Tray and connection state ---------------------------------------------
  void UpdateDeviceIndicators();
  void SetTrayImage(bool connected);
  void ExitProgram();
  void OpenConfiguration();

  // --- Requests that arrive as messages ---------------------------------------
  // From a second instance: close for real, or show the window.
  void CloseInstanceRequested();
  void ShowInstanceRequested();
  // A profile switch posted by the linked-application watcher: a profile
  // index and the token of this window, which must match.
  void SwitchProfileRequested(const SwitchRequest& request);
  quintptr SwitchToken() const { return reinterpret_cast<quintptr>(this); }

  void SetMenuCaptions();

 signals:
  // Emitted after a frame click was dispatched (tests wait on it).
  void FrameClicked(const QString& name);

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
  void CreateTray();
  void BuildButtonMenu();
  void LoadTrayIcons();
  void ChooseFont();
  void BuildFramePages(const QPoint& origin);
  void SetUpPageElements();
  void RefreshFrame();
  void CreatePages();
  PageContext MakePageContext();

  MainWindowSetup setup_;
  ModelState state_;
  std::unique_ptr<HidController> controller_;
  std::unique_ptr<PointerSettings> pointer_;
  std::unique_ptr<ShellHook> shellHook_;
  AppSwitchingContext switching_;
  std::unique_ptr<QtWaiter> waiter_;
  std::unique_ptr<DeviceLink> link_;
  CaptionLists captions_{};

  bool startedOk_ = false;
  bool exitMark_ = false;
  bool skinsMissing_ = false;
  int currentPage_ = 0;
  QString firmwareText_;

  SkinImageControl* frameImage_ = nullptr;
  std::array<SkinImageControl*, kPageCount> pageImages_{};
  std::unique_ptr<SkinSurface> frame_;
  std::array<std::unique_ptr<SkinSurface>, kPageCount> pages_;

  QLineEdit* editName_ = nullptr;
  QLineEdit* editPath_ = nullptr;
  ColourPanel* colourPanel_ = nullptr;
  ColourTrackBar* colourBar_ = nullptr;
  ProfileDialog* profileDialog_ = nullptr;
  std::unique_ptr<ButtonPage> buttonPage_;
  std::unique_ptr<SensitivityPage> sensitivityPage_;
  std::unique_ptr<LightingPage> lightingPage_;
  MacroEditorLink editor_;
  ChooseProfileFile chooseProfileFile_;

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
