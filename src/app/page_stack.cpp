/*
 * Builds the frame and page skins on demand and routes the frame's clicks. The page objects exist
 * from construction on, while their skins come and go: ShowPage asks EnsurePage for a skin, which
 * first needs the frame from EnsureFrame, and that needs a size from ReadFrameSize. A frame click
 * goes through the table in OnFrameClicked to a page, a profile, the profile management or a
 * callback of the window. The current page and the shown profile are kept outside the skins, so
 * they survive DestroySkins and are set again on a rebuilt frame. RefreshPages brings the captions
 * and pages in line with the shown profile.
 */
#include "app/page_stack.h"

#include <QKeySequence>
#include <QLoggingCategory>
#include <QShortcut>

#include "app/timing.h"
#include "model/captions.h"
#include "model/catalogue.h"
#include "model/custom_colours.h"
#include "pages/click_table.h"
#include "skin/names/frame_names.h"
#include "skin/skin_files.h"
#include "skin/skin_menu.h"

Q_LOGGING_CATEGORY(lcPages, "vermio.app.pages")

namespace vermio {

namespace {

namespace elements = names::frame;

// A tab's position in its list is used directly as the profile or page index, so the skin's names
// and the model's counts have to agree.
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

// Element numbers start at 1 and list positions at 0: entry 0 is the tab numbered 1. The list is
// built anew on each call.
QStringList ProfileTabs() {
  return NumberedNames(QLatin1String(elements::kProfileTabPrefix), 1, kProfileCount);
}

void Call(const std::function<void()>& action) {
  if (action) {
    action();
  }
}

// Takes the index from 0 and asks for the name from 1: profile 0 gives the element of
// ProfileName(1).
QString ProfileNameElement(int profile) {
  return QString::fromStdString(elements::ProfileName(profile + 1));
}

// What the frame's elements are, for assistive technology; the profile tabs
// are numbered and carry the profile's name (SetUpFrameAccess). The names
// beside the profile tabs are part of them.
constexpr SkinAccessWords kFrameWords[] = {
    {elements::kTabButtons, SkinRole::PageTab, "Buttons"},
    {elements::kTabSensitivity, SkinRole::PageTab, "Sensitivity"},
    {elements::kTabMacro, SkinRole::PageTab, "Macros"},
    {elements::kTabLighting, SkinRole::PageTab, "Lighting"},
    {elements::kTabHelp, SkinRole::PageTab, "Help"},
    {elements::kMinimise, SkinRole::Button, "Minimise"},
    {elements::kExit, SkinRole::Button, "Close", "Closes the window without writing to the mouse"},
    {elements::kSoftwareVersion, SkinRole::StaticText, "Software version"},
    {elements::kCreate, SkinRole::Button, "Create profile",
     "Names the shown profile and links it to an application"},
    {elements::kLoad, SkinRole::Button, "Load profile", "Reads the shown profile from a file"},
    {elements::kSave, SkinRole::Button, "Save profile", "Writes the shown profile to a file"},
    {elements::kEdit, SkinRole::Button, "Edit profile",
     "Changes the shown profile's name and application"},
    {elements::kReset, SkinRole::Button, "Reset", "Restores the profile's defaults, after asking"},
    {elements::kCancel, SkinRole::Button, "Cancel",
     "Closes the window; the changes not written are dropped"},
    {elements::kApply, SkinRole::Button, "Apply", "Writes the profile to the mouse"},
    {elements::kOk, SkinRole::Button, "OK",
     "Writes the profile to the mouse and closes the window"},
};

}  // namespace

// No skin is built here. The menu comes before the pages because the button page is given a
// reference to it.
PageStack::PageStack(QWidget& window, MouseSession& session, PageStackSetup setup)
    : window_(window),
      session_(session),
      setup_(std::move(setup)),
      shownProfile_(session.ActiveProfile()) {
  CreateControls();
  CreatePageKeys();
  BuildButtonMenu();
  // The callback looks up buttonPage_ only when an entry is chosen, so it can be handed over
  // before CreatePages has set that pointer.
  buttonMenu_.setProperty(
      "ownerDraw",
      PrepareOwnerDrawMenu(
          buttonMenu_, [this](QAction& entry) { buttonPage_->OnFunctionChosen(entry); }, &window_));
  CreatePages();
}

// The skins go before the members do. Each page skin's click handler holds a reference to its page
// object, and the page objects, declared after the skins, would otherwise be destroyed first.
PageStack::~PageStack() {
  DestroySkins();
}

// Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and
// Ctrl+Page Up the one before, as the page tabs do.
void PageStack::CreatePageKeys() {
  const auto add = [this](const QKeySequence& keys, int step) {
    auto* shortcut = new QShortcut(keys, &window_);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window_, [this, step] { StepPage(step); });
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
  add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
  // Qt reports Shift+Tab as Key_Backtab on many platforms, so the backward step is registered
  // under both keys.
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
  add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

void PageStack::StepPage(int step) {
  SkinSurface* frame = frame_.get();
  if (frame == nullptr) {
    return;
  }
  // Adding kPageCount keeps the left side of % from going negative. With five pages, a step of -1
  // from page 0 gives (0 - 1 + 5) % 5 = 4, and a step of 1 from page 4 gives 10 % 5 = 0.
  const int next = (currentPage_ + step + kPageCount) % kPageCount;
  // As a press of the tab: the frame's click handler shows the page.
  if (SkinElement* tab = frame->FindButton(kPageTabs[next])) {
    frame->PressElement(*tab);
  }
}

void PageStack::CreateControls() {
  frameImage_ = new SkinImageControl(&window_);
  frameImage_->setObjectName(QStringLiteral("frameImage"));
  // The names follow the page order of PageAt; the same index picks the page object, its image
  // control and its skin.
  static const char* const kPageImages[kPageCount] = {"buttonsPageImage", "sensitivityPageImage",
                                                      "macroPageImage", "lightingPageImage",
                                                      "helpPageImage"};
  for (int i = 0; i < kPageCount; ++i) {
    pageImages_[static_cast<std::size_t>(i)] = new SkinImageControl(&window_);
    pageImages_[static_cast<std::size_t>(i)]->setObjectName(QString::fromLatin1(kPageImages[i]));
  }
  // Each control shows once its skin is built; until then it would be an
  // empty patch in the corner.
  frameImage_->hide();
  for (SkinImageControl* image : pageImages_) {
    image->hide();
  }
}

// The callbacks read the stack's members when they are called, not when the context is made. A
// page therefore sees the profile shown at that moment, and the context can be made before any
// skin exists.
PageContext PageStack::MakePageContext() {
  PageContext context;
  context.session = &session_;
  context.shownProfile = [this] { return shownProfile_; };
  // Pages reach each other's skins only where they were built: a page built
  // later shows the profile as it is then.
  context.pageSkin = [this](int page) { return BuiltPageSkin(page); };
  // With no dialog callback set, the answer is Cancelled, so a question that could not be asked is
  // never taken as agreed.
  context.showSkinDialog = [this](const QString& file) {
    return setup_.actions.showSkinDialog ? setup_.actions.showSkinDialog(file)
                                         : DialogResult::Cancelled;
  };
  context.showMessage = [this](const SkinMessage& message) {
    if (setup_.actions.showMessage) {
      setup_.actions.showMessage(message);
    }
  };
  context.repaintSkins = [this] { RepaintSkins(); };
  return context;
}

void PageStack::CreatePages() {
  // The editor link is set through SetMacroEditor after construction, so the callback reads
  // editor_ at the time of the call and answers Cancelled while no editor is linked.
  buttonPage_ = std::make_unique<ButtonPage>(
      MakePageContext(), buttonMenu_, [this](const QString& skinFile, EditorMode mode, Bytes slot) {
        return editor_.openEditor ? editor_.openEditor(skinFile, mode, slot)
                                  : DialogResult::Cancelled;
      });
  lightingPage_ = std::make_unique<LightingPage>(MakePageContext(), window_,
                                                 setup_.configFolder / kCustomColourFileName);
  // The callback dereferences lightingPage_, which was created just above.
  sensitivityPage_ = std::make_unique<SensitivityPage>(
      MakePageContext(), [this] { lightingPage_->ShowLightColour(); });
  macroPage_ = std::make_unique<MacroPage>(editor_);
  helpPage_ =
      std::make_unique<HelpPage>(QStringLiteral(VERMIO_FILE_VERSION), setup_.supportAddress);
  // Created last, because its callback runs RefreshPages, which uses the button, sensitivity and
  // lighting pages without a null check.
  profiles_ = std::make_unique<ProfileManagement>(MakePageContext(), window_, setup_.skinFolder,
                                                  setup_.configFolder, [this] { RefreshPages(); });
}

// The menu of assignable functions: submenus and leaf entries in menu order,
// each leaf carrying its catalogue row.
void PageStack::BuildButtonMenu() {
  buttonMenu_.setObjectName(QStringLiteral("functionMenu"));
  QMenu* submenu = nullptr;
  for (const ButtonMenuEntry& entry : ButtonMenuEntries()) {
    const QString name =
        QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
    // A negative row marks a submenu heading, which carries no catalogue row. Its menu stays the
    // target for the indented entries that follow, until the next heading.
    if (entry.row < 0) {
      submenu = buttonMenu_.addMenu(name);
      submenu->setObjectName(name);
      submenu->menuAction()->setObjectName(name);
      submenu->menuAction()->setVisible(entry.visible);
      continue;
    }
    // Submenus are one level deep. After a heading, an entry of depth 1 goes into that submenu and
    // one of depth 0 into the main menu; an indented entry before any heading also lands in the
    // main menu.
    QMenu* parent = entry.depth > 0 && submenu != nullptr ? submenu : &buttonMenu_;
    QAction* action = parent->addAction(name);
    // SetMenuCaptions finds the entry again by this object name, since the visible text is
    // replaced there.
    action->setObjectName(name);
    action->setData(entry.row);
    action->setVisible(entry.visible);
  }
}

// Replaces the names that BuildButtonMenu used as text with captions from the caption table.
// Entries are matched by object name through all submenus, so the names set there have to stay
// equal to those in ButtonMenuEntries.
void PageStack::SetMenuCaptions() {
  const auto caption = [](const ButtonMenuEntry& entry) {
    return QString::fromStdString(CaptionText(entry.captionIndex));
  };
  for (const ButtonMenuEntry& entry : ButtonMenuEntries()) {
    const QString name =
        QString::fromLatin1(entry.name.data(), static_cast<int>(entry.name.size()));
    for (QAction* action : buttonMenu_.findChildren<QAction*>(name)) {
      action->setText(caption(entry));
    }
    if (QMenu* sub = buttonMenu_.findChild<QMenu*>(name)) {
      sub->setTitle(caption(entry));
    }
  }
}

// The order of this array defines what a page index means. The index is not checked, so callers
// pass one from 0 to kPageCount - 1.
ConfigurationPage& PageStack::PageAt(int index) {
  const std::array<ConfigurationPage*, kPageCount> pages = {
      buttonPage_.get(), sensitivityPage_.get(), macroPage_.get(), lightingPage_.get(),
      helpPage_.get()};
  return *pages[static_cast<std::size_t>(index)];
}

// Never builds a skin: null means either an index out of range or a page not built yet. Code that
// only updates what is there uses this instead of EnsurePage.
SkinSurface* PageStack::BuiltPageSkin(int index) const {
  return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

void PageStack::SetFontFace(const QString& face) {
  for (SkinSurface* skin : {frame_.get(), BuiltPageSkin(0), BuiltPageSkin(1), BuiltPageSkin(2),
                            BuiltPageSkin(3), BuiltPageSkin(4)}) {
    if (skin != nullptr) {
      skin->SetFontFace(face);
      skin->PaintAll();
    }
  }
}

// Only the skins are dropped. The image controls, the frame size, the current page and the shown
// profile stay, so EnsureFrame can build the frame again in the same state.
void PageStack::DestroySkins() {
  for (auto& page : pages_) {
    page.reset();
  }
  frame_.reset();
}

// Has to succeed before a frame can be built: with an empty size EnsureFrame returns null and
// SelectProfileTab does nothing.
bool PageStack::ReadFrameSize() {
  frameSize_ = SkinPictureSize(setup_.skinFolder, kFrameSkinFile);
  return !frameSize_.isEmpty();
}

SkinSurface* PageStack::EnsureFrame() {
  if (frame_ || frameSize_.isEmpty()) {
    return frame_.get();
  }
  const auto started = TimingClock::now();
  try {
    frame_ = std::make_unique<SkinSurface>(
        setup_.skinFolder, kFrameSkinFile, 0, 0, &window_, frameImage_,
        [this](SkinSurface& skin, SkinElement& b) { OnFrameClicked(skin, b); });
  } catch (const SkinImageError& error) {
    // An empty size stops further attempts, so the failure is told once and not on each later
    // call. Reading the frame size again allows a new attempt.
    frameSize_ = QSize();
    if (setup_.actions.showMessage) {
      setup_.actions.showMessage(
          {QString(), QStringLiteral("Skin damaged"),
           QStringLiteral("The window cannot be shown: %1.").arg(QString::fromUtf8(error.what())),
           QStringLiteral("Install the program again to restore its skins.")});
    }
    return nullptr;
  }
  frameImage_->show();
  SetUpFrameElements();
  // The frame's skin marks where pages go with a placeholder element. Its top left corner becomes
  // the origin of each page skin: a placeholder at left 100, top 50 puts pages at (100, 50).
  // Without that element pageOrigin_ stays empty and EnsurePage builds no page.
  if (SkinElement* origin = frame_->FindButton(kPagePosition)) {
    pageOrigin_ = QPoint(origin->Main.Rect.Left, origin->Main.Rect.Top);
    frame_->SetVisible(kPagePosition, false);
    // The pages always cover that place: the frame's looks of it go.
    frame_->ForgetHiddenLooks();
  }
  // A frame built again after DestroySkins starts with fresh elements, so the tabs are checked
  // from the kept indices. This follows SetUpFrameElements, which turns the tabs into check
  // elements.
  frame_->SetChecked(kPageTabs[currentPage_], true);
  frame_->SetChecked(ProfileTabs()[shownProfile_], true);
  RefreshFrame();
  qCDebug(lcTiming) << "frame built in" << MillisecondsSince(started) << "ms";
  return frame_.get();
}

SkinSurface* PageStack::EnsurePage(int index) {
  if (index < 0 || index >= kPageCount) {
    return nullptr;
  }
  // A reference to the slot itself, so that the assignment below stores the new skin in pages_.
  auto& skin = pages_[static_cast<std::size_t>(index)];
  // Covers two cases with one return: a skin already built is handed back, while a missing frame
  // or origin leaves the slot empty and gives null.
  if (skin || EnsureFrame() == nullptr || !pageOrigin_) {
    return skin.get();
  }
  ConfigurationPage& page = PageAt(index);
  try {
    skin = std::make_unique<SkinSurface>(
        setup_.skinFolder, page.SkinFile(), pageOrigin_->x(), pageOrigin_->y(), &window_,
        pageImages_[static_cast<std::size_t>(index)],
        [&page](SkinSurface& s, SkinElement& b) { page.OnElementClicked(s, b); });
  } catch (const SkinImageError& error) {
    // The slot is still empty after the exception, so the next visit tries again. Unlike a damaged
    // frame, which leaves no window to show, a damaged page is only logged.
    qCWarning(lcPages).noquote() << "a page of the window cannot be shown:" << error.what();
    return nullptr;
  }
  page.SetUpElements(*skin);
  skin->Image()->show();
  // The page in front stays in front of one built behind it.
  if (const SkinSurface* front = BuiltPageSkin(currentPage_);
      front != nullptr && index != currentPage_) {
    skin->Image()->stackUnder(front->Image());
  }
  // The slot is filled by now, so the pages can reach the new skin through their context and write
  // the shown profile into it.
  RefreshPages();
  if (index == kPageHelp && !firmwareText_.isEmpty()) {
    HelpPage::ShowFirmwareVersion(*skin, firmwareText_);
  }
  return skin.get();
}

void PageStack::ShowFirmwareVersion(const QString& version) {
  // Kept even when the help page has no skin yet; EnsurePage shows it once that skin is built.
  firmwareText_ = version;
  if (SkinSurface* help = BuiltPageSkin(kPageHelp)) {
    HelpPage::ShowFirmwareVersion(*help, firmwareText_);
  }
}

void PageStack::SetUpFrameElements() {
  frame_->ApplyWindowShape(0, 0, 0, 0, kCaptionWhite);
  frame_->SetEnabledList(NumberedNames(QLatin1String(elements::kProfileNamePrefix), 1,
                                       kProfileCount, QLatin1String(elements::kProfileNameSuffix)),
                         false);
  frame_->MakeChecks(ProfileTabs(), 0);
  frame_->MakeChecks(kPageTabs, 1);
  frame_->SetTextStyle(kSoftwareVersion, QString(), -1, 10, kCaptionWhite, 0, true, false);
  frame_->SetCaption(kSoftwareVersion, QStringLiteral(VERMIO_FILE_VERSION));
  frame_->SetAccessWords(kFrameWords);
  // The profile tabs are not in kFrameWords because their words depend on the number: p = 0 is
  // spoken as "Profile 1" together with the element that holds its name.
  for (int p = 0; p < kProfileCount; ++p) {
    const QString number = QString::number(p + 1);
    frame_->SetAccess(ProfileTabs()[p], {SkinRole::RadioButton, QStringLiteral("Profile ") + number,
                                         ProfileNameElement(p),
                                         QStringLiteral("Shows this profile on the pages"), false});
    // The tab already speaks this name, so the label is hidden from assistive technology to keep
    // it from being read twice.
    frame_->SetAccess(ProfileNameElement(p), {SkinRole::Hidden, {}, {}, {}, false});
  }
}

void PageStack::RepaintSkins() {
  for (SkinSurface* skin : {frame_.get(), BuiltPageSkin(0), BuiltPageSkin(1), BuiltPageSkin(2),
                            BuiltPageSkin(3), BuiltPageSkin(4)}) {
    if (skin != nullptr) {
      skin->ResetHover();
    }
  }
}

void PageStack::OnFrameClicked(SkinSurface& skin, SkinElement& button) {
  using Click = const ElementClick&;
  // Built on the first click and shared by all stacks, which is why the handlers receive the stack
  // as a parameter and capture nothing.
  static const ClickTable<PageStack> kActions = [] {
    ClickTable<PageStack> t;
    // The index of the click is the tab's place in the list passed here, so these lists have to be
    // in page and profile order.
    t.OnEach(kPageTabs, [](PageStack& p, Click c) { p.ShowPage(c.index); });
    t.OnEach(ProfileTabs(), [](PageStack& p, Click c) { p.SelectProfileTab(c.index); });
    t.On(QLatin1String(elements::kMinimise),
         [](PageStack& p, Click) { Call(p.setup_.actions.minimise); });
    t.On(QLatin1String(elements::kOk), [](PageStack& p, Click) {
      if (p.setup_.actions.confirm) {
        p.setup_.actions.confirm(true);
      }
    });
    t.On(QLatin1String(elements::kApply), [](PageStack& p, Click) {
      if (p.setup_.actions.confirm) {
        p.setup_.actions.confirm(false);
      }
    });
    t.On({elements::kExit, elements::kCancel},
         [](PageStack& p, Click) { Call(p.setup_.actions.cancel); });
    t.On(QLatin1String(elements::kReset),
         [](PageStack& p, Click) { Call(p.setup_.actions.reset); });
    t.On(QLatin1String(elements::kCreate), [](PageStack& p, Click) { p.profiles_->Create(); });
    t.On(QLatin1String(elements::kEdit), [](PageStack& p, Click) { p.profiles_->Edit(); });
    t.On(QLatin1String(elements::kLoad), [](PageStack& p, Click) { p.profiles_->Load(); });
    t.On(QLatin1String(elements::kSave), [](PageStack& p, Click) { p.profiles_->Save(); });
    return t;
  }();
  // Copied before the dispatch, because an action may close the window or drop the skins, and the
  // element with them.
  const QString name = button.Name;
  // Runs on every frame click and before its action, so an editor still open is cancelled before a
  // page or profile changes under it.
  if (editor_.cancelEditor) {
    editor_.cancelEditor();
  }
  kActions.Dispatch(*this, skin, button);
  if (setup_.actions.clicked) {
    setup_.actions.clicked(name);
  }
}

void PageStack::HideControls() {
  for (int page = 0; page < kPageCount; ++page) {
    PageAt(page).HideControls();
  }
}

// The pages' controls are hidden before the index is checked, so a call that fails also hides
// them, while currentPage_ keeps its value.
void PageStack::ShowPage(int index) {
  HideControls();
  const auto started = TimingClock::now();
  // Has to be read before EnsurePage, which fills the slot; it serves only the timing message.
  const bool firstVisit = BuiltPageSkin(index) == nullptr;
  if (index < 0 || index >= kPageCount || EnsurePage(index) == nullptr) {
    return;
  }
  // Set only after the build, since EnsurePage compares with the old value to keep the earlier
  // page in front meanwhile.
  currentPage_ = index;
  // The frame exists whenever a page skin does: EnsurePage builds it first and DestroySkins drops
  // both. A click may have checked the tab already, but a direct call has not.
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

// Works without a built frame too: the index is remembered and EnsureFrame checks the matching tab
// later.
void PageStack::SelectProfileTab(int index) {
  if (frameSize_.isEmpty() || index < 0 || index >= kProfileCount) {
    return;
  }
  const QString tab = ProfileTabs()[index];
  if (frame_ && !frame_->IsChecked(tab)) {
    frame_->SetChecked(tab, true);
  }
  // Set before the refresh, because the pages ask for the shown profile through their context
  // while they redraw.
  shownProfile_ = index;
  RefreshPages();
}

// Needs a built frame; both callers make sure of it. All names are set, not just the shown
// profile's.
void PageStack::RefreshFrame() {
  for (int p = 0; p < kProfileCount; ++p) {
    const std::u16string name = ProfileName(session_.Profile(p));
    frame_->SetCaption(ProfileNameElement(p),
                       QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
  }
}

// Builds nothing, so pages not visited yet stay unbuilt. EnsurePage calls this for each new skin,
// and building skins from here would lead back into it.
void PageStack::RefreshPages() {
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

}  // namespace vermio
