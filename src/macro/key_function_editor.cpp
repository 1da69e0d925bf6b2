/*
 * Edits one key function in a private copy of a button's slot. Open copies the slot, lays the
 * edits the mode needs over the skin's elements and fills them from the record; clicks, typing and
 * captured keys then change the record, the edits or the members, and StoreWorkingRecord encodes
 * the result back into the copy for the caller to fetch. Elements are set up by mode, but display
 * and storing go by the category in the record, so the two must agree. Key capture is shared with
 * the recorder and has to be released when the session or the editor ends.
 */
#include "macro/key_function_editor.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <algorithm>
#include <array>

#include "macro/editor_controls.h"
#include "macro/macro_log.h"
#include "macro/macro_recorder.h"
#include "model/action_words.h"
#include "model/captions.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/keys.h"
#include "model/setting_ranges.h"
#include "skin/centred_edit.h"
#include "skin/names/key_editor_names.h"
#include "skin/skin_menu.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

constexpr int kNumberDigits = 3;
constexpr int kFireClickButtons = 3;
namespace elements = names::key_editor;

const QString kNone = QLatin1String(elements::kNone);
const QString kButton = QLatin1String(elements::kButton);
const QString kSpeed = QLatin1String(elements::kSpeed);
const QString kTimes = QLatin1String(elements::kTimes);
// Modifier elements in the order of HotKeyModifier.
const QStringList kModifiers = {
    QLatin1String(elements::kModifiers[0]), QLatin1String(elements::kModifiers[1]),
    QLatin1String(elements::kModifiers[2]), QLatin1String(elements::kModifiers[3])};
// Runs parallel to kModifiers: ChooseModifier and ShowHotKeyModifiers use one index for both, so a
// click on kModifiers[1] changes Shift. Reorder them only together, along with the words in
// SetUpAccess and the reads in StoreWorkingRecord.
constexpr std::array<HotKeyModifier, 4> kModifierOrder = {
    HotKeyModifier::Ctrl, HotKeyModifier::Shift, HotKeyModifier::Alt, HotKeyModifier::Win};

const QString kArmedText = QStringLiteral("Press a key");
const QString kKeyEditHint = QStringLiteral(
    "Press Return or space, then the key to take: the next key you press, Tab and Escape too, "
    "becomes the key. Then Tab moves on and Escape cancels the editor.");

// The name of the key a key word presses or releases; empty for any other
// word, and for a key without a name.
QString KeyNameOfWord(std::uint16_t word) {
  const WordMeaning meaning = ClassifyWord(word);
  const auto name = meaning.IsKey() ? KeyNameOfCode(meaning.keyCode) : std::nullopt;
  return name ? QString::fromStdString(*name) : QString();
}

}  // namespace

KeyFunctionEditor::KeyFunctionEditor(QWidget& window, MacroRecorder& recorder)
    : window_(window), recorder_(recorder) {
  // Made in tab order: the times edit comes first.
  timesEdit_ = MakeFieldEdit(&window, QStringLiteral("timesEdit"), kNumberDigits);
  speedEdit_ = MakeFieldEdit(&window, QStringLiteral("speedEdit"), kNumberDigits);
  keyEdit_ = MakeFieldEdit(&window, QStringLiteral("keyEdit"), 0);
  // Typing must not change the text, because the name shown has to match keyWord_, which typing
  // would not update.
  keyEdit_->setReadOnly(true);
  for (CentredEdit* edit : {speedEdit_.data(), timesEdit_.data()}) {
    AcceptDigitsOnly(*edit);
    const IntRange range = edit == speedEdit_ ? kFireSpeedRange : kFireTimesRange;
    // textChanged is also emitted for setText, so numbers written by the display methods pass
    // through the same limits as typed ones. The range is captured by value because the local ends
    // with each pass of the loop.
    connect(edit, &QLineEdit::textChanged, this,
            [edit, range] { KeepWithin(*edit, range.min, range.max); });
  }
  // The recorder hands over only the word; it is kept here for StoreWorkingRecord, and the "Press
  // a key" prompt is taken away.
  recorder_.SetCaptureEdit(keyEdit_, [this](std::uint16_t word) {
    keyWord_ = word;
    keyEdit_->setPlaceholderText(QString());
  });
  // Return and space arm the key edit; other keys go on to the dialog
  // (Escape cancels it), as the edit takes no typing.
  keyEdit_->SetKeyPressFilter([this](CentredEdit&, QChar key) {
    if (key == QLatin1Char('\r') || key == QLatin1Char(' ')) {
      ArmKeyCapture();
      return false;
    }
    return true;
  });
  keyEdit_->installEventFilter(this);
  timesEdit_->setAccessibleName(QStringLiteral("Repeat count"));
  timesEdit_->setAccessibleDescription(QStringLiteral("How many times a press repeats, 0 to 255"));
  speedEdit_->setAccessibleName(QStringLiteral("Delay between repeats, ms"));
  speedEdit_->setAccessibleDescription(QStringLiteral("2 to 255 milliseconds"));
  keyEdit_->setAccessibleName(QStringLiteral("Key"));
  keyEdit_->setAccessibleDescription(kKeyEditHint);
  keyEdit_->setToolTip(kKeyEditHint);
  buttonMenu_ = new QMenu(&window);
  buttonMenu_->setObjectName(QStringLiteral("fireButtonMenu"));
}

