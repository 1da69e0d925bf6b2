// The frame and the pages stacked inside it: building the six skins, and the
// navigation between pages and profiles that the frame's elements drive.
#include <QApplication>
#include <QLoggingCategory>

#include "app/main_window.h"
#include "app/timing.h"
#include "model/profile_files.h"
#include "pages/click_table.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/skin_files.h"
#include "skin/skin_message_dialog.h"

// Builds the frame and its pages on first need and carries out what clicks on the frame ask for.
// EnsureFrame builds nothing until ReadFrameSize has stored a size, and EnsurePage goes through
// EnsureFrame, because the frame's skin fixes the origin of the pages. Clicks go through a table
// in OnFrameClicked to ShowPage, SelectProfileTab, or the write and reset paths. The profiles live
// in state_, and RefreshPages brings the skins in line with it.
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace vermio {

namespace {

namespace elements = names::frame;

// Code below indexes the tabs with kPageCount and kProfileCount, so a skin name list of another
// length has to stop the build.
static_assert(elements::kProfiles == kProfileCount);
static_assert(static_cast<int>(elements::kPageTabs.size()) == kPageCount);

const QString kFrameSkinFile = QLatin1String(elements::kFile);
const QString kPagePosition = QLatin1String(elements::kPagePosition);
const QString kSoftwareVersion = QLatin1String(elements::kSoftwareVersion);

// The frame's tabs, in page order.
QStringList PageTabNames() {
  QStringList tabs;
  for (const char* tab : elements::kPageTabs) {
    tabs << QLatin1String(tab);
  }
  return tabs;
}
const QStringList kPageTabs = PageTabNames();

// Element names count from 1 and profiles from 0: ProfileTabs()[0] is the tab numbered 1.
QStringList ProfileTabs() {
  return NumberedNames(QLatin1String(elements::kProfileTabPrefix), 1, kProfileCount);
}

QString ProfileNameElement(int profile) {
  return QString::fromStdString(elements::ProfileName(profile + 1));
}

}  // namespace

// frameSize_ and currentPage_ are kept, so the next EnsureFrame can build again and mark the same
// page's tab.
void MainWindow::DestroySkins() {
  for (auto& page : pages_) {
    page.reset();
  }
  frame_.reset();
}

bool MainWindow::ReadFrameSize() {
  frameSize_ = SkinPictureSize(SkinFolder(), kFrameSkinFile);
  return !frameSize_.isEmpty();
}

// Returns the frame, building it on the first call, or null when it cannot be shown.
SkinSurface* MainWindow::EnsureFrame() {
  if (frame_ || frameSize_.isEmpty()) {
    return frame_.get();
  }
  const auto started = TimingClock::now();
  try {
    frame_ = std::make_unique<SkinSurface>(
        SkinFolder(), kFrameSkinFile, 0, 0, this, frameImage_,
        [this](SkinSurface& skin, SkinElement& b) { OnFrameClicked(skin, b); });
  } catch (const SkinImageError& error) {
    // Cleared before the message: a call that gets here while it is shown, or later, returns null
    // at once instead of trying the damaged skin and telling the user again.
    frameSize_ = QSize();
    ShowMessage(
        {QString(), QStringLiteral("Skin damaged"),
         QStringLiteral("The window cannot be shown: %1.").arg(QString::fromUtf8(error.what())),
         QStringLiteral("Install the program again to restore its skins.")});
    return nullptr;
  }
  frameImage_->show();
  SetUpFrameElements();
  // This element only marks where the pages go: its top left corner becomes their origin. Without
  // an origin, EnsurePage builds no page.
  if (SkinElement* origin = frame_->FindButton(kPagePosition)) {
    pageOrigin_ = QPoint(origin->Main.Rect.Left, origin->Main.Rect.Top);
    frame_->SetVisible(kPagePosition, false);
    // The pages always cover that place: the frame's looks of it go.
    frame_->ForgetHiddenLooks();
  }
  // Page and profile may have been chosen before the frame existed, so the new tabs take their
  // marks from the stored choice.
  frame_->SetChecked(kPageTabs[currentPage_], true);
  frame_->SetChecked(ProfileTabs()[state_.EditedProfile], true);
  RefreshFrame();
  qCDebug(lcTiming) << "frame built in" << MillisecondsSince(started) << "ms";
  return frame_.get();
}

// Returns null for an index out of range, a frame that cannot be built or gave no origin, and a
// damaged page skin. A damaged page is only logged, and since its slot stays empty, the next call
// tries again.
SkinSurface* MainWindow::EnsurePage(int index) {
  if (index < 0 || index >= kPageCount) {
    return nullptr;
  }
  auto& skin = pages_[static_cast<std::size_t>(index)];
  // The order counts: a built page returns without touching the frame, and pageOrigin_ is read
  // only after EnsureFrame has had its chance to set it.
  if (skin || EnsureFrame() == nullptr || !pageOrigin_) {
    return skin.get();
  }
  ConfigurationPage& page = PageAt(index);
  try {
    // The click handler holds a reference to the page object, which therefore has to outlive this
    // skin.
    skin = std::make_unique<SkinSurface>(
        SkinFolder(), page.SkinFile(), pageOrigin_->x(), pageOrigin_->y(), this,
        pageImages_[static_cast<std::size_t>(index)],
        [&page](SkinSurface& s, SkinElement& b) { page.OnElementClicked(s, b); });
  } catch (const SkinImageError& error) {
    qCWarning(lcMainWindow).noquote() << "a page of the window cannot be shown:" << error.what();
    return nullptr;
  }
  page.SetUpElements(*skin);
  skin->Image()->show();
  // The page in front stays in front of one built behind it.
  if (const SkinSurface* front = BuiltPageSkin(currentPage_);
      front != nullptr && index != currentPage_) {
    skin->Image()->stackUnder(front->Image());
  }
  // Only now is the skin in its slot with its elements set up, so that it can take the edited
  // profile's values.
  RefreshPages();
  // The firmware text may have arrived before this page was built, so the stored copy is put in
  // here.
  if (index == kPageHelp && link_->Connected()) {
    HelpPage::ShowFirmwareVersion(*skin, firmwareText_);
  }
  return skin.get();
}

void MainWindow::SetUpFrameElements() {
  frame_->ApplyWindowShape(0, 0, 0, 0, kCaptionWhite);
  frame_->SetEnabledList(NumberedNames(QLatin1String(elements::kProfileNamePrefix), 1,
                                       kProfileCount, QLatin1String(elements::kProfileNameSuffix)),
                         false);
  // Profiles are group 0 and pages group 1, so that marking a tab in one leaves the other's mark
  // alone.
  frame_->MakeChecks(ProfileTabs(), 0);
  frame_->MakeChecks(kPageTabs, 1);
  frame_->SetTextStyle(kSoftwareVersion, QString(), -1, 10, kCaptionWhite, 0, true, false);
  frame_->SetCaption(kSoftwareVersion, QStringLiteral(VERMIO_FILE_VERSION));
}

// Skins not built yet are passed over, not built. The pages are listed by number, so a new page
// has to be added here too.
void MainWindow::RepaintSkins() {
  for (SkinSurface* skin : {frame_.get(), BuiltPageSkin(0), BuiltPageSkin(1), BuiltPageSkin(2),
                            BuiltPageSkin(3), BuiltPageSkin(4)}) {
    if (skin != nullptr) {
      skin->ResetHover();
    }
  }
}

// The table is built on the first click and then reused; being static, it gets the window as an
// argument and captures none. An open editor is cancelled before the action changes page or
// profile.
void MainWindow::OnFrameClicked(SkinSurface& skin, SkinElement& button) {
  using Click = const ElementClick&;
  static const ClickTable<MainWindow> kActions = [] {
    ClickTable<MainWindow> t;
    t.OnEach(kPageTabs, [](MainWindow& w, Click c) { w.ShowPage(c.index); });
    t.OnEach(ProfileTabs(), [](MainWindow& w, Click c) { w.SelectProfileTab(c.index); });
    t.On(QLatin1String(elements::kMinimise), [](MainWindow& w, Click) { w.showMinimized(); });
    t.On(QLatin1String(elements::kOk), [](MainWindow& w, Click) { w.ConfirmAndApply(true); });
    t.On(QLatin1String(elements::kApply), [](MainWindow& w, Click) { w.ConfirmAndApply(false); });
    t.On({elements::kExit, elements::kCancel}, [](MainWindow& w, Click) { w.close(); });
    t.On(QLatin1String(elements::kReset), [](MainWindow& w, Click) { w.ResetEditedProfile(); });
    t.On(QLatin1String(elements::kCreate), [](MainWindow& w, Click) { w.profiles_->Create(); });
    t.On(QLatin1String(elements::kEdit), [](MainWindow& w, Click) { w.profiles_->Edit(); });
    t.On(QLatin1String(elements::kLoad), [](MainWindow& w, Click) { w.profiles_->Load(); });
    t.On(QLatin1String(elements::kSave), [](MainWindow& w, Click) { w.profiles_->Save(); });
    return t;
  }();
  // A copy, so that the signal at the end does not depend on the button outliving the action.
  const QString name = button.Name;
  if (editor_.cancelEditor) {
    editor_.cancelEditor();
  }
  kActions.Dispatch(*this, skin, button);
  emit FrameClicked(name);
}

// OK and Apply: the edited profile becomes the confirmed one and the mouse's.
// A write that failed keeps the window open with the edits, so that the next
// OK or Apply sends the blocks that did not arrive.
void MainWindow::ConfirmAndApply(bool closeAfter) {
  state_.BaseProfile = state_.EditedProfile;
  const bool written = ReportWriteOutcome(ApplyToMouse(true, false));
  // When written is false, ReportWriteOutcome has already told the user.
  if (written && closeAfter) {
    close();
  } else {
    ShowPage(currentPage_);
  }
}

// The question belongs to the profile shown when it was asked: requests
// from outside wait while it is open, and should the profile shown have
// changed all the same, nothing is reset.
void MainWindow::ResetEditedProfile() {
  const int profile = state_.EditedProfile;
  if (hint_ && hint_->ShowSkinDialog(QString::fromLatin1(names::dialog::kResetWarnFile)) ==
                   DialogResult::Confirmed) {
    if (state_.EditedProfile != profile) {
      qCWarning(lcMainWindow) << "the profile shown changed while the reset question was open;"
                              << "nothing was reset";
      return;
    }
    ResetProfileToDefaults(state_, profile);
    // Refreshed before the write, so that the pages show the defaults even if the mouse cannot be
    // updated.
    RefreshPages();
    ReportWriteOutcome(ApplyToMouse(true, true));
    ShowPage(currentPage_);
  }
}

// currentPage_ changes only once the page is known to exist, so a page that cannot be built leaves
// the old number in place.
void MainWindow::ShowPage(int index) {
  for (int page = 0; page < kPageCount; ++page) {
    PageAt(page).HideControls();
  }
  const auto started = TimingClock::now();
  const bool firstVisit = BuiltPageSkin(index) == nullptr;
  if (index < 0 || index >= kPageCount || EnsurePage(index) == nullptr) {
    return;
  }
  currentPage_ = index;
  if (!frame_->IsChecked(kPageTabs[index])) {
    frame_->SetChecked(kPageTabs[index], true);
  }
  SkinSurface& skin = *BuiltPageSkin(index);
  skin.BringToFront();
  PageAt(index).Shown(skin);
  qCDebug(lcTiming).nospace().noquote()
      << "page " << kPageTabs[index] << " shown in " << MillisecondsSince(started) << " ms"
      << (firstVisit ? " (first visit)" : "");
}

// A frame with a known size is enough, built or not: the choice is kept in EditedProfile, and
// EnsureFrame marks the tab later.
void MainWindow::SelectProfileTab(int index) {
  if (frameSize_.isEmpty() || index < 0 || index >= kProfileCount) {
    return;
  }
  const QString tab = ProfileTabs()[index];
  if (frame_ && !frame_->IsChecked(tab)) {
    frame_->SetChecked(tab, true);
  }
  state_.EditedProfile = index;
  RefreshPages();
}

// Needs a built frame, which both callers, EnsureFrame and RefreshPages, make sure of.
void MainWindow::RefreshFrame() {
  for (int p = 0; p < kProfileCount; ++p) {
    const std::u16string name = ProfileName(state_.Profiles[static_cast<std::size_t>(p)]);
    frame_->SetCaption(ProfileNameElement(p),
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

// With keepDeviceImages, the record of what the mouse holds is carried across the load. Images and
// known flags go together, since a flag vouches for its image.
void MainWindow::ReloadFromFiles(bool keepDeviceImages) {
  const DeviceHeaderBytes header = state_.DeviceHeaderImage;
  const DeviceButtonArea buttons = state_.DeviceButtonImage;
  const bool headerKnown = state_.DeviceHeaderKnown;
  const std::array<bool, kButtonCount> pagesKnown = state_.DevicePageKnown;
  LoadProfiles(state_, setup_.folders.ConfigFolder(), -1);
  if (keepDeviceImages) {
    state_.DeviceHeaderImage = header;
    state_.DeviceButtonImage = buttons;
    state_.DeviceHeaderKnown = headerKnown;
    state_.DevicePageKnown = pagesKnown;
  }
  if (link_->Connected() && !link_->SendCommand(kCmdStatus, 0, 0, nullptr)) {
    qCDebug(lcMainWindow) << "status request failed:"
                          << QString::fromStdString(link_->LastFailure());
  }
}

// ProfileChanged follows only a successful write of the files; a failed one returns false without
// a signal.
bool MainWindow::SaveProfile(int index) {
  if (!SaveProfiles(state_, setup_.folders.ConfigFolder(), index)) {
    return false;
  }
  emit ProfileChanged(index);
  return true;
}

// ShowPage would build skins for a hidden window, so that one is left alone; ShowConfiguration
// reloads it before showing it.
void MainWindow::RefreshShownPages() {
  if (isVisible()) {
    RefreshPages();
    ShowPage(currentPage_);
  }
}

// Without a connected mouse nothing is loaded or shown. A visible window keeps its state unless
// reload is set; with reload true and showWindow false it is reloaded and then hidden.
void MainWindow::ShowConfiguration(bool showWindow, bool reload) {
  // Without its frame the window would be an empty rectangle.
  showWindow = showWindow && (frame_ || EnsureFrame() != nullptr);
  RepaintSkins();
  if (link_->Connected()) {
    if (reload || !isVisible()) {
      ReloadFromFiles();
      // SelectProfileTab refreshes too, but returns early when the frame has no size, so the
      // loaded values are passed on here first.
      RefreshPages();
      SelectProfileTab(state_.ActiveProfile);
      // A hidden window builds no skin: the tray program holds none until
      // the user opens it.
      if (showWindow) {
        ShowPage(currentPage_);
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
  RepaintSkins();
}

}  // namespace vermio
