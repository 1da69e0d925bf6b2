/*
 * Drives the editing of macros on a skin, either on the main window's page or in a dialog, by
 * laying Qt lists and number fields over the skin's elements. Present() prepares a session: it
 * fills the working record, moves the controls into the window, sets up the elements and shows the
 * macro named in the record. Display() turns the record's words into rows of the event list, and
 * StoreWorkingRecord() encodes those rows back into the record and the selected macro. Recording
 * and the event menu change the rows in between. The recorder must be stopped while the skin is
 * still set, because stopping does nothing once ForgetSkin() has run.
 */
#include "macro/macro_editor.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <algorithm>
#include <optional>
#include <vector>

#include "macro/editor_controls.h"
#include "macro/event_menu.h"
#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "macro/macro_recorder.h"
#include "model/catalogue.h"
#include "model/file_rejection.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/keys.h"
#include "model/slot_record.h"
#include "platform/dialogs/file_chooser.h"
#include "skin/centred_edit.h"
#include "skin/element_name_list.h"
#include "skin/names/dialog_names.h"
#include "skin/names/macro_manager_names.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"

namespace vermio {

Q_LOGGING_CATEGORY(lcMacroEditor, "vermio.macro.editor")

namespace {

constexpr int kMacroRowHeight = 16;
// Three digits still admit 999, so KeepNumberInRange() has to apply the limit of 255 as well.
constexpr int kRepeatDigits = 3;
constexpr int kFixedDelayDigits = 4;
constexpr int kLongestFixedDelay = 1000;
// The count is stored in one unsigned byte, so a larger limit would wrap in the casts below.
constexpr int kLargestRepeat = 255;
constexpr int kNewDelay = 10;
const QString kMacroFileFilter = QStringLiteral("Gaming Mouse Macro (*.qor)");

namespace elements = names::macro_manager;

const QString kNewMacro = QLatin1String(elements::kNew);
const QString kDeleteMacro = QLatin1String(elements::kDelete);
const QString kDelayOn = QLatin1String(elements::kDelayOn);
const QString kDelayOff = QLatin1String(elements::kDelayOff);
const QString kDelayFixed = QLatin1String(elements::kDelayFixed);
const QString kDelaySwitch = QLatin1String(elements::kDelaySwitch);
const QString kStartRecord = QLatin1String(elements::kStartRecord);
const QString kMacroSelect = QLatin1String(elements::kMacroSelect);
const QString kEditMacroName = QLatin1String(elements::kEditMacroName);
const QString kEditTimes = QLatin1String(elements::kEditTimes);
const QString kImport = QLatin1String(elements::kImport);
const QString kExport = QLatin1String(elements::kExport);
const QStringList kDelayModes = {kDelayOn, kDelayOff, kDelayFixed};
// Loop-mode elements and their indicators, in the order of kLoopModeOrder.
const QStringList kLoopModes = ElementNameList(elements::kLoopModes);
const QStringList kLoopIndicators = ElementNameList(elements::kRepeatLamps);
constexpr std::array<LoopMode, 3> kLoopModeOrder = {LoopMode::LoopTimes, LoopMode::UntilPress,
                                                    LoopMode::UntilRelease};
// The confirming elements; a skin has one of them, or none.
const QStringList kConfirmNames = {QLatin1String(names::dialog::kOkUpper),
                                   QLatin1String(names::dialog::kOk),
                                   QLatin1String(names::dialog::kOkTitle)};

// No result means that the element belongs to the editor itself, and OnPageClicked() then treats
// the click as an ordinary one.
std::optional<DialogResult> ClosingResult(const QString& name) {
  for (const ClosingElement& element : kEditorClosingElements) {
    if (name == QLatin1String(element.name)) {
      return element.result;
    }
  }
  return std::nullopt;
}

RecordingDelays DelaysOf(ConstBytes slot) {
  return {SlotRecordsDelays(slot), SlotUsesFixedDelay(slot), SlotFixedDelay(slot)};
}

}  // namespace

// The folder is read from host_, because the parameter has already been moved from. This needs
// host_ to be declared before macros_ in the class.
MacroEditor::MacroEditor(EditorHost host, MacroRecorder& recorder)
    : host_(std::move(host)), recorder_(recorder), macros_(host_.configFolder) {
  setObjectName(QStringLiteral("macroEditor"));
  // The chooser is held as a function so that it can be replaced. Import and export treat an unset
  // one like a cancelled dialog.
  fileChooser_ = [this](bool save) { return ChooseMacroFile(save); };
  CreateControls();
  ConnectControls();
}

MacroEditor::~MacroEditor() {
  // Controls going down must not call back into an editor going down.
  if (events_ != nullptr) {
    events_->SetMouseDownHandler({});
    events_->SetEditingHandler({});
    events_->SetEditedHandler({});
  }
  if (nameEdit_ != nullptr) {
    nameEdit_->SetKeyPressFilter({});
  }
  // Disconnecting first keeps signals sent during deletion, such as a change of the current row,
  // from reaching this object.
  for (QWidget* control : Controls()) {
    control->disconnect(this);
    delete control;
  }
}

// The order of this list is also the tab order that MoveControlsTo() sets up, so a new control has
// to be put where the focus should reach it.
QList<QWidget*> MacroEditor::Controls() const {
  QList<QWidget*> controls;
  for (QWidget* control :
       std::initializer_list<QWidget*>{names_, events_, nameEdit_, repeatEdit_, fixedDelayEdit_}) {
    if (control != nullptr) {
      controls.append(control);
    }
  }
  return controls;
}

// The controls are made once, as children of the main window, and are moved between it and the
// dialogs for each session.
void MacroEditor::CreateControls() {
  QWidget* parent = host_.mainWindow;
  names_ = new QListWidget(parent);
  names_->setObjectName(QStringLiteral("macroNameList"));
  names_->setFrameShape(QFrame::NoFrame);
  names_->setUniformItemSizes(true);
  names_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only a click focuses the list: focus arriving from the keyboard or from a
  // hidden edit would make the view pick a macro by itself.
  names_->setFocusPolicy(Qt::ClickFocus);
  names_->hide();
  events_ = new MacroEventList(parent);
  events_->setObjectName(QStringLiteral("macroEventList"));
  events_->hide();
  nameEdit_ = MakeFieldEdit(parent, QStringLiteral("macroNameEdit"), kSlotNameMaxUnits);
  nameEdit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  repeatEdit_ = MakeFieldEdit(parent, QStringLiteral("repeatEdit"), kRepeatDigits);
  fixedDelayEdit_ = MakeFieldEdit(parent, QStringLiteral("fixedDelayEdit"), kFixedDelayDigits);
  // The menus belong to the controls they drop from, so that they go along.
  macroMenu_ = new QMenu(names_);
  macroMenu_->setObjectName(QStringLiteral("macroChoiceMenu"));
  eventMenu_ =
      std::make_unique<EventMenu>(*events_, [this](QAction& entry) { RunEventMenuEntry(entry); });
}

void MacroEditor::ConnectControls() {
  // This answers rows picked by the user. Code that changes the row itself blocks the signal and
  // calls ShowSelectedMacro() once it is done.
  connect(names_, &QListWidget::currentRowChanged, this, [this] { ShowSelectedMacro(); });
  events_->SetMouseDownHandler([this](MacroEventList& list, Qt::MouseButton button,
                                      const QPoint& pos) { OpenEventMenu(list, button, pos); });
  events_->SetEditingHandler([this](int row) { return MayEditRow(row); });
  events_->SetEditedHandler([this](MacroEventList& list, int row, const QString& text) {
    SetEditedDelay(list, row, text);
  });
  // FinishNaming() answers true when it has used the key, while the filter answers true when the
  // edit should still get it, hence the negation.
  nameEdit_->SetKeyPressFilter([this](CentredEdit& e, QChar key) { return !FinishNaming(e, key); });
  for (CentredEdit* edit : {repeatEdit_.data(), fixedDelayEdit_.data()}) {
    AcceptDigitsOnly(*edit);
    // textChanged is also sent when code sets the text, so showing a number runs the range check
    // too unless the edit's signals are blocked.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { KeepNumberInRange(*edit); });
  }
}

QMenu* MacroEditor::EventMenuControl() const {
  return &eventMenu_->Menu();
}

QAction* MacroEditor::EventMenuEntry(const QString& name) const {
  return eventMenu_->Entry(name);
}

// --- Sessions ------------------------------------------------------------------------

void MacroEditor::OpenOnPage(SkinSurface& pageSkin) {
  if (host_.mainWindow == nullptr) {
    qCDebug(lcMacroEditor) << "the Macro page has no window to show the editor in";
    return;
  }
  // The page edits the working record in place, so it is passed as its own source and Present()
  // copies nothing.
  Present(pageSkin, *host_.mainWindow, true, macros_.WorkingRecord());
}

void MacroEditor::OpenInDialog(SkinSurface& skin, QWidget& dialog, ConstBytes slot) {
  Present(skin, dialog, false, slot);
}

// The skin and window must be set before the elements are set up, and the controls must be in the
// window before they are placed over elements. Selecting the macro comes last, because it enables
// elements that have to be prepared by then.
void MacroEditor::Present(SkinSurface& skin, QWidget& window, bool page, ConstBytes slot) {
  page_ = page;
  SlotRecord& working = macros_.WorkingRecord();
  if (slot.data() != working.data()) {
    // The slot must hold at least kSlotRecordSize bytes, as its own length is not checked.
    std::copy(slot.begin(), slot.begin() + kSlotRecordSize, working.begin());
  }
  BuildMacroMenu(true);
  skin_ = &skin;
  window_ = &window;
  recorder_.SetWindow(&window);
  MoveControlsTo(window);
  SetUpElements();
  recorder_.ResetKeySource(false, true);
  SelectMacroOfWorkingRecord();
  Display();
}

void MacroEditor::MoveControlsTo(QWidget& window) {
  const QList<QWidget*> controls = Controls();
  // Hiding all of them first means that only those placed again appear. On the page the repeat
  // edit stays hidden, and the name edit stays hidden until NewMacro() places it.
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

void MacroEditor::SelectMacroOfWorkingRecord() {
  if (!macros_.LoadMacros(true)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  // The slot is matched to a macro by name, not by position. A name that is not in the list resets
  // the record and selects row 0; with an empty list, that leaves no row selected.
  int index = macros_.FindMacro(SlotName(macros_.WorkingRecord()));
  if (index < 0) {
    macros_.ResetWorkingRecord();
    index = 0;
  }
  FillNameList(index);
  ShowSelectedMacro();
  skin_->SetEnabled(kNewMacro, macros_.Count() < kMaxMacros);
}

void MacroEditor::SetUpElements() {
  skin_->MakeCheck(kDelaySwitch, -1);
  // An always-on lamp, which a skin may leave out.
  const QString loopIndicator = QLatin1String(elements::kLoopTimesLamp);
  if (skin_->FindOptionalButton(loopIndicator) != nullptr) {
    skin_->MakeCheck(loopIndicator, -1);
    skin_->SetChecked(loopIndicator, true);
    skin_->SetEnabled(loopIndicator, false);
  }
  skin_->SetVisible(kEditMacroName, false);
  skin_->SetVisible(kMacroSelect, true);
  skin_->MakeChecks(kDelayModes, -1);
  skin_->MakeChecks(kLoopModes, 0);
  // The loop mode and repeat count belong to a button's binding. The page edits macros without a
  // binding, so both are switched off there.
  if (page_) {
    skin_->SetEnabledList(kLoopModes, false);
  }
  skin_->MakeCheck(kStartRecord, -1);
  PlaceOverElement(*skin_, QLatin1String(elements::kListMacroName), *names_);
  PlaceOverElement(*skin_, QLatin1String(elements::kListKeySequence), *events_);
  if (page_) {
    skin_->SetEnabled(kEditTimes, false);
  } else {
    PlaceOverElement(*skin_, kEditTimes, *repeatEdit_);
  }
  PlaceOverElement(*skin_, QLatin1String(elements::kEditFixedDelay), *fixedDelayEdit_);
  names_->setEnabled(true);
  // The recorder has to be stopped before the editor is enabled, because FitEventMenu() does
  // nothing while a recording runs.
  ShowRecordingStopped();
  SetEditorEnabled(true, false);
}

void MacroEditor::OnPageClicked(SkinSurface& skin, SkinElement& element) {
  // A click can come from a skin that this editor is not showing, and the record must not change
  // for it.
  if (&skin != skin_) {
    return;
  }
  const std::optional<DialogResult> closing = ClosingResult(element.Name);
  if (!closing) {
    OnElementClicked(element);
  } else if (*closing == DialogResult::Confirmed) {
    // The argument asks for the macro file to be written too. The page stays open after OK, so
    // only the session's recording state is ended.
    if (!StoreWorkingRecord(true)) {
      qCDebug(lcMacroEditor) << "OK on the page stored no macro";
    }
    EndSession();
  } else {
    CancelEditor();
  }
}

// Stops a recording through ShowRecordingStopped() and not StopRecording(), so this path does not
// itself store the rows of an unfinished recording.
void MacroEditor::EndSession() {
  recorder_.ResetKeySource(false, true);
  ShowRecordingStopped();
  SetEditorEnabled(true, false);
}

void MacroEditor::CancelEditor() {
  EndSession();
  // A dialog has nothing to restore here, while the page reads the macro file again to drop
  // changes that were not saved.
  if (!page_) {
    return;
  }
  // The position is looked up before the reload, so it is the macro's place in the list as edited.
  // A name that is not found falls back to row 0.
  const int index = macros_.FindMacro(SlotName(macros_.WorkingRecord()));
  if (!macros_.LoadMacros(true)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  BuildMacroMenu(false);
  FillNameList(index < 0 ? 0 : index);
  ShowSelectedMacro();
}

void MacroEditor::ForgetSkin() {
  skin_ = nullptr;
}

void MacroEditor::HideControlsIn(const QWidget& window) {
  for (QWidget* control : Controls()) {
    // The controls are shared between windows, so those already moved to another window are left
    // visible there.
    if (control->parentWidget() == &window) {
      control->hide();
    }
  }
}

void MacroEditor::HidePageControls() {
  if (host_.mainWindow != nullptr) {
    HideControlsIn(*host_.mainWindow);
  }
}

// --- Element clicks ----------------------------------------------------------------------

void MacroEditor::OnElementClicked(SkinElement& element) {
  using Action = void (*)(MacroEditor&, SkinElement&);
  struct Entry {
    QString name;
    Action action;
  };
  // The table is built on the first click and shared by all editors, so the actions take the
  // editor as an argument and capture nothing.
  static const std::vector<Entry> kActions = {
      {kNewMacro, [](MacroEditor& e, SkinElement&) { e.NewMacro(); }},
      {kDeleteMacro, [](MacroEditor& e, SkinElement&) { e.DeleteMacro(); }},
      {kStartRecord, [](MacroEditor& e, SkinElement&) { e.StartOrStopRecording(); }},
      {kDelaySwitch,
       [](MacroEditor& e, SkinElement& b) { SetSlotRecordsDelays(e.WorkingRecord(), b.Checked); }},
      {kMacroSelect,
       [](MacroEditor& e, SkinElement& b) { PopupAtButton(*e.macroMenu_, *e.skin_, b); }},
      {kImport, [](MacroEditor& e, SkinElement&) { e.ImportMacros(); }},
      {kExport, [](MacroEditor& e, SkinElement&) { e.ExportMacros(); }},
      {kDelayOn,
       [](MacroEditor& e, SkinElement& b) { e.SetDelayModeByElement(b.Name, b.Checked); }},
      {kDelayOff,
       [](MacroEditor& e, SkinElement& b) { e.SetDelayModeByElement(b.Name, b.Checked); }},
      {kDelayFixed,
       [](MacroEditor& e, SkinElement& b) { e.SetDelayModeByElement(b.Name, b.Checked); }},
      {kLoopModes[0],
       [](MacroEditor& e, SkinElement&) { SetLoopMode(e.WorkingRecord(), LoopMode::LoopTimes); }},
      {kLoopModes[1],
       [](MacroEditor& e, SkinElement&) { SetLoopMode(e.WorkingRecord(), LoopMode::UntilPress); }},
      {kLoopModes[2], [](MacroEditor& e,
                         SkinElement&) { SetLoopMode(e.WorkingRecord(), LoopMode::UntilRelease); }},
  };
  // The actions use skin_ without checking it, so this check has to come before the dispatch.
  if (skin_ == nullptr) {
    return;
  }
  for (const Entry& entry : kActions) {
    if (entry.name == element.Name) {
      entry.action(*this, element);
      return;
    }
  }
}

void MacroEditor::NewMacro() {
  // The macro joins the list before it has its final name. FinishNaming() later renames it or
  // removes it again.
  const int index = macros_.AddMacro();
  if (index < 0) {
    return;
  }
  nameEdit_->setText(QString());
  BuildMacroMenu(false);
  FillNameList(index);
  ShowSelectedMacro();
  // The lists are disabled while the name is typed, so the current row is still the new macro when
  // FinishNaming() reads it.
  SetEditorEnabled(false, true);
  skin_->SetVisible(kMacroSelect, false);
  PlaceOverElement(*skin_, kEditMacroName, *nameEdit_);
  if (nameEdit_->isVisible() && nameEdit_->isEnabled()) {
    nameEdit_->setFocus();
  }
}

void MacroEditor::DeleteMacro() {
  if (ShowMessage(QString::fromLatin1(names::dialog::kDeleteMacroWarnFile)) !=
      DialogResult::Confirmed) {
    return;
  }
  macros_.RemoveMacro(names_->currentRow());
  // The selection is taken from macros_ after the removal, because the old row may now be another
  // macro or past the end.
  RefreshAfterListChange(macros_.Selection());
  skin_->SetEnabled(kNewMacro, macros_.Count() < kMaxMacros);
}

void MacroEditor::StartOrStopRecording() {
  // A running recording can always be stopped. Starting one needs a selected macro and a hidden
  // name edit, since a shown one means that the new macro is still being named.
  if (!recorder_.Recording() &&
      (macros_.Count() == 0 || SelectedMacro() < 0 || !nameEdit_->isHidden())) {
    skin_->SetChecked(kStartRecord, false);
    ShowMessage(QString::fromLatin1(names::dialog::kMacroSetWarnFile));
    return;
  }
  // The position -1 makes the recording replace the whole sequence instead of adding to it.
  ToggleRecording(-1);
}

// down is the element's state after the click. Pressing On or releasing Off gives Recorded, and
// pressing Fixed gives Fixed. Releasing Fixed goes back to Recorded, while releasing On or
// pressing Off leaves Off. ShowDelayMode() then sets all three elements from the stored mode.
void MacroEditor::SetDelayModeByElement(const QString& name, bool down) {
  DelayMode mode = DelayMode::Off;
  if ((name == kDelayOn && down) || (name == kDelayOff && !down)) {
    mode = DelayMode::Recorded;
  } else if (name == kDelayFixed) {
    mode = down ? DelayMode::Fixed : DelayMode::Recorded;
  }
  SetSlotDelayMode(macros_.WorkingRecord(), mode);
  ShowDelayMode();
}

void MacroEditor::KeepNumberInRange(CentredEdit& edit) {
  const bool fixedDelay = &edit == fixedDelayEdit_.data();
  const std::optional<int> value =
      KeepWithin(edit, 1, fixedDelay ? kLongestFixedDelay : kLargestRepeat);
  // Without a number in the field the record keeps its last value.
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

// --- The names list and the macro menu -----------------------------------------------------

int MacroEditor::SelectedMacro() const {
  const int row = names_->currentRow();
  // The list and macros_ can differ in length for a moment while one is being refilled, so the row
  // is checked against the macros and not only against -1.
  return row >= 0 && row < macros_.Count() ? row : -1;
}

void MacroEditor::FillNameList(int selection) {
  // Clearing and filling move the current row. Unblocked, each move would run ShowSelectedMacro()
  // and select a macro from a half-filled list. The caller therefore has to call
  // ShowSelectedMacro() afterwards.
  const QSignalBlocker blocker(names_);
  names_->clear();
  for (const std::u16string& name : macros_.Names()) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(name), names_);
    item->setSizeHint(QSize(0, kMacroRowHeight));
  }
  names_->setCurrentRow(selection);
}

void MacroEditor::SelectListItem(int index) {
  const QSignalBlocker blocker(names_);
  names_->setCurrentRow(index);
}

void MacroEditor::RefreshAfterListChange(int selection) {
  // Passing false keeps the list in memory. Reading the file here would lose the very change being
  // shown.
  BuildMacroMenu(false);
  FillNameList(selection);
  ShowSelectedMacro();
}

void MacroEditor::BuildMacroMenu(bool reload) {
  macroMenu_->clear();
  if (reload && !macros_.LoadMacros(false)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  for (int i = 0; i < macros_.Count(); ++i) {
    QAction* action = macroMenu_->addAction(QString::fromStdU16String(macros_.MacroName(i)));
    // Each entry carries its macro's position, so the menu has to be rebuilt after every change to
    // the list. After macro 1 is deleted, for example, the old entry 2 would point one macro too
    // far.
    action->setData(i);
  }
  PrepareOwnerDrawMenu(
      *macroMenu_, [this](QAction& entry) { SelectMacroFromMenu(entry); }, this);
}

void MacroEditor::SelectMacroFromMenu(QAction& entry) {
  if (skin_ == nullptr) {
    return;
  }
  skin_->SetCaption(QLatin1String(elements::kMacro), entry.text());
  skin_->SetCaption(kMacroSelect, entry.text());
  skin_->Present(false);
  SelectListItem(entry.data().toInt());
  ShowSelectedMacro();
}

void MacroEditor::ShowSelectedMacro() {
  // The macro must be selected before Display(), which shows the working record and not the list.
  // A row of -1 is passed on as well.
  macros_.SelectMacro(names_->currentRow());
  Display();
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
  // The event menu is fitted to the rows that Display() has just put in the list, so this cannot
  // move further up.
  if (valid) {
    FitEventMenu();
  }
  skin_->SetEnabled(kNewMacro, macros_.Count() < kMaxMacros);
}

// --- Display ---------------------------------------------------------------------------------

void MacroEditor::Display() {
  if (RowKind(SlotRow(ConstBytes(macros_.WorkingRecord()))) == kCategoryMacro) {
    // The rows are about to be replaced, so permission to edit one of the old rows must not carry
    // over to a new one.
    armedRow_ = -1;
    DisplayEvents();
    DisplayFields();
    DisplayElements();
  } else {
    qCDebug(lcMacroEditor) << "the working record holds no macro";
  }
  if (skin_ != nullptr) {
    skin_->Present(false);
  }
}

void MacroEditor::DisplayEvents() {
  SlotRecord& working = macros_.WorkingRecord();
  events_->clear();
  const ConstBytes row = SlotRow(ConstBytes(working));
  // The stored count is limited to what a row can hold, so a larger one does not read past its
  // words.
  const int count = std::min<int>(RowWordCount(row), kRowMaxWords);
  for (int j = 0; j < count; ++j) {
    // In words below 0x8000 that are not delays, bits 12 and 13 tell the kind: 0 and 1 are keys, 2
    // is the mouse. So 0x1004 gives 1 and is a key, while 0x2001 gives 2 and is a mouse event. Bit
    // 14 is masked out of this test, so 0x6001 counts as mouse too.
    const std::uint16_t word = RowWord(row, static_cast<std::size_t>(j));
    bool inserted = true;
    if (IsDelayWord(word)) {
      // A single delay in the row marks the whole record as recording delays. DisplayElements()
      // shows that flag, so it has to run after this method.
      SetSlotRecordsDelays(working, true);
      // The low fourteen bits hold the delay: with 0x00FA in them the row shows 250.
      events_->InsertDelayRow(-1, word & 0x3FFF);
    } else if (word < 0x8000 && ((word >> 12) & 0x3) <= 1) {
      if (const auto name = KeyNameOfCode(KeyCodeOfWord(word))) {
        events_->InsertKeyRow(-1, QString::fromStdString(*name), word);
      }
    } else if (word < 0x8000 && ((word >> 12) & 0x3) == 2) {
      inserted = events_->InsertMouseRow(-1, word);
    }
    if (!inserted) {
      qCDebug(lcMacroEditor) << "word" << Qt::hex << word << "is not shown";
    }
  }
  events_->scrollToBottom();
}

void MacroEditor::DisplayFields() {
  const SlotRecord& working = macros_.WorkingRecord();
  const int repeat = SlotRepeatCount(working);
  {
    // Showing the count is not typing it: a stored 0 shows as 1 and stays 0.
    const QSignalBlocker quiet(repeatEdit_);
    repeatEdit_->setText(QString::number(repeat == 0 ? 1 : repeat));
  }
  // Signals are not blocked here, so a changed fixed delay passes through KeepNumberInRange() and
  // is written to the record within its range.
  fixedDelayEdit_->setText(QString::number(SlotFixedDelay(working)));
  nameEdit_->setText(QString::fromStdU16String(SlotName(working)));
}

void MacroEditor::DisplayElements() {
  if (skin_ == nullptr) {
    return;
  }
  const SlotRecord& working = macros_.WorkingRecord();
  skin_->SetCaption(kMacroSelect, QString::fromStdU16String(SlotName(working)));
  skin_->SetChecked(kDelaySwitch, SlotRecordsDelays(working));
  for (std::size_t i = 0; i < kLoopModeOrder.size(); ++i) {
    const bool set = LoopModeMarked(working, kLoopModeOrder[i]);
    skin_->SetChecked(kLoopIndicators[static_cast<int>(i)], set);
    // The page shows the stored loop mode on the indicators only, as the mode elements are
    // disabled there.
    if (!page_ && set) {
      skin_->SetChecked(kLoopModes[static_cast<int>(i)], true);
    }
  }
  ShowDelayMode();
}

// Needs a skin: DisplayElements() and the click dispatch have both checked for one before they get
// here.
void MacroEditor::ShowDelayMode() {
  const DelayMode mode = SlotDelayMode(macros_.WorkingRecord());
  skin_->SetChecked(kDelayOn, mode == DelayMode::Recorded);
  skin_->SetChecked(kDelayOff, mode == DelayMode::Off);
  skin_->SetChecked(kDelayFixed, mode == DelayMode::Fixed);
}

// listsToo matters only when disabling. Recording passes false so that the event list stays
// enabled while rows arrive, and naming passes true to lock it as well.
void MacroEditor::SetEditorEnabled(bool enabled, bool listsToo) {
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

// The record element is left out on purpose of this list, so that a running recording can still be
// stopped with it. The confirming elements are included, so OK is not available during recording
// or naming.
void MacroEditor::SetElementsEnabled(bool enabled) {
  skin_->SetEnabled(kDeleteMacro, enabled && SelectedMacro() >= 0);
  skin_->SetEnabled(kNewMacro, enabled && macros_.Count() < kMaxMacros);
  skin_->SetEnabledList({kDelaySwitch, kLoopIndicators[1], kMacroSelect}, enabled);
  if (enabled) {
    FitEventMenu();
  }
  skin_->SetEnabledList({kImport, kExport}, enabled);
  skin_->SetEnabledList(kDelayModes, enabled);
  if (!page_) {
    skin_->SetEnabledList(kLoopModes, enabled);
  }
  // PresentButtons() narrows the names to those in this skin, which may have one confirming
  // element or none.
  skin_->SetEnabledList(skin_->PresentButtons(kConfirmNames), enabled);
}

// --- Naming a new macro ------------------------------------------------------------------------

bool MacroEditor::FinishNaming(CentredEdit& edit, QChar key) {
  if (key != QChar(u'\r') && key != QChar(u'\x1b')) {
    return false;
  }
  const int created = names_->currentRow();
  // kept says which macro makes the new one unnecessary, and starts as the new one itself so that
  // Escape and an empty name remove it. Only a free name turns it negative. If the new macro is
  // row 3 and the typed name belongs to row 1, kept becomes 1, row 1 is shown and row 3 is
  // removed.
  int kept = created;
  const QString text = edit.text();
  if (key == QChar(u'\r') && !text.isEmpty()) {
    kept = macros_.FindMacro(text.toStdU16String());
    if (kept < 0) {
      if (!macros_.RenameMacro(created, text.toStdU16String())) {
        qCDebug(lcMacroEditor) << "the new macro could not be named" << text;
      }
    } else {
      SelectListItem(kept);
      ShowSelectedMacro();
    }
  }
  if (kept >= 0) {
    // Escape, an empty name and a name in use all drop the new macro.
    macros_.RemoveMacro(created);
  }
  RefreshAfterListChange(macros_.Selection());
  edit.hide();
  if (skin_ != nullptr) {
    skin_->SetVisible(kMacroSelect, true);
  }
  // Enables again all that NewMacro() had disabled, including the event list.
  SetEditorEnabled(true, true);
  return true;
}

// --- Files -----------------------------------------------------------------------------------

DialogResult MacroEditor::ShowMessage(const QString& skinFile) {
  // Without a window for dialogs the answer is Cancelled, so a question such as the one before a
  // deletion counts as declined.
  if (host_.messages == nullptr) {
    qCDebug(lcMacroEditor) << "no dialog window for" << skinFile;
    return DialogResult::Cancelled;
  }
  return host_.messages->ShowSkinDialog(skinFile);
}

void MacroEditor::ShowMessage(const SkinMessage& message) {
  // A handler given by the host takes the message over completely. Otherwise it is logged before
  // the dialog is tried, so the text is kept even if the dialog cannot be shown.
  if (host_.showMessage) {
    host_.showMessage(message);
    return;
  }
  qCWarning(lcMacroEditor).noquote() << message.title + QStringLiteral(":") << message.Body();
  if (host_.messages == nullptr || !host_.messages->ShowMessage(message)) {
    qCWarning(lcMacroEditor) << "the message could not be shown in" << message.skinFile;
  }
}

QString MacroEditor::ChooseMacroFile(bool save) {
  // Import and export share the folder. It starts at the configuration folder and follows the last
  // chosen file; cancelling leaves it alone.
  if (dialogFolder_.isEmpty()) {
    dialogFolder_ = QString::fromStdString(host_.configFolder.string());
  }
  const QString chosen =
      ChooseFile(window_, save, kMacroFileFilter, QStringLiteral("qor"), dialogFolder_);
  if (!chosen.isEmpty()) {
    dialogFolder_ = QFileInfo(chosen).absolutePath();
  }
  return chosen;
}

void MacroEditor::ImportMacros() {
  const QString path = fileChooser_ ? fileChooser_(false) : QString();
  if (path.isEmpty()) {
    return;
  }
  if (const FileCheck check = macros_.ImportMacros(path.toStdString()); !check.Taken()) {
    ShowMessage(MakeSkinMessage(names::dialog::kFileWarnFile,
                                QStringLiteral("The macro file was not loaded"),
                                RejectedMacroFileMessage(check)));
  }
  // An import can move macros to other positions, so the selection is found again by name. This
  // also runs after a rejected file, and a missing name leaves no row selected.
  RefreshAfterListChange(macros_.FindMacro(SlotName(macros_.WorkingRecord())));
  if (skin_ != nullptr) {
    skin_->SetEnabled(kNewMacro, macros_.Count() < kMaxMacros);
  }
  Display();
}

void MacroEditor::ExportMacros() {
  const QString path = fileChooser_ ? fileChooser_(true) : QString();
  if (!path.isEmpty() && !macros_.SaveMacros(path.toStdString())) {
    qCDebug(lcMacroEditor) << "export to" << path << "failed";
  }
}

// --- Storing -----------------------------------------------------------------------------------

bool MacroEditor::StoreWorkingRecord(bool saveFile) {
  SlotRecord& working = macros_.WorkingRecord();
  // This is a view into the working record, so encoding into it changes the record directly.
  const Bytes row = SlotRow(Bytes(working));
  if (RowKind(row) != kCategoryMacro) {
    return false;
  }
  bool stored = false;
  const int selected = SelectedMacro();
  const int rows = events_->RowCount();
  // A sequence longer than the row can hold is not stored at all, rather than cut short.
  if (rows <= static_cast<int>(kRowMaxWords) && selected >= 0) {
    std::vector<std::uint16_t> words;
    for (int j = 0; j < rows; ++j) {
      words.push_back(events_->Word(j));
    }
    // The count comes from the field, or is 1 when the field has no number. A stored 0, which is
    // shown as 1, therefore becomes 1 at this point.
    SetSlotRepeatCount(working, static_cast<std::uint8_t>(NumberIn(*repeatEdit_, 1)));
    // The macro is replaced only after its words were encoded, so a failed encoding does not reach
    // the list of macros.
    stored = EncodeMacroRow(row, words, LoopModeOfRecord(working), SlotRepeatCount(working)) &&
             macros_.StoreMacro(selected);
  }
  // The file is written even when the selected macro was not stored, because other macros may have
  // been added, renamed or removed.
  if (saveFile && !macros_.SaveMacros()) {
    qCDebug(lcMacroEditor) << "the macro file was not saved";
  }
  return stored;
}

// --- Recording and the event list's context menu -------------------------------------------------

void MacroEditor::ToggleRecording(int insertPosition) {
  // The position counts only when a recording starts; a second call just stops the running one.
  if (recorder_.Recording()) {
    StopRecording();
  } else {
    StartRecording(insertPosition);
  }
}

void MacroEditor::StartRecording(int insertPosition) {
  if (skin_ == nullptr) {
    return;
  }
  skin_->SetChecked(kStartRecord, true);
  // A negative position starts over from the empty macro template. Otherwise the rows stay and the
  // events go in from that position: for selected row 4, recording before it passes 4 and
  // recording after it passes 5.
  if (insertPosition < 0) {
    const FunctionRow& empty = CatalogueRow(kRowMacroTemplate);
    std::copy(empty.begin(), empty.end(), SlotRow(Bytes(macros_.WorkingRecord())).begin());
    events_->clear();
  }
  SetEditorEnabled(false, false);
  // The delay settings are handed over as they are at the start. The callback lets the recorder
  // end the recording with the same steps as a click.
  recorder_.StartRecording(*events_, insertPosition, DelaysOf(macros_.WorkingRecord()),
                           [this] { StopRecording(); });
  recorder_.ResetKeySource(true, true);
}

void MacroEditor::StopRecording() {
  if (skin_ == nullptr) {
    return;
  }
  // The recorder is stopped first, since enabling the editor fits the event menu only when nothing
  // is being recorded. The rows are stored before ShowSelectedMacro() selects the macro again and
  // refills the list.
  ShowRecordingStopped();
  recorder_.ResetKeySource(false, true);
  SetEditorEnabled(true, true);
  // A recording without events is not stored, so the macro held in the list is left as it was.
  if (events_->RowCount() > 0 && !StoreWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the recorded events were not stored";
  }
  ShowSelectedMacro();
}

void MacroEditor::ShowRecordingStopped() {
  // Without a skin the recorder is not stopped here, so a session has to be ended before
  // ForgetSkin() is called.
  if (skin_ == nullptr) {
    return;
  }
  recorder_.StopRecording();
  skin_->SetChecked(kStartRecord, false);
}

void MacroEditor::FitEventMenu() {
  if (!recorder_.Recording()) {
    eventMenu_->FitToSelection(*events_);
  }
}

void MacroEditor::OpenEventMenu(MacroEventList& list, Qt::MouseButton button, const QPoint& pos) {
  const int row = list.SelectedRow();
  if (recorder_.Recording() || button != Qt::RightButton || row < 0) {
    return;
  }
  // Opening the menu withdraws an edit permission left unused; choosing an entry that edits grants
  // a new one.
  armedRow_ = -1;
  eventMenu_->PopUpFor(list, row, list.viewport()->mapToGlobal(pos));
}

void MacroEditor::RunEventMenuEntry(QAction& entry) {
  using Action = void (*)(MacroEditor&, int row);
  // The names are references, so they have to be constants that live as long as this static table.
  struct Row {
    const QString& name;
    Action action;
  };
  static const std::array<Row, 5> kActions = {{
      {kDeleteEvent, [](MacroEditor& e, int row) { e.DeleteEvent(row); }},
      {kInsertDelay, [](MacroEditor& e, int row) { e.InsertDelay(row); }},
      {kEditDelay, [](MacroEditor& e, int row) { e.EditDelay(row); }},
      {kStartRecordBefore, [](MacroEditor& e, int row) { e.ToggleRecording(row); }},
      {kStartRecordAfter, [](MacroEditor& e, int row) { e.ToggleRecording(row + 1); }},
  }};
  const int row = events_->SelectedRow();
  if (row < 0) {
    return;
  }
  const auto action = std::find_if(kActions.begin(), kActions.end(),
                                   [&](const Row& r) { return r.name == entry.objectName(); });
  if (action != kActions.end()) {
    action->action(*this, row);
  } else if (entry.data().isValid()) {
    InsertMouseEvents(entry.data().toInt());
  }
  // This runs after every entry. An inserted delay is thus stored with its default of 10 first,
  // and SetEditedDelay() stores it again with the typed value.
  if (!StoreWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the edited events were not stored";
  }
  FitEventMenu();
}

void MacroEditor::DeleteEvent(int row) {
  // The following rows move up by one, so the same index now names the next row. With a key in row
  // 4 and its delay in row 5, the delay becomes row 4 and is removed by the check below.
  events_->RemoveRow(row);
  // A key or mouse event and the delay after it go together.
  if (row < events_->RowCount() && IsDelayWord(events_->Word(row))) {
    events_->RemoveRow(row);
  }
}

void MacroEditor::InsertDelay(int row) {
  events_->InsertDelayRow(row, kNewDelay);
  events_->SelectRow(row);
  // The row must be armed before EditRow(), because the list asks MayEditRow() for permission when
  // the edit opens.
  armedRow_ = row;
  events_->EditRow(row);
}

void MacroEditor::EditDelay(int row) {
  armedRow_ = row;
  events_->EditRow(row);
}

void MacroEditor::InsertMouseEvents(int data) {
  // The low eight bits are the button mask and the rest is the kind, so 0x102 gives mask 2 and
  // kind 1. For a click with row 3 selected, the press becomes row 3, the selected row moves to 4,
  // and the release goes in there and pushes it to 5.
  const auto mask = static_cast<std::uint16_t>(data & 0xFF);
  const int kind = data >> 8;
  // The press goes in before the selected row, which moves down; the release
  // then goes in before it too.
  if ((kind == kMouseDown || kind == kMouseClick) &&
      !events_->InsertMouseRow(events_->SelectedRow(), kWordMouse + mask)) {
    qCDebug(lcMacroEditor) << "mouse press row not inserted";
  }
  if ((kind == kMouseUp || kind == kMouseClick) &&
      !events_->InsertMouseRow(events_->SelectedRow(), kWordMouse + kWordRelease + mask)) {
    qCDebug(lcMacroEditor) << "mouse release row not inserted";
  }
}

// The permission is used up by asking, whatever the answer. With row 2 armed, the first request
// for row 2 is granted and the next one refused, so a row can be edited only through the menu
// entries that arm it.
bool MacroEditor::MayEditRow(int row) {
  const bool allowed = row >= 0 && row == armedRow_;
  armedRow_ = -1;
  return allowed;
}

void MacroEditor::SetEditedDelay(MacroEventList& list, int row, const QString& text) {
  // Text that gives no delay falls back to 10, and a value outside the range is moved to its
  // nearest end, so the row always ends up with a delay of at least 1.
  const int value = DelayOfText(text).value_or(kNewDelay);
  list.SetDelayRow(row, std::clamp(value, 1, kLongestDelay));
  if (!StoreWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the edited delay was not stored";
  }
}

}  // namespace vermio
