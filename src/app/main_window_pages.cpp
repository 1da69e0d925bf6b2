// Building the six skins of the main window, and the navigation between
// pages and profiles that the frame's elements drive.
#include <QApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>
#include <optional>

#include "app/main_window.h"
#include "base/bytes.h"
#include "model/profile_files.h"
#include "pages/colour_panel.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_dialog.h"

// Creates the frame and its five pages in one pass, gives their elements their behaviour, and
// answers clicks on the frame and the help page. BuildSkins comes first and calls BuildFramePages
// before SetUpPageElements, which can only set up pages that exist. A frame click cancels any open
// editor, then changes page or profile, writes to the mouse, or goes to ProfileManagementClick.
// The profiles live in state_; RefreshPages carries them to the skins after a load, an import, a
// reset or a change of tab.
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace vermio {

namespace {

constexpr SkinColour kWhite = 0xFFFFFF;
constexpr SkinColour kAccent = 0xCCA81C;
constexpr int kStyleBold = 1;

// The position is the page number: entry i is loaded into pages_[i], so kPageTabs below has to
// keep the same order.
const char* const kPageFiles[kPageCount] = {
    "skin_R4_main_control.ini", "skin_sensitivity.ini", "skin_R4_macro_manager.ini",
    "skin_R4_color_control.ini", "skin_R4_help_control.ini"};

// OnFrameClicked turns a clicked name into its position here: "Macro" is at 2, so it leads to
// ShowPage(2).
const QStringList kPageTabs = {QStringLiteral("Buttons"), QStringLiteral("Sensitivity"),
                               QStringLiteral("Macro"), QStringLiteral("Mode Settings"),
                               QStringLiteral("Help")};

// Both ends are included: "Profile ", 1, 5 and " name" give "Profile 1 name" to "Profile 5 name".
// A first above last gives an empty list.
QStringList Numbered(const QString& prefix, int first, int last, const QString& suffix = {}) {
  QStringList names;
  for (int i = first; i <= last; ++i) {
    names << prefix + QString::number(i) + suffix;
  }
  return names;
}

QString FileVersion() {
  return QStringLiteral(VERMIO_FILE_VERSION);
}

}  // namespace

void MainWindow::DestroySkins() {
  for (auto& page : pages_) {
    page.reset();
  }
  frame_.reset();
}

// Returns true only if all pages were made and the frame's normal picture has a width. The old
// skins go first, so that a page left from an earlier build cannot pass for a new one in the check
// at the end.
bool MainWindow::BuildSkins() {
  DestroySkins();
  const QString folder = SkinFolder();
  frame_ = std::make_unique<SkinSurface>(
      folder, QStringLiteral("skin_config.ini"), 0, 0, this, frameImage_,
      [this](SkinSurface& skin, SkinElement& b) { OnFrameClicked(skin, b); });
  frame_->ApplyWindowShape(0, 0, 0, 0, kWhite);
  frame_->SetEnabledList(Numbered(QStringLiteral("Profile "), 1, 5, QStringLiteral(" name")),
                         false);
  frame_->MakeChecks(Numbered(QStringLiteral("Profile"), 1, 5), 0);
  frame_->MakeChecks(kPageTabs, 1);
  frame_->SetTextStyle(QStringLiteral("Software Version"), QString(), -1, 10, kWhite, 0, true,
                       false);
  frame_->SetCaption(QStringLiteral("Software Version"), FileVersion());
  // The element marks the place of the pages and is then hidden. If the skin lacks it, no page is
  // built and the check below returns false.
  if (SkinElement* origin = frame_->FindButton(QStringLiteral("Page position"))) {
    BuildFramePages(QPoint(origin->Main.Rect.Left, origin->Main.Rect.Top));
    frame_->SetVisible(QStringLiteral("Page position"), false);
  }
  // Has to follow the building of the pages: it passes over any that are missing, which would
  // leave them without checks, sliders and text styles.
  SetUpPageElements();
  currentPage_ = 0;
  for (const auto& page : pages_) {
    if (!page) {
      return false;
    }
  }
  return frame_->NormalImage().width() > 0;
}

// Gives the pages a common origin, so that they lie on top of each other and the one in front is
// the one seen.
void MainWindow::BuildFramePages(const QPoint& origin) {
  const QString folder = SkinFolder();
  // Created in this order so that the button page ends up in front.
  for (int index : {kPageButtons, kPageLighting, kPageSensitivity, kPageMacro, kPageHelp}) {
    SkinClickHandler onClick;
    // The handlers look up their target at the time of the click, so editor_.skinClick may be set
    // after the skins are built; until then a click on the macro page does nothing.
    switch (index) {
      case kPageButtons:
        onClick = [this](SkinSurface& skin, SkinElement& b) { buttonPage_->Click(skin, b); };
        break;
      case kPageSensitivity:
        onClick = [this](SkinSurface& skin, SkinElement& b) { sensitivityPage_->Click(skin, b); };
        break;
      case kPageMacro:
        onClick = [this](SkinSurface& skin, SkinElement& b) {
          if (editor_.skinClick) {
            editor_.skinClick(skin, b);
          }
        };
        break;
      case kPageLighting:
        onClick = [this](SkinSurface& skin, SkinElement& b) { lightingPage_->Click(skin, b); };
        break;
      default:
        onClick = [this](SkinSurface& skin, SkinElement& b) { OnHelpPageClicked(skin, b); };
        break;
    }
    pages_[static_cast<std::size_t>(index)] = std::make_unique<SkinSurface>(
        folder, QString::fromLatin1(kPageFiles[index]), origin.x(), origin.y(), this,
        pageImages_[static_cast<std::size_t>(index)], std::move(onClick));
  }
}

// Each block stands alone and is skipped when its page does not exist.
void MainWindow::SetUpPageElements() {
  if (SkinSurface* buttons = PageSkin(kPageButtons)) {
    // Linked in both directions: Btn3 to BtnExt3, and BtnExt3 back to Btn3.
    for (int i = 1; i <= 16; ++i) {
      const QString btn = QStringLiteral("Btn%1").arg(i);
      const QString ext = QStringLiteral("BtnExt%1").arg(i);
      buttons->LinkButton(btn, ext);
      buttons->LinkButton(ext, btn);
    }
    for (int i = 1; i <= 8; ++i) {
      for (const QString& name :
           {QStringLiteral("Btn%1").arg(i), QStringLiteral("BtnExt%1").arg(i)}) {
        const SkinElement* b = buttons->FindButton(name);
        // The text area is worked out from the element's rectangle, so a name the skin lacks is
        // passed over.
        if (b == nullptr) {
          continue;
        }
        // A copy, so the element itself keeps its size. The text gets 30 less on the left and 4
        // less on the right: an element from 100 to 220 has its text between 130 and 216.
        SkinRect text = b->Main.Rect;
        text.Left += 30;
        text.Right -= 4;
        buttons->SetTextStyles(name, QString(), -1, {12, kWhite, kStyleBold},
                               {12, kAccent, kStyleBold}, {12, kAccent, kStyleBold}, false, false,
                               text);
      }
    }
  }
  if (SkinSurface* s = PageSkin(kPageSensitivity)) {
    s->MakeChecks(Numbered(QStringLiteral("DPICheck"), 1, 6), -1);
    // The last argument keeps the radio groups of this page apart: 0 for the modes, 1 for the
    // rates and 2 for the scroll choices.
    s->MakeChecks(Numbered(QStringLiteral("Mode"), 1, 6), 0);
    for (int i = 1; i <= 3; ++i) {
      s->MakeSlider(QStringLiteral("DPI%1").arg(i), 0, 8, 0, false, true, false);
      s->SetEnabled(QStringLiteral("DPI%1 Label").arg(i), true);
    }
    s->MakeChecks({QStringLiteral("125Hz"), QStringLiteral("250Hz"), QStringLiteral("500Hz"),
                   QStringLiteral("1000Hz")},
                  1);
    s->MakeCheck(QStringLiteral("Enhance pointer precision"), -1);
    s->MakeSlider(QStringLiteral("Slider Pointer Speed"), -5, 5, 0, false, true, false);
    s->MakeSlider(QStringLiteral("Double Click Tester"), 0, 10, 0, true, true, false);
    s->MakeSlider(QStringLiteral("Scroll speed"), 1, 10, 1, false, true, false);
    // The two scroll choices behave as one pair of radios.
    s->MakeChecks({QStringLiteral("Radio one page"), QStringLiteral("Radio scrollspeed_ON_OFF")},
                  2);
    // The value elements beside the pointer sliders show and step the same
    // numbers as their sliders.
    s->MakeSpin(QStringLiteral("Spin Pointer Speed"), -5, 5, 0, true, QString());
    s->MakeSpin(QStringLiteral("Spin Double Click Speed"), 0, 10, 0, true, QString());
    s->MakeSpin(QStringLiteral("Spin scroll speed"), 1, 10, 1, true, QString());
    s->MakeCheck(QStringLiteral("Check Axis Control"), -1);
    // Called spins in the skin, but set up as sliders from 1 to 10.
    for (const char* spin : {"Spin X Axis", "Spin Y Axis", "Spin XY Axis"}) {
      s->MakeSlider(QString::fromLatin1(spin), 1, 10, 1, false, true, false);
    }
  }
  if (SkinSurface* l = PageSkin(kPageLighting)) {
    l->MakeChecks({QStringLiteral("Standard Color"), QStringLiteral("Custom Color")}, 0);
    QStringList cells;
    // Four rows of seven cells and a last row of five, 4 * 7 + 5 = 33 names from "[0][0]" to
    // "[4][4]".
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < (row < 4 ? 7 : 5); ++col) {
        cells << QStringLiteral("[%1][%2]").arg(row).arg(col);
      }
    }
    // The cells form one group, apart from the standard or custom choice in 0 and the effects in
    // 2, so one of each can be marked at once.
    l->MakeChecks(cells, 1);
    l->MakeCheck(QStringLiteral("Light"), -1);
    l->MakeSlider(QStringLiteral("Breath Speed"), 0, 4, 0, true, true, true);
    l->MakeChecks({QStringLiteral("EffectOff"), QStringLiteral("EffectLightened"),
                   QStringLiteral("EffectHeartBeat"), QStringLiteral("EffectFluid"),
                   QStringLiteral("EffectMarqee"), QStringLiteral("EffectBlink"),
                   QStringLiteral("EffectReact"), QStringLiteral("EffectDpi"),
                   QStringLiteral("EffectRipple"), QStringLiteral("EffectBreath")},
                  2);
  }
  if (SkinSurface* h = PageSkin(kPageHelp)) {
    h->SetTextStyle(QStringLiteral("Software Version"), QString(), -1, 10, kAccent, kStyleBold,
                    true, false);
    h->SetCaption(QStringLiteral("Software Version"), FileVersion());
    // Only the style is set here; unlike the software version, the firmware's text is not known
    // when the program is built.
    h->SetTextStyle(QStringLiteral("Firmware Version"), QString(), -1, 10, kAccent, kStyleBold,
                    true, false);
  }
}

