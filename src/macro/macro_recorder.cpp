/*
 * Turns raw key events into rows of a macro's event list, or hands a single key to a focused edit.
 * Events from the keyboard hook enter at HandleKey, which drops repeats, measures the pause since
 * the last key and then either captures the key or passes it to RecordKey. The return value tells
 * the hook whether to consume the key. StartRecording sets the target list and position but
 * installs no hook; SetKeyboardHook or ResetKeySource must do that. The hook is taken out while
 * the application is inactive and put back according to the remembered wish.
 */
#include "macro/macro_recorder.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>

#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "model/function_row.h"
#include "model/keyboard_layout.h"
#include "model/keys.h"
#include "skin/centred_edit.h"

namespace vermio {

MacroRecorder::MacroRecorder(QObject* parent)
    : QObject(parent),
      layout_(MakeUsKeyboardLayout()),
      hookFactory_([](HookKeyHandler handler) { return MakeKeyboardHook(std::move(handler)); }) {
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { OnApplicationStateChanged(state); });
}

MacroRecorder::~MacroRecorder() {
  // The hook's handler captures this object, so the hook is removed before the members go.
  SetKeyboardHook(false);
}

void MacroRecorder::SetHookFactory(HookFactory factory) {
  // The old source is removed before it is destroyed. The new factory is first used when the hook
  // is next switched on.
  SetKeyboardHook(false);
  hook_.reset();
  hookFactory_ = std::move(factory);
}

bool MacroRecorder::HookInstalled() const {
  return hook_ != nullptr && hook_->Installed();
}

void MacroRecorder::SetKeyboardHook(bool on) {
  if (!on) {
    if (hook_ != nullptr) {
      // The hook object is kept, so switching on again installs the same one.
      hook_->Remove();
    }
    return;
  }
  if (hook_ == nullptr && hookFactory_) {
    hook_ = hookFactory_([this](const HookKeyEvent& event) {
      return HandleKey(event.virtualKey, event.flags, event.time);
    });
  }
  if (hook_ == nullptr || !hook_->Install()) {
    qCDebug(lcMacroEditor) << "no key source: nothing can be recorded";
  }
}

void MacroRecorder::ResetKeySource(bool on, bool remember) {
  lastKey_ = 0;
  lastFlags_ = 0;
  // The next key then counts as the first and gets a delay of 0, however long ago the last one
  // was.
  firstEventSeen_ = false;
  if (remember) {
    hookWanted_ = on;
  }
  SetKeyboardHook(on);
}

void MacroRecorder::SetCaptureEdit(CentredEdit* edit, std::function<void(std::uint16_t)> taken) {
  captureEdit_ = edit;
  captured_ = std::move(taken);
}

void MacroRecorder::ArmCapture(bool armed) {
  captureArmed_ = armed;
}

void MacroRecorder::StartRecording(MacroEventList& list, int insertPosition, RecordingDelays delays,
                                   std::function<void()> full, bool stopOnEscape) {
  list_ = &list;
  insertPosition_ = insertPosition;
  delays_ = delays;
  full_ = std::move(full);
  stopOnEscape_ = stopOnEscape;
  // Keys already down are forgotten here, which is how RecordKey knows to skip their releases.
  held_.clear();
  recording_ = true;
}

