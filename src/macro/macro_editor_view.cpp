// The macro manager's controls over the page's or the pop-up's skin, and
// what they and the elements show of the working record.
#include "macro/macro_editor_view.h"

#include <QSignalBlocker>
#include <initializer_list>
#include <optional>

#include "macro/editor_controls.h"
#include "macro/macro_recorder.h"
#include "macro/manager_elements.h"
#include "model/macro_list.h"
#include "model/slot_record.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

using namespace manager_elements;

constexpr int kRepeatDigits = 3;
constexpr int kFixedDelayDigits = 4;
constexpr int kLongestFixedDelay = 1000;
constexpr int kLargestRepeat = 255;

namespace dialog_names = ::vermio::names::dialog;

// What the elements are, for assistive technology. The repeat lamps repeat
// the repeat modes' choice and the areas lie under the controls: neither is
// shown on its own.
constexpr SkinAccessWords kEditorWords[] = {
    {manager_names::kNew, SkinRole::Button, "New macro",
     "Adds a macro and asks for its name: Return keeps it, Escape drops it"},
    {manager_names::kDelete, SkinRole::Button, "Delete macro"},
    {manager_names::kImport, SkinRole::Button, "Import macros"},
    {manager_names::kExport, SkinRole::Button, "Export macros"},
    {manager_names::kStartRecord, SkinRole::CheckBox, "Record",
     "Records the keys you type into the chosen macro. Started with Return or space, it stops "
     "on Escape; started with the mouse, it stops when Record is clicked again"},
    {manager_names::kMacroSelect, SkinRole::Button, "Macro", "Opens the list of macros", true},
    {manager_names::kMacro, SkinRole::StaticText, "Macro"},
    {manager_names::kDelaySwitch, SkinRole::CheckBox, "Keep recorded delays"},
    {manager_names::kDelayOn, SkinRole::RadioButton, "Recorded delays"},
    {manager_names::kDelayOff, SkinRole::RadioButton, "No delays"},
    {manager_names::kDelayFixed, SkinRole::RadioButton, "Fixed delay"},
    {manager_names::kLoopModes[0], SkinRole::RadioButton, "Play a set number of times"},
    {manager_names::kLoopModes[1], SkinRole::RadioButton, "Play until pressed again"},
    {manager_names::kLoopModes[2], SkinRole::RadioButton, "Play while held down"},
    {manager_names::kRepeatLamps[0], SkinRole::Hidden, ""},
    {manager_names::kRepeatLamps[1], SkinRole::Hidden, ""},
    {manager_names::kRepeatLamps[2], SkinRole::Hidden, ""},
    {manager_names::kLoopTimesLamp, SkinRole::Hidden, ""},
    {manager_names::kListMacroName, SkinRole::Hidden, ""},
    {manager_names::kListKeySequence, SkinRole::Hidden, ""},
    {manager_names::kEditMacroName, SkinRole::Hidden, ""},
    {manager_names::kEditTimes, SkinRole::Hidden, ""},
    {manager_names::kEditFixedDelay, SkinRole::Hidden, ""},
    {dialog_names::kCancel, SkinRole::Button, "Cancel", "Drops the changes not saved"},
    {dialog_names::kExit, SkinRole::Button, "Close"},
    {dialog_names::kOkUpper, SkinRole::Button, "OK"},
    {dialog_names::kOkTitle, SkinRole::Button, "OK"},
    {dialog_names::kCancelTitle, SkinRole::Button, "Cancel"},
    {dialog_names::kCancleTitle, SkinRole::Button, "Cancel"},
    {dialog_names::kExitTitle, SkinRole::Button, "Close"},
};
constexpr SkinAccessWords kPageOk = {dialog_names::kOk, SkinRole::Button, "Save macros",
                                     "Keeps the events in the chosen macro and saves the macros"};
constexpr SkinAccessWords kPopupOk = {dialog_names::kOk, SkinRole::Button, "OK",
                                      "Saves the macro and gives it to the button"};

}  // namespace