// Missing skins are skipped, so this may be called before the skins are built. The pages are
// listed by number and have to grow with kPageCount.
void MainWindow::RepaintSkins() {
  for (SkinSurface* skin :
       {frame_.get(), PageSkin(0), PageSkin(1), PageSkin(2), PageSkin(3), PageSkin(4)}) {
    if (skin != nullptr) {
      skin->ResetHover();
    }
  }
}

// Puts a real widget in the place of an element of the lighting page and hides the element. If
// page or element is missing, the control is hidden and the result is false, so that it does not
// stay at an earlier place.
bool MainWindow::PlaceControlOverButton(const QString& name, QWidget& control) {
  SkinSurface* lighting = PageSkin(kPageLighting);
  SkinElement* button = lighting != nullptr ? lighting->FindButton(name) : nullptr;
  if (button == nullptr) {
    control.hide();
    return false;
  }
  button->Visible = false;
  // Element rectangles are in the page's coordinates; the page image sits at
  // the page origin inside the window.
  const SkinRect& r = button->Main.Rect;
  // With the page image at (200, 90), an element from (10, 20) to (60, 45) puts the control at
  // (210, 110), 50 wide and 25 high.
  const QPoint origin = lighting->Image() != nullptr ? lighting->Image()->pos() : QPoint();
  control.setGeometry(origin.x() + r.Left, origin.y() + r.Top, r.Right - r.Left, r.Bottom - r.Top);
  control.show();
  // Raised so that the page's picture does not cover it.
  control.raise();
  return true;
}

