// The macro recorder: keys typed while the editor's window is active become
// event rows, with delay rows between them as the macro's delay mode asks.
// The key editors use the same handler to capture one key.
#include <QApplication>
#include <algorithm>

#include "macro/macro_editor.h"
#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "model/catalogue.h"
#include "model/keys.h"
#include "model/slot_record.h"
#include "platform/keyboard/keyboard_hook.h"
#include "skin/centred_edit.h"
#include "skin/skin_surface.h"

namespace vermio {

void MacroEditor::SetHookFactory(HookFactory factory) {
  SetKeyboardHook(false);
  hook_.reset();
  hookFactory_ = std::move(factory);
}

bool MacroEditor::HookInstalled() const {
  return hook_ != nullptr && hook_->Installed();
}

void MacroEditor::SetKeyboardHook(bool on) {
  if (!on) {
    if (hook_ != nullptr) {
      hook_->Remove();
    }
    return;
  }
  if (hook_ == nullptr && hookFactory_) {
    hook_ = hookFactory_([this](const HookKeyEvent& event) {
      return KeyHandler(event.virtualKey, event.flags, event.time);
    });
  }
  if (hook_ == nullptr || !hook_->Install()) {
    qCDebug(lcMacroEditor) << "no key source: nothing can be recorded";
  }
}

void MacroEditor::ResetRecorder(bool on, bool remember) {
  lastKey_ = 0;
  lastFlags_ = 0;
  firstEventSeen_ = false;
  if (remember) {
    hookWanted_ = on;
  }
  SetKeyboardHook(on);
}

bool MacroEditor::KeyHandler(std::uint32_t virtualKey, std::uint32_t flags, std::uint32_t time) {
  QWidget* own = OwnWindow();
  const bool active = own != nullptr && QApplication::activeWindow() == own;
  const bool capture = editKeyboard_->isVisible() && editKeyboard_->hasFocus();
  const std::uint32_t keyFlags = flags & (kKeyFlagExtended | kKeyFlagRelease);
  // Held keys repeat their press; only the first one counts.
  if (virtualKey != lastKey_ || keyFlags != lastFlags_) {
    lastKey_ = virtualKey;
    lastFlags_ = keyFlags;
    if (!firstEventSeen_) {
      firstEventSeen_ = true;
      lastTime_ = time;
    }
    const std::uint32_t delay = std::min<std::uint32_t>(time - lastTime_, kLongestDelay);
    lastTime_ = time;
    const bool press = (flags & kKeyFlagRelease) == 0;
    const KeyIdentity key = IdentifyKey(virtualKey, (flags & kKeyFlagExtended) != 0, *layout_);
    if (key.code != 0) {
      const std::uint16_t word = press ? KeyPressWord(key.code) : KeyReleaseWord(key.code);
      const QString name = QString::fromStdString(key.name);
      if (capture) {
        if (press) {
          editKeyboard_->setText(name);
          keyWord_ = word;
        }
      } else if (recording_) {
        RecordKey(name, word, delay);
      }
    }
  }
  return active && (capture || recording_);
}

void MacroEditor::RecordKey(const QString& name, std::uint16_t word, std::uint32_t delay) {
  const SlotRecord& working = macros_.WorkingRecord();
  const std::uint8_t flags = working[kSlotDelayFlagsOffset];
  const bool delays = (flags & kDelayFlagRecord) != 0;
  if (delays && (flags & kDelayFlagFixed) != 0 && delay != 0) {
    const std::int32_t fixed = ReadI32(working, kSlotFixedDelayOffset);
    // A delay word holds at most 14 bits; the editor keeps the fixed delay
    // far below that, a damaged file might not.
    delay = fixed > 0 ? static_cast<std::uint32_t>(std::min(fixed, kLongestDelay)) : 1;
  }
  if (delays && delay != 0) {
    if (!InsertDelayRow(insertPosition_, static_cast<int>(delay), false)) {
      return;
    }
    if (insertPosition_ >= 0) {
      ++insertPosition_;
    }
  }
  const int image = word >= kWordRelease ? kImageKeyRelease : kImageKeyPress;
  if (!InsertEventRow(insertPosition_, name, word, image, false)) {
    return;
  }
  if (insertPosition_ >= 0) {
    SelectEventRow(insertPosition_);
    MacroEventList* list = PresentedEventList();
    if (list->isVisible()) {
      list->scrollToItem(list->topLevelItem(insertPosition_), QAbstractItemView::PositionAtCenter);
    }
    ++insertPosition_;
  }
  const int limit = delays ? kEventRowsNearlyFull : static_cast<int>(kRowMaxWords);
  if (listViewMacroData_->RowCount() >= limit) {
    SetRecording(false, true);
  }
}

void MacroEditor::SetRecording(bool on, bool apply) {
  if (skin_ == nullptr) {
    return;
  }
  recording_ = on;
  skin_->SetChecked(QStringLiteral("BUTTON_Start_Record"), on);
  if (!apply) {
    return;
  }
  if (on) {
    if (insertPosition_ < 0) {
      const FunctionRow& empty = CatalogueRow(kRowMacroTemplate);
      std::copy(empty.begin(), empty.end(), SlotRow(Bytes(macros_.WorkingRecord())).begin());
      ClearEventRows();
    }
    SetEditorEnabled(false, false);
    ResetRecorder(true, true);
    return;
  }
  ResetRecorder(false, true);
  SetEditorEnabled(true, true);
  if (listViewMacroData_->RowCount() > 0 && !EncodeWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the recorded events were not stored";
  }
  RefreshSelection();
}

}  // namespace vermio