bool MacroRecorder::HandleKey(std::uint32_t virtualKey, std::uint32_t flags, std::uint32_t time) {
  const bool active = window_ != nullptr && QApplication::activeWindow() == window_;
  const bool editFocused =
      captureEdit_ != nullptr && captureEdit_->isVisible() && captureEdit_->hasFocus();
  if (!editFocused) {
    captureArmed_ = false;
  }
  const bool capture = editFocused && captureArmed_;
  const bool press = (flags & kKeyFlagRelease) == 0;
  // The key taken last goes on being consumed until it is released.
  const bool held = keyHeld_ != 0 && virtualKey == keyHeld_;
  if (held && !press) {
    keyHeld_ = 0;
  }
  const std::uint32_t keyFlags = flags & (kKeyFlagExtended | kKeyFlagRelease);
  // An auto-repeat has the same key and flags as the event before it. Of A down, A down, A up, the
  // second is skipped.
  if (virtualKey != lastKey_ || keyFlags != lastFlags_) {
    lastKey_ = virtualKey;
    lastFlags_ = keyFlags;
    if (!firstEventSeen_) {
      firstEventSeen_ = true;
      lastTime_ = time;
    }
    // Unsigned subtraction survives the wrap of the millisecond counter: from 0xFFFFFFFB to 5
    // gives 10.
    const std::uint32_t delay = std::min<std::uint32_t>(time - lastTime_, kLongestDelay);
    lastTime_ = time;
    if (recording_ && stopOnEscape_ && press && virtualKey == kVirtualKeyEscape) {
      // Marks Escape as taken, so its repeats and release are consumed after the recording has
      // ended.
      keyHeld_ = virtualKey;
      if (full_) {
        full_();
      }
      return active;
    }
    const KeyIdentity key = IdentifyKey(virtualKey, (flags & kKeyFlagExtended) != 0, *layout_);
    if (key.code != 0) {
      const std::uint16_t word = press ? KeyPressWord(key.code) : KeyReleaseWord(key.code);
      const QString name = QString::fromStdString(key.name);
      if (capture) {
        // A release leaves the edit armed, so letting go of the key that armed it does not use up
        // the capture.
        if (press) {
          captureEdit_->setText(name);
          captureArmed_ = false;
          keyHeld_ = virtualKey;
          if (captured_) {
            captured_(word);
          }
        }
      } else if (recording_ && !held) {
        RecordKey(name, word, delay, press);
      }
    }
  }
  return active && (capture || held || recording_);
}

void MacroRecorder::RecordKey(const QString& name, std::uint16_t word, std::uint32_t delay,
                              bool press) {
  if (list_ == nullptr) {
    return;
  }
  MacroEventList& list = *list_;
  // A release whose press came before the recording (the key that started
  // it) would leave the mouse releasing a key it never pressed.
  if (!press && std::none_of(held_.begin(), held_.end(),
                             [word](const HeldKey& key) { return key.releaseWord == word; })) {
    return;
  }
  // A press is taken only while the releases of every key then held still
  // fit behind it, each with its delay; otherwise the recording ends here
  // with those keys released, so that the mouse never keeps a key down.
  const int eventRows = delays_.record ? 2 : 1;
  // With delays, one key held and a new press, 2 * (1 + 2) = 6 rows must be free: the new press,
  // its release and the held key's release, each with a delay.
  if (press && list.RowCount() + eventRows * (static_cast<int>(held_.size()) + 2) >
                   static_cast<int>(kRowMaxWords)) {
    ReleaseHeldKeys(list);
    if (full_) {
      full_();
    }
    return;
  }
  if (delays_.record && delays_.fixed && delay != 0) {
    // A delay word holds at most 14 bits; the editor keeps the fixed delay
    // far below that, a damaged file might not.
    delay = delays_.fixedDelay > 0
                ? static_cast<std::uint32_t>(std::min(delays_.fixedDelay, kLongestDelay))
                : 1;
  }
  // A pause of 0, as before the first key, gets no delay row, even in fixed mode.
  if (delays_.record && delay != 0) {
    list.InsertDelayRow(insertPosition_, static_cast<int>(delay));
    // A real position moves on so that the key lands behind its delay; -1 stays, as it means
    // appending.
    if (insertPosition_ >= 0) {
      ++insertPosition_;
    }
  }
  InsertKey(list, name, word);
  if (press) {
    // Stored as the release word, so that a later release can be matched by plain comparison.
    held_.push_back({name, static_cast<std::uint16_t>(word | kWordRelease)});
  } else {
    std::erase_if(held_, [word](const HeldKey& key) { return key.releaseWord == word; });
  }
  const int limit = delays_.record ? kEventRowsNearlyFull : static_cast<int>(kRowMaxWords);
  if (list.RowCount() >= limit && full_) {
    full_();
  }
}

void MacroRecorder::InsertKey(MacroEventList& list, const QString& name, std::uint16_t word) {
  list.InsertKeyRow(insertPosition_, name, word);
  if (insertPosition_ >= 0) {
    list.SelectRow(insertPosition_);
    if (list.isVisible()) {
      list.scrollToItem(list.topLevelItem(insertPosition_), QAbstractItemView::PositionAtCenter);
    }
    ++insertPosition_;
  }
}

void MacroRecorder::ReleaseHeldKeys(MacroEventList& list) {
  for (const HeldKey& key : held_) {
    InsertKey(list, key.name, key.releaseWord);
  }
  held_.clear();
}

void MacroRecorder::OnApplicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    ResetKeySource(hookWanted_, false);
  } else {
    // Remember is false, so hookWanted_ keeps the state to return to.
    ResetKeySource(false, false);
  }
}

}  // namespace vermio
