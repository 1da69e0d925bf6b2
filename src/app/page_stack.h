// The frame and the five pages stacked inside it: building each skin when it
// is first shown, the navigation between pages and profiles that the frame's
// tabs drive, and the frame's other elements, which it hands to the window
// (OK, Apply, Cancel, Reset, minimise) or to the profile management (Create,
// Edit, Load, Save).
//
// The stack keeps which profile's tab is shown; the pages edit that profile
// of the mouse session in memory, and nothing reaches the mouse or the files
// until the window asks the session to write.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/macro_page.h"
#include "pages/button_page.h"
#include "pages/help_page.h"
#include "pages/lighting_page.h"
#include "pages/page_context.h"
#include "pages/profile_dialog.h"
#include "pages/profile_management.h"
#include "pages/sensitivity_page.h"
#include "session/mouse_session.h"
#include "skin/skin_image_control.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"

namespace vermio {

// What the frame's own buttons ask of the window.
struct FrameActions {
  std::function<void(bool closeAfter)> confirm;  // OK (close after) and Apply
  std::function<void()> cancel;                  // Cancel and the frame's close button
  std::function<void()> reset;                   // Reset of the shown profile
  std::function<void()> minimise;
  // Shows a failure in the skinned message over the window.
  std::function<void(const SkinMessage& message)> showMessage;
  // Shows a skinned question or note; Confirmed for its OK.
  std::function<DialogResult(const QString& skinFile)> showSkinDialog;
  // After every frame click was dispatched, with the element's name.
  std::function<void(const QString& name)> clicked;
};

struct PageStackSetup {
  QString skinFolder;  // with a trailing slash
  std::filesystem::path configFolder;
  std::string supportAddress;
  FrameActions actions;
};

class PageStack {
 public:
  PageStack(QWidget& window, MouseSession& session, PageStackSetup setup);
  ~PageStack();
  PageStack(const PageStack&) = delete;
  PageStack& operator=(const PageStack&) = delete;

  // Whether the frame's description names a picture that can be read; the
  // window takes that picture's size.
  bool ReadFrameSize();
  QSize FrameSize() const { return frameSize_; }
  // The frame's and a page's skin, built now if they were not yet (null when
  // the skin cannot be built). Each skin is built when it is first shown, so
  // that a program waiting in the tray holds none.
  SkinSurface* FrameSkin() { return EnsureFrame(); }
  SkinSurface* PageSkin(int index) { return EnsurePage(index); }
  bool FrameBuilt() const { return frame_ != nullptr; }
  void DestroySkins();
  // Clears hover and press looks on every skin built.
  void RepaintSkins();

  void ShowPage(int index);
  int CurrentPage() const { return currentPage_; }
  // Shows profile index (0..4) on every page and checks its tab.
  void SelectProfileTab(int index);
  int ShownProfile() const { return shownProfile_; }
  // Shows the shown profile again on every page built.
  void RefreshPages();
  void ShowFirmwareVersion(const QString& version);
  // Hides the controls the pages keep on the window (the macro editor's).
  void HideControls();
  void SetFontFace(const QString& face);

  ButtonPage& Buttons() { return *buttonPage_; }
  SensitivityPage& Sensitivity() { return *sensitivityPage_; }
  LightingPage& Lighting() { return *lightingPage_; }
  ProfileManagement& Profiles() { return *profiles_; }
  QMenu& ButtonMenu() { return buttonMenu_; }
  void SetMenuCaptions();
  void SetMacroEditor(MacroEditorLink editor) { editor_ = std::move(editor); }
  const MacroEditorLink& MacroEditor() const { return editor_; }

 private:
  SkinSurface* EnsureFrame();
  SkinSurface* EnsurePage(int index);
  SkinSurface* BuiltPageSkin(int index) const;
  void CreateControls();
  void CreatePageKeys();
  // Shows the page step tabs to the right (negative: to the left), round.
  void StepPage(int step);
  void CreatePages();
  void BuildButtonMenu();
  PageContext MakePageContext();
  ConfigurationPage& PageAt(int index);
  void SetUpFrameElements();
  void RefreshFrame();
  void OnFrameClicked(SkinSurface& skin, SkinElement& button);

  QWidget& window_;
  MouseSession& session_;
  PageStackSetup setup_;
  QString firmwareText_;
  int currentPage_ = 0;
  int shownProfile_ = 0;

  QSize frameSize_;
  std::optional<QPoint> pageOrigin_;
  SkinImageControl* frameImage_ = nullptr;
  std::array<SkinImageControl*, kPageCount> pageImages_{};
  std::unique_ptr<SkinSurface> frame_;
  std::array<std::unique_ptr<SkinSurface>, kPageCount> pages_;

  QMenu buttonMenu_;
  MacroEditorLink editor_;
  std::unique_ptr<ButtonPage> buttonPage_;
  std::unique_ptr<SensitivityPage> sensitivityPage_;
  std::unique_ptr<MacroPage> macroPage_;
  std::unique_ptr<LightingPage> lightingPage_;
  std::unique_ptr<HelpPage> helpPage_;
  std::unique_ptr<ProfileManagement> profiles_;
};

}  // namespace vermio