MacroEditorView::MacroEditorView(EditorHost host, MacroList& macros, const MacroRecorder& recorder)
    : host_(std::move(host)), macros_(macros), recorder_(recorder) {
  setObjectName(QStringLiteral("macroEditorView"));
  CreateControls();
  for (CentredEdit* edit : {repeatEdit_.data(), fixedDelayEdit_.data()}) {
    AcceptDigitsOnly(*edit);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { KeepNumberInRange(*edit); });
  }
}

MacroEditorView::~MacroEditorView() {
  // Controls going down must not call back into parts of the editor that
  // are gone already.
  if (events_ != nullptr) {
    events_->SetMouseDownHandler({});
    events_->SetEditingHandler({});
    events_->SetEditedHandler({});
  }
  if (nameEdit_ != nullptr) {
    nameEdit_->SetKeyPressFilter({});
  }
  eventMenu_.reset();
  for (QWidget* control : Controls()) {
    control->disconnect();
    delete control;
  }
}

void MacroEditorView::CreateControls() {
  QWidget* parent = host_.mainWindow;
  names_ = new QListWidget(parent);
  names_->setObjectName(QStringLiteral("macroNameList"));
  names_->setFrameShape(QFrame::NoFrame);
  names_->setUniformItemSizes(true);
  names_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only a click focuses the list: focus arriving from the keyboard or from a
  // hidden edit would make the view pick a macro by itself.
  names_->setFocusPolicy(Qt::ClickFocus);
  names_->setAccessibleName(QStringLiteral("Macros"));
  names_->hide();
  events_ = new MacroEventList(parent);
  events_->setObjectName(QStringLiteral("macroEventList"));
  events_->setAccessibleName(QStringLiteral("Key sequence"));
  events_->setAccessibleDescription(
      QStringLiteral("The chosen macro's events. The Menu key or a right click on an event "
                     "inserts delays or mouse clicks before it, or deletes it"));
  events_->hide();
  nameEdit_ = MakeFieldEdit(parent, QStringLiteral("macroNameEdit"), kSlotNameMaxUnits);
  nameEdit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  repeatEdit_ = MakeFieldEdit(parent, QStringLiteral("repeatEdit"), kRepeatDigits);
  fixedDelayEdit_ = MakeFieldEdit(parent, QStringLiteral("fixedDelayEdit"), kFixedDelayDigits);
  nameEdit_->setAccessibleName(QStringLiteral("New macro name"));
  nameEdit_->setAccessibleDescription(
      QStringLiteral("Return keeps the name, Escape drops the new macro"));
  repeatEdit_->setAccessibleName(QStringLiteral("Repeat count"));
  fixedDelayEdit_->setAccessibleName(QStringLiteral("Fixed delay, ms"));
  macroMenu_ = new QMenu(names_);
  macroMenu_->setObjectName(QStringLiteral("macroChoiceMenu"));
  eventMenu_ = std::make_unique<EventMenu>(*events_);
}

QList<QWidget*> MacroEditorView::Controls() const {
  QList<QWidget*> controls;
  for (QWidget* control :
       std::initializer_list<QWidget*>{names_, events_, nameEdit_, repeatEdit_, fixedDelayEdit_}) {
    if (control != nullptr) {
      controls.append(control);
    }
  }
  return controls;
}

// --- Presenting ----------------------------------------------------------------------

void MacroEditorView::Present(SkinSurface& skin, QWidget& window, bool page) {
  page_ = page;
  skin_ = &skin;
  window_ = &window;
  MoveControlsTo(window);
  SetUpElements();
}

void MacroEditorView::MoveControlsTo(QWidget& window) {
  const QList<QWidget*> controls = Controls();
  for (QWidget* control : controls) {
    control->hide();
    if (control->parentWidget() != &window) {
      // The focus a control had in the other window stays there.
      control->clearFocus();
      control->setParent(&window);
      control->hide();
    }
  }
  // Moving reorders the focus chain; keep the order the controls were made
  // in, so that a window opening without focus gives it to the event list.
  for (qsizetype i = 1; i < controls.size(); ++i) {
    QWidget::setTabOrder(controls[i - 1], controls[i]);
  }
}