// Tries page tabs, profile tabs and then the single buttons. FrameClicked is emitted at the end
// for names without an action as well.
void MainWindow::OnFrameClicked(SkinSurface&, SkinElement& button) {
  const QString& name = button.Name;
  if (editor_.cancelEditor) {
    editor_.cancelEditor();
  }
  // indexOf gives -1 for a name that is not in the list, which sends the chain on to the next
  // test. "Profile3" is found at 2, already the index counted from 0 that SelectProfileTab takes.
  if (const int page = static_cast<int>(kPageTabs.indexOf(name)); page >= 0) {
    ShowPage(page);
  } else if (const int profile =
                 static_cast<int>(Numbered(QStringLiteral("Profile"), 1, 5).indexOf(name));
             profile >= 0) {
    SelectProfileTab(profile);
  } else if (name == QLatin1String("BUTTON_MIN")) {
    showMinimized();
  } else if (name == QLatin1String("BUTTON_OK")) {
    state_.BaseProfile = state_.EditedProfile;
    ApplyToMouse(true, false);
    close();
  } else if (name == QLatin1String("BUTTON_APPLY")) {
    state_.BaseProfile = state_.EditedProfile;
    ApplyToMouse(true, false);
    ShowPage(currentPage_);
  } else if (name == QLatin1String("BUTTON_EXIT") || name == QLatin1String("BUTTON_CANCEL")) {
    close();
  } else if (name == QLatin1String("Reset")) {
    // Any answer but kHintOk leaves the profile alone. The defaults go into state_ first, because
    // the pages and the mouse are then updated from there.
    if (hint_ && hint_->ShowSkinDialog(QStringLiteral("skin_reset_warn.ini")) == kHintOk) {
      ResetProfileToDefaults(state_, state_.EditedProfile);
      RefreshPages();
      ApplyToMouse(true, true);
      ShowPage(currentPage_);
    }
  } else if (name == QLatin1String("Create") || name == QLatin1String("Edit") ||
             name == QLatin1String("Load") || name == QLatin1String("Save")) {
    ProfileManagementClick(name);
  }
  emit FrameClicked(name);
}