KeyFunctionEditor::~KeyFunctionEditor() {
  // The recorder is only referenced and may live on, and its handler captures this, so it has to
  // be cleared before the editor goes.
  recorder_.SetCaptureEdit(nullptr, {});
  // The edit belongs to the window, which may have deleted it already; the QPointer is null then.
  // If it still exists, its filters must stop pointing at this object.
  if (keyEdit_ != nullptr) {
    keyEdit_->removeEventFilter(this);
    keyEdit_->SetKeyPressFilter({});
  }
}

void KeyFunctionEditor::ArmKeyCapture() {
  // Arming twice would save the emptied text as shownKey_ and lose the key's name. A fire click
  // has no key to capture.
  if (recorder_.CaptureArmed() || mode_ == EditorMode::FireClick) {
    return;
  }
  shownKey_ = keyEdit_->text();
  // A placeholder shows only in an empty edit, so the name is set aside first. With "F5" shown,
  // shownKey_ becomes "F5", the edit shows the prompt, and losing the focus brings "F5" back.
  // keyWord_ is left alone meanwhile, so it still fits the restored name.
  keyEdit_->clear();
  keyEdit_->setPlaceholderText(kArmedText);
  recorder_.ArmCapture(true);
}

void KeyFunctionEditor::DisarmKeyCapture() {
  // The old name returns only while the capture is still armed. Once it no longer is, the edit
  // keeps the text it has, so a newly taken key is not overwritten when the focus leaves.
  if (recorder_.CaptureArmed()) {
    recorder_.ArmCapture(false);
    keyEdit_->setText(shownKey_);
  }
  keyEdit_->setPlaceholderText(QString());
}

bool KeyFunctionEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == keyEdit_) {
    if (event->type() == QEvent::MouseButtonPress) {
      // Arms on the press itself; the event is then passed on, so the edit still handles the click
      // as usual.
      ArmKeyCapture();
    } else if (event->type() == QEvent::FocusOut) {
      DisarmKeyCapture();
    }
  }
  // The base class returns false, so the filter watches events without swallowing them.
  return QObject::eventFilter(watched, event);
}

void KeyFunctionEditor::Open(SkinSurface& skin, EditorMode mode, ConstBytes slot) {
  // Copies a fixed kSlotRecordSize bytes whatever the size of slot, so slot must hold at least
  // that many. The caller's bytes are not changed by later edits.
  std::copy(slot.begin(), slot.begin() + kSlotRecordSize, working_.begin());
  mode_ = mode;
  recorder_.SetWindow(&window_);
  // Needs mode_ set already, as the menu has entries only for a fire click.
  BuildButtonMenu();
  skin_ = &skin;
  // The modes use different edits: a hot key one, a fire click two, a fire key all three. Hiding
  // them all first keeps those of an earlier session from staying over the new skin.
  HideEdits();
  // Comes before Display, since disarming may write the previous session's key name into the edit,
  // and Display then replaces it.
  DisarmKeyCapture();
  SetUpElements();
  SetUpAccess();
  recorder_.ResetKeySource(false, true);
  Display();
  skin_->Present(false);
  // Only the modes with a key edit turn the key source on, and only after the record is displayed
  // and the skin presented.
  if (mode_ == EditorMode::HotKey || mode_ == EditorMode::FireKey) {
    recorder_.ResetKeySource(true, true);
  }
}

void KeyFunctionEditor::EndSession() {
  DisarmKeyCapture();
  recorder_.ResetKeySource(false, true);
}

void KeyFunctionEditor::ForgetSkin() {
  // From here on clicks and menu choices are ignored, and StoreWorkingRecord counts a hot key as
  // one without modifiers, so store before the skin is forgotten.
  skin_ = nullptr;
  HideEdits();
}

