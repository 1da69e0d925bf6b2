// The key function editors (hot key, fire click, fire key) and the encoding
// of the working record for every mode.
#include <QAction>
#include <QMenu>
#include <vector>

#include "macro/macro_editor.h"
#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "model/captions.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/keys.h"
#include "model/slot_record.h"
#include "skin/centred_edit.h"
#include "skin/skin_menu.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

const QString kNone = QStringLiteral("None");
// Modifier elements in the order of head bytes 1..4.
const QStringList kModifiers = {QStringLiteral("Ctrl"), QStringLiteral("Shift"),
                                QStringLiteral("Alt"), QStringLiteral("Win+")};

// The edit's text as a number, 0 when it is not one.
int NumberOf(const CentredEdit& edit) {
  bool ok = false;
  const int value = edit.text().toInt(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

void MacroEditor::SetUpKeyEditor() {
  switch (mode_) {
    case EditorMode::HotKey:
      skin_->MakeCheck(kNone, -1);
      skin_->MakeChecks(kModifiers, -1);
      PlaceControl(QStringLiteral("Single Key"), editKeyboard_);
      break;
    case EditorMode::FireClick:
      PlaceControl(QStringLiteral("speed"), editSpeed_);
      PlaceControl(QStringLiteral("times"), editRepeat_);
      break;
    case EditorMode::FireKey:
      PlaceControl(QStringLiteral("btn"), editKeyboard_);
      PlaceControl(QStringLiteral("speed"), editSpeed_);
      PlaceControl(QStringLiteral("times"), editRepeat_);
      break;
    case EditorMode::MacroManager:
      break;
  }
}

void MacroEditor::DisplayKeyFunction() {
  const SlotRecord& working = macros_.WorkingRecord();
  const ConstBytes row = SlotRow(ConstBytes(working));
  const int words = row[kRowWordCountOffset];
  const auto keyName = [](std::uint16_t word) { return KeyNameOfCode(KeyCodeOfWord(word)); };
  const auto showKey = [this](const std::optional<std::string>& name, std::uint16_t word) {
    editKeyboard_->setText(name ? QString::fromStdString(*name) : QString());
    keyWord_ = name ? word : 0;
  };
  switch (row[kRowCategoryOffset] & 0x0F) {
    case kCategoryFireClick: {
      const int button = words > 0 ? FireClickButtonOfRow(row) : 0;
      const int speed = words > 0 ? RowWord(row, 1) & 0xFF : 0;
      const int times = words > 0 ? row[kRowRepeatCountOffset] : 0;
      menuTag_ = button;
      editSpeed_->setText(QString::number(speed));
      editRepeat_->setText(QString::number(times));
      if (skin_ != nullptr) {
        skin_->SetCaption(QStringLiteral("btn"), QString::fromStdString(CaptionText(button)));
      }
      break;
    }
    case kCategoryHotKey: {
      const std::uint16_t key = words > 0 ? RowWord(row, 4) : 0;
      showKey(words > 0 ? keyName(key) : std::nullopt, key);
      if (skin_ != nullptr) {
        skin_->SetChecked(kNone, working[kSlotHotKeyNoneOffset] != 0);
        ShowHotKeyModifiers();
      }
      break;
    }
    case kCategoryFireKey: {
      const std::uint16_t key = words > 0 ? RowWord(row, 0) : 0;
      const auto name = words > 0 ? keyName(key) : std::nullopt;
      showKey(name, key);
      editSpeed_->setText(QString::number(name ? RowWord(row, 1) & 0xFF : 0));
      editRepeat_->setText(QString::number(name ? row[kRowRepeatCountOffset] : 0));
      break;
    }
    default:
      qCDebug(lcMacroEditor) << "the editor has no display for category"
                             << (row[kRowCategoryOffset] & 0x0F);
      break;
  }
}

void MacroEditor::ShowHotKeyModifiers() {
  const SlotRecord& working = macros_.WorkingRecord();
  if (working[kSlotHotKeyNoneOffset] != 0) {
    skin_->SetEnabledList(kModifiers, false);
    skin_->SetCheckedList(kModifiers, false);
    return;
  }
  skin_->SetEnabledList(kModifiers, true);
  for (int i = 0; i < kModifiers.size(); ++i) {
    skin_->SetChecked(kModifiers[i],
                      working[kSlotHotKeyCtrlOffset + static_cast<std::size_t>(i)] != 0);
  }
}

void MacroEditor::ClickKeyEditor(const QString& name, SkinElement& button) {
  SlotRecord& working = macros_.WorkingRecord();
  if (mode_ == EditorMode::FireClick && name == QStringLiteral("btn")) {
    PopupAtButton(*popupMenu_, *skin_, button);
  } else if (mode_ == EditorMode::HotKey) {
    const int modifier = static_cast<int>(kModifiers.indexOf(name));
    if (modifier >= 0) {
      working[kSlotHotKeyCtrlOffset + static_cast<std::size_t>(modifier)] = button.Checked ? 1 : 0;
    } else if (name == kNone) {
      working[kSlotHotKeyNoneOffset] = button.Checked ? 1 : 0;
      ShowHotKeyModifiers();
    }
  }
}

bool MacroEditor::EncodeWorkingRecord(bool saveFile) {
  SlotRecord& working = macros_.WorkingRecord();
  const Bytes row = SlotRow(Bytes(working));
  switch (row[kRowCategoryOffset] & 0x0F) {
    case kCategoryMacro: {
      bool stored = false;
      const int selected = SelectedMacro();
      const int rows = listViewMacroData_->RowCount();
      if (rows <= static_cast<int>(kRowMaxWords) && selected >= 0) {
        std::vector<std::uint16_t> words;
        for (int j = 0; j < rows; ++j) {
          words.push_back(listViewMacroData_->Word(j));
        }
        bool ok = false;
        int repeat = editRepeat_->text().toInt(&ok, 10);
        if (!ok) {
          repeat = 1;
        }
        working[kSlotRepeatCountOffset] = static_cast<std::uint8_t>(repeat);
        stored = EncodeMacroRow(row, words, LoopModeOfRecord(working),
                                working[kSlotRepeatCountOffset]) &&
                 macros_.StoreMacro(selected);
      }
      if (saveFile && mode_ == EditorMode::MacroManager && !macros_.SaveMacros()) {
        qCDebug(lcMacroEditor) << "the macro file was not saved";
      }
      return stored;
    }
    case kCategoryFireClick:
      EncodeFireClickRow(row, menuTag_, NumberOf(*editSpeed_), NumberOf(*editRepeat_));
      return true;
    case kCategoryFireKey:
      return EncodeFireKeyRow(row, keyWord_, NumberOf(*editSpeed_), NumberOf(*editRepeat_));
    case kCategoryHotKey: {
      HotKeyChoice choice;
      choice.keyWord = keyWord_;
      choice.none = skin_ == nullptr || skin_->IsChecked(kNone);
      if (!choice.none) {
        choice.ctrl = skin_->IsChecked(kModifiers[0]);
        choice.shift = skin_->IsChecked(kModifiers[1]);
        choice.alt = skin_->IsChecked(kModifiers[2]);
        choice.win = skin_->IsChecked(kModifiers[3]);
      }
      return EncodeHotKeyRecord(working, choice);
    }
    default:
      return false;
  }
}

}  // namespace vermio