// Only "Online" has an action, and only when the settings hold a link. fromUserInput also takes an
// address written without its scheme.
void MainWindow::OnHelpPageClicked(SkinSurface&, SkinElement& button) {
  if (button.Name != QLatin1String("Online") || setup_.settings.wwwLink.empty()) {
    return;
  }
  const QUrl url = QUrl::fromUserInput(QString::fromStdString(setup_.settings.wwwLink));
  if (!QDesktopServices::openUrl(url)) {
    qCDebug(lcMainWindow) << "could not open" << url;
  }
}

// Create and Edit share the profile dialog; Edit hands it the stored texts, Create hands it empty
// optionals. Load and Save share the file chooser and do nothing if none is set or it returns an
// empty name.
void MainWindow::ProfileManagementClick(const QString& name) {
  ProfileRecord& profile = state_.Profiles[static_cast<std::size_t>(state_.EditedProfile)];
  if (name == QLatin1String("Create") || name == QLatin1String("Edit")) {
    // Both texts are terminated at their last unit whatever the file held.
    WriteU16(profile, kProfileNameOffset + 2 * kProfileNameMaxUnits, 0);
    WriteU16(profile, kProfileExePathOffset + 2 * kProfileExePathMaxUnits, 0);
    std::optional<QString> shownName;
    std::optional<QString> shownPath;
    if (name == QLatin1String("Edit")) {
      const std::u16string n = ProfileName(profile);
      const std::u16string p = ProfileExePath(profile);
      shownName = QString::fromUtf16(n.data(), static_cast<qsizetype>(n.size()));
      shownPath = QString::fromUtf16(p.data(), static_cast<qsizetype>(p.size()));
    }
    if (profileDialog_->RunProfileDialog(QStringLiteral("skin_profile.ini"), shownName,
                                         shownPath) == kProfileDialogOk) {
      // left() counts UTF-16 units, the same measure as the limits, so a longer text is cut to fit
      // in front of the terminator.
      const QString newName = profileDialog_->NameEdit().text().left(kProfileNameMaxUnits);
      const QString newPath = profileDialog_->PathEdit().text().left(kProfileExePathMaxUnits);
      SetProfileName(profile, newName.toStdU16String());
      SetProfileExePath(profile, newPath.toStdU16String());
    }
    RepaintSkins();
    return;
  }
  if (!chooseProfileFile_) {
    return;
  }
  const QString folder = QString::fromStdString(setup_.folders.ConfigFolder().string());
  const bool save = name == QLatin1String("Save");
  const QString file = chooseProfileFile_(this, save, folder);
  if (file.isEmpty()) {
    return;
  }
  const std::filesystem::path path(file.toStdString());
  if (save) {
    if (!ExportProfile(state_, path)) {
      qCDebug(lcMainWindow) << "could not export the profile to" << file;
    }
  } else if (ImportProfile(state_, path)) {
    // An import changes the profiles in state_, so the pages have to be refreshed; an export
    // changes nothing they show.
    RefreshPages();
  } else {
    qCDebug(lcMainWindow) << "could not import the profile from" << file;
  }
  RepaintSkins();
}