void KeyFunctionEditor::HideEdits() {
  for (CentredEdit* edit : {speedEdit_.data(), timesEdit_.data(), keyEdit_.data()}) {
    edit->hide();
  }
}

void KeyFunctionEditor::BuildButtonMenu() {
  // The menu object is reused by every session, so the entries of the last one are removed first.
  buttonMenu_->clear();
  if (mode_ == EditorMode::FireClick) {
    for (int i = 0; i < kFireClickButtons; ++i) {
      QAction* action = buttonMenu_->addAction(QString::fromStdString(CaptionText(i)));
      // The index is the button number that ChooseButton reads back and EncodeFireClickRow stores;
      // the caption is only for show.
      action->setData(i);
    }
  }
  PrepareOwnerDrawMenu(
      *buttonMenu_, [this](QAction& entry) { ChooseButton(entry); }, this);
}

void KeyFunctionEditor::SetUpElements() {
  switch (mode_) {
    case EditorMode::HotKey:
      skin_->MakeCheck(kNone, -1);
      skin_->MakeChecks(kModifiers, -1);
      PlaceOverElement(*skin_, QLatin1String(elements::kSingleKey), *keyEdit_);
      break;
    case EditorMode::FireClick:
      PlaceOverElement(*skin_, kSpeed, *speedEdit_);
      PlaceOverElement(*skin_, kTimes, *timesEdit_);
      break;
    case EditorMode::FireKey:
      PlaceOverElement(*skin_, kButton, *keyEdit_);
      PlaceOverElement(*skin_, kSpeed, *speedEdit_);
      PlaceOverElement(*skin_, kTimes, *timesEdit_);
      break;
    case EditorMode::MacroManager:
      break;
  }
}

// What the editor's elements are called and do, for assistive technology.
void KeyFunctionEditor::SetUpAccess() {
  switch (mode_) {
    case EditorMode::HotKey: {
      skin_->SetAccess(kNone, {SkinRole::CheckBox,
                               QStringLiteral("No modifier"),
                               {},
                               QStringLiteral("The key alone, without Ctrl, Shift, Alt or Win"),
                               false});
      const std::array<const char*, 4> words = {"Ctrl", "Shift", "Alt", "Win"};
      for (std::size_t i = 0; i < words.size(); ++i) {
        skin_->SetAccess(kModifiers[static_cast<int>(i)],
                         {SkinRole::CheckBox, QString::fromLatin1(words[i]), {}, {}, false});
      }
      break;
    }
    case EditorMode::FireClick:
      skin_->SetAccess(kButton, {SkinRole::Button,
                                 QStringLiteral("Mouse button"),
                                 {},
                                 QStringLiteral("Opens the menu of the buttons to click"),
                                 true});
      break;
    case EditorMode::FireKey:
    case EditorMode::MacroManager:
      break;
  }
}

// --- Display ----------------------------------------------------------------------

void KeyFunctionEditor::Display() {
  const ConstBytes row = SlotRow(ConstBytes(working_));
  switch (RowKind(row)) {
    case kCategoryFireClick:
      DisplayFireClick();
      break;
    case kCategoryHotKey:
      DisplayHotKey();
      break;
    case kCategoryFireKey:
      DisplayFireKey();
      break;
    default:
      qCDebug(lcMacroEditor) << "the editor has no display for category" << RowKind(row);
      break;
  }
}

void KeyFunctionEditor::ShowKey(const QString& name, std::uint16_t word) {
  keyEdit_->setText(name);
  // A word that has no name counts as no key, so what is stored cannot differ from an edit that
  // looks empty.
  keyWord_ = name.isEmpty() ? 0 : word;
}

void KeyFunctionEditor::DisplayFireClick() {
  const ConstBytes row = SlotRow(ConstBytes(working_));
  // A row without words holds no function yet: button 0 and zeros are shown, and its words are not
  // read.
  const bool words = RowWordCount(row) > 0;
  button_ = words ? FireClickButtonOfRow(row) : 0;
  // The speed is the low byte of word 1, so a word of 0x010A shows 10.
  speedEdit_->setText(QString::number(words ? RowWord(row, 1) & 0xFF : 0));
  timesEdit_->setText(QString::number(words ? RowRepeatCount(row) : 0));
  skin_->SetCaption(kButton, QString::fromStdString(CaptionText(button_)));
}

void KeyFunctionEditor::DisplayHotKey() {
  const ConstBytes row = SlotRow(ConstBytes(working_));
  // A hot key keeps its key in word 4, a fire key in word 0.
  const std::uint16_t key = RowWordCount(row) > 0 ? RowWord(row, 4) : 0;
  ShowKey(RowWordCount(row) > 0 ? KeyNameOfWord(key) : QString(), key);
  skin_->SetChecked(kNone, HotKeyWithoutModifiers(working_));
  ShowHotKeyModifiers();
}