void MacroEditorView::SetUpElements() {
  skin_->MakeCheck(kDelaySwitch, -1);
  // An always-on lamp, which a skin may leave out.
  const QString loopLamp = QLatin1String(manager_names::kLoopTimesLamp);
  if (skin_->FindOptionalButton(loopLamp) != nullptr) {
    skin_->MakeCheck(loopLamp, -1);
    skin_->SetChecked(loopLamp, true);
    skin_->SetEnabled(loopLamp, false);
  }
  skin_->SetVisible(kEditMacroName, false);
  skin_->SetVisible(kMacroSelect, true);
  skin_->MakeChecks(kDelayModes, -1);
  skin_->MakeChecks(kLoopModes, 0);
  if (page_) {
    skin_->SetEnabledList(kLoopModes, false);
  }
  skin_->MakeCheck(kStartRecord, -1);
  PlaceOverElement(*skin_, QLatin1String(manager_names::kListMacroName), *names_);
  PlaceOverElement(*skin_, QLatin1String(manager_names::kListKeySequence), *events_);
  if (page_) {
    skin_->SetEnabled(kEditTimes, false);
  } else {
    PlaceOverElement(*skin_, kEditTimes, *repeatEdit_);
  }
  PlaceOverElement(*skin_, QLatin1String(manager_names::kEditFixedDelay), *fixedDelayEdit_);
  names_->setEnabled(true);
  skin_->SetAccessWords(kEditorWords);
  const SkinAccessWords ok[] = {page_ ? kPageOk : kPopupOk};
  skin_->SetAccessWords(ok);
  if (page_) {
    skin_->SetSpokenName(QStringLiteral("Macros"));
    QStringList marks;
    for (int n = 1; n <= manager_names::kButtonMarks; ++n) {
      marks << QString::fromStdString(manager_names::ButtonMark(n));
    }
    skin_->SetAccessList(marks, {SkinRole::StaticText, QStringLiteral("Button %1"), {}, {}, false});
  }
}

void MacroEditorView::HideControlsIn(const QWidget& window) {
  for (QWidget* control : Controls()) {
    if (control->parentWidget() == &window) {
      control->hide();
    }
  }
}

void MacroEditorView::PresentSkin() {
  if (skin_ != nullptr) {
    skin_->Present(false);
  }
}

// --- The working record's head -----------------------------------------------------------

void MacroEditorView::ShowRecord() {
  DisplayFields();
  DisplayElements();
}

void MacroEditorView::DisplayFields() {
  const SlotRecord& working = macros_.WorkingRecord();
  const int repeat = SlotRepeatCount(working);
  {
    // Showing the count is not typing it: a stored 0 shows as 1 and stays 0.
    const QSignalBlocker quiet(repeatEdit_);
    repeatEdit_->setText(QString::number(repeat == 0 ? 1 : repeat));
  }
  fixedDelayEdit_->setText(QString::number(SlotFixedDelay(working)));
  nameEdit_->setText(QString::fromStdU16String(SlotName(working)));
}

void MacroEditorView::DisplayElements() {
  if (skin_ == nullptr) {
    return;
  }
  const SlotRecord& working = macros_.WorkingRecord();
  skin_->SetCaption(kMacroSelect, QString::fromStdU16String(SlotName(working)));
  skin_->SetChecked(kDelaySwitch, SlotRecordsDelays(working));
  for (std::size_t i = 0; i < kLoopModeOrder.size(); ++i) {
    const bool set = LoopModeMarked(working, kLoopModeOrder[i]);
    skin_->SetChecked(kLoopLamps[static_cast<int>(i)], set);
    if (!page_ && set) {
      skin_->SetChecked(kLoopModes[static_cast<int>(i)], true);
    }
  }
  ShowDelayMode();
}