// The colour widgets are hidden before the checks, so they go even when the page is refused.
// Calling it for the page already shown is useful: it sets up the macro or lighting page again, as
// after Apply.
void MainWindow::ShowPage(int index) {
  colourPanel_->hide();
  colourBar_->hide();
  if (!frame_ || index < 0 || index >= kPageCount || PageSkin(index) == nullptr) {
    return;
  }
  currentPage_ = index;
  if (!frame_->IsChecked(kPageTabs[index])) {
    frame_->SetChecked(kPageTabs[index], true);
  }
  // The editor's controls go before the new page is raised; for the macro page, openMacroPage then
  // starts afresh.
  if (editor_.hidePageControls) {
    editor_.hidePageControls();
  }
  if (editor_.cancelEditor) {
    editor_.cancelEditor();
  }
  PageSkin(index)->BringToFront();
  if (index == kPageMacro && editor_.openMacroPage) {
    editor_.openMacroPage(*PageSkin(index));
  } else if (index == kPageLighting) {
    lightingPage_->SetupLightingPage();
  }
}

// Without a frame, or with an index outside the profiles, nothing changes, EditedProfile included.
void MainWindow::SelectProfileTab(int index) {
  if (!frame_ || index < 0 || index >= kProfileCount) {
    return;
  }
  const QString tab = QStringLiteral("Profile%1").arg(index + 1);
  if (!frame_->IsChecked(tab)) {
    frame_->SetChecked(tab, true);
  }
  // Set before the refresh, so that the pages take their values from the newly chosen profile.
  state_.EditedProfile = index;
  RefreshPages();
}

// Uses frame_ unchecked; RefreshPages calls it only when the frame exists.
void MainWindow::RefreshFrame() {
  for (int p = 0; p < kProfileCount; ++p) {
    const std::u16string name = ProfileName(state_.Profiles[static_cast<std::size_t>(p)]);
    frame_->SetCaption(QStringLiteral("Profile %1 name").arg(p + 1),
                       QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
  }
}

void MainWindow::RefreshPages() {
  if (frame_) {
    RefreshFrame();
  }
  sensitivityPage_->ShowSensitivity(false);
  lightingPage_->Refresh();
  buttonPage_->LabelButtons(0, -1);
  buttonPage_->LabelButtons(1, -1);
  buttonPage_->MarkShiftButtons();
  sensitivityPage_->ShowSensitivity(true);
}

// Without a connected mouse only the repaints happen. A visible window is loaded again only when
// reload is set; otherwise it keeps its profile and page and is just brought to the front.
void MainWindow::ShowConfiguration(bool showWindow, bool reload) {
  RepaintSkins();
  if (link_->Connected()) {
    if (reload || !isVisible()) {
      LoadProfiles(state_, setup_.folders.ConfigFolder(), -1);
      // A failed request is only logged: the profiles come from the files and are shown all the
      // same.
      if (!link_->SendCommand(kCmdStatus, 0, 0, nullptr)) {
        qCDebug(lcMainWindow) << "status request failed:"
                              << QString::fromStdString(link_->LastFailure());
      }
      RefreshPages();
      SelectProfileTab(state_.ActiveProfile);
      ShowPage(currentPage_);
      // Comes after the refresh, so that the window appears with the loaded values. With
      // showWindow false, a visible window that was reloaded is hidden here.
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
  RepaintSkins();
}

}  // namespace vermio