void KeyFunctionEditor::DisplayFireKey() {
  const ConstBytes row = SlotRow(ConstBytes(working_));
  const std::uint16_t key = RowWordCount(row) > 0 ? RowWord(row, 0) : 0;
  const QString name = RowWordCount(row) > 0 ? KeyNameOfWord(key) : QString();
  ShowKey(name, key);
  // Without a key name the row is shown as unset, so speed and count read 0 even if the row holds
  // other numbers.
  speedEdit_->setText(QString::number(name.isEmpty() ? 0 : RowWord(row, 1) & 0xFF));
  timesEdit_->setText(QString::number(name.isEmpty() ? 0 : RowRepeatCount(row)));
}

void KeyFunctionEditor::ShowHotKeyModifiers() {
  // "No modifier" excludes the four others, so they are unchecked and disabled together. Otherwise
  // they are enabled again and checked from the record, not from what the skin showed before.
  if (HotKeyWithoutModifiers(working_)) {
    skin_->SetEnabledList(kModifiers, false);
    skin_->SetCheckedList(kModifiers, false);
    return;
  }
  skin_->SetEnabledList(kModifiers, true);
  for (std::size_t i = 0; i < kModifierOrder.size(); ++i) {
    skin_->SetChecked(kModifiers[static_cast<int>(i)],
                      HotKeyModifierChosen(working_, kModifierOrder[i]));
  }
}

// --- Clicks -----------------------------------------------------------------------

void KeyFunctionEditor::OnElementClicked(SkinElement& element) {
  if (skin_ == nullptr) {
    return;
  }
  if (mode_ == EditorMode::FireClick && element.Name == kButton) {
    PopupAtButton(*buttonMenu_, *skin_, element);
  } else if (mode_ == EditorMode::HotKey) {
    ChooseModifier(element.Name, element.Checked);
  }
}

void KeyFunctionEditor::ChooseModifier(const QString& name, bool checked) {
  // indexOf gives -1 for a name that is not in the list, which leaves the "no modifier" box and
  // elements that are no modifier at all.
  const int modifier = static_cast<int>(kModifiers.indexOf(name));
  if (modifier >= 0) {
    SetHotKeyModifierChosen(working_, kModifierOrder[static_cast<std::size_t>(modifier)], checked);
  } else if (name == kNone) {
    SetHotKeyWithoutModifiers(working_, checked);
    // Only this box affects the others; a single modifier has no need to refresh the rest.
    ShowHotKeyModifiers();
  }
}

void KeyFunctionEditor::ChooseButton(QAction& entry) {
  // The menu entry can arrive after the skin was forgotten or when another mode is open.
  if (skin_ == nullptr || mode_ != EditorMode::FireClick) {
    return;
  }
  button_ = entry.data().toInt();
  skin_->SetCaption(kButton, entry.text());
  skin_->Present(false);
}

// --- Storing ----------------------------------------------------------------------

bool KeyFunctionEditor::StoreWorkingRecord() {
  const Bytes row = SlotRow(Bytes(working_));
  // Goes by the category the record already has, so a record of any other category is refused. For
  // a fire click the answer is always true; the other two pass on the encoder's verdict.
  switch (RowKind(row)) {
    case kCategoryFireClick:
      EncodeFireClickRow(row, button_, NumberIn(*speedEdit_, 0), NumberIn(*timesEdit_, 0));
      return true;
    case kCategoryFireKey:
      return EncodeFireKeyRow(row, keyWord_, NumberIn(*speedEdit_, 0), NumberIn(*timesEdit_, 0));
    case kCategoryHotKey: {
      HotKeyChoice choice;
      choice.keyWord = keyWord_;
      // A missing skin counts as "no modifier", which also keeps the reads below from using a null
      // pointer.
      choice.none = skin_ == nullptr || skin_->IsChecked(kNone);
      if (!choice.none) {
        // Taken from the check boxes as they stand, in the order of kModifiers.
        choice.ctrl = skin_->IsChecked(kModifiers[0]);
        choice.shift = skin_->IsChecked(kModifiers[1]);
        choice.alt = skin_->IsChecked(kModifiers[2]);
        choice.win = skin_->IsChecked(kModifiers[3]);
      }
      return EncodeHotKeyRecord(working_, choice);
    }
    default:
      return false;
  }
}

}  // namespace vermio