void MacroEditorView::ShowDelayMode() {
  const DelayMode mode = SlotDelayMode(macros_.WorkingRecord());
  skin_->SetChecked(kDelayOn, mode == DelayMode::Recorded);
  skin_->SetChecked(kDelayOff, mode == DelayMode::Off);
  skin_->SetChecked(kDelayFixed, mode == DelayMode::Fixed);
}

void MacroEditorView::ChooseDelayMode(const QString& element, bool down) {
  // Pressing a mode selects it; releasing On or Fixed gives Off or On,
  // releasing Off gives On.
  DelayMode mode = DelayMode::Off;
  if ((element == kDelayOn && down) || (element == kDelayOff && !down)) {
    mode = DelayMode::Recorded;
  } else if (element == kDelayFixed) {
    mode = down ? DelayMode::Fixed : DelayMode::Recorded;
  }
  SetSlotDelayMode(macros_.WorkingRecord(), mode);
  ShowDelayMode();
}

void MacroEditorView::KeepNumberInRange(CentredEdit& edit) {
  const bool fixedDelay = &edit == fixedDelayEdit_.data();
  const std::optional<int> value =
      KeepWithin(edit, 1, fixedDelay ? kLongestFixedDelay : kLargestRepeat);
  if (!value) {
    return;
  }
  if (fixedDelay) {
    SetSlotFixedDelay(macros_.WorkingRecord(), *value);
  } else {
    // The count typed belongs to the binding being edited: it stays when
    // another macro is picked, as the loop mode does.
    SetSlotRepeatCount(macros_.WorkingRecord(), static_cast<std::uint8_t>(*value));
  }
}

// --- Enabling ------------------------------------------------------------------------------

int MacroEditorView::SelectedMacro() const {
  const int row = names_->currentRow();
  return row >= 0 && row < macros_.Count() ? row : -1;
}

void MacroEditorView::SetEditorEnabled(bool enabled, bool listsToo) {
  names_->setEnabled(enabled);
  if (listsToo || enabled) {
    events_->setEnabled(enabled);
  }
  repeatEdit_->setEnabled(enabled);
  fixedDelayEdit_->setEnabled(enabled);
  if (skin_ != nullptr) {
    SetElementsEnabled(enabled);
  }
}

void MacroEditorView::SetElementsEnabled(bool enabled) {
  skin_->SetEnabled(kDeleteMacro, enabled && SelectedMacro() >= 0);
  skin_->SetEnabled(kNewMacro, enabled && macros_.Count() < kMaxMacros);
  skin_->SetEnabledList({kDelaySwitch, kLoopLamps[1], kMacroSelect}, enabled);
  if (enabled) {
    FitEventMenu();
  }
  skin_->SetEnabledList({kImport, kExport}, enabled);
  skin_->SetEnabledList(kDelayModes, enabled);
  if (!page_) {
    skin_->SetEnabledList(kLoopModes, enabled);
  }
  skin_->SetEnabledList(skin_->PresentButtons(kConfirmNames), enabled);
}

void MacroEditorView::ShowSelectionState() {
  if (skin_ == nullptr) {
    return;
  }
  const bool valid = SelectedMacro() >= 0;
  skin_->SetEnabled(kDeleteMacro, valid);
  repeatEdit_->setEnabled(valid);
  fixedDelayEdit_->setEnabled(valid);
  nameEdit_->setEnabled(true);
  skin_->SetEnabled(kMacroSelect, names_->count() > 0);
  skin_->SetEnabled(kDelaySwitch, valid);
  skin_->SetEnabledList(kDelayModes, valid);
  if (!page_) {
    skin_->SetEnabledList(kLoopModes, valid);
  }
  if (valid) {
    FitEventMenu();
  }
  skin_->SetEnabled(kNewMacro, macros_.Count() < kMaxMacros);
}

void MacroEditorView::FitEventMenu() {
  if (!recorder_.Recording()) {
    eventMenu_->FitToSelection(*events_);
  }
}

}  // namespace vermio
