// The macro recorder: keys typed while the editing window is active become
// event rows, with delay rows between them as the macro's delay mode asks.
// The same key source captures single keys for the key editors.
//
// Neither is a trap for the keyboard. A key edit captures only once armed
// (Return or space in it, or a click on it), and then only the next key
// pressed, whatever it is; that key's repeats and release go with it, and
// the edit is left with Tab as any other. A recording started from the
// keyboard stops on Escape, which it does not record; one started with the
// pointer records Escape like any key. A release whose press the recording
// did not see (the key that started it) is not recorded.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "macro/macro_event_list.h"
#include "platform/keyboard/keyboard_hook.h"
#include "skin/centred_edit.h"

class QWidget;

namespace vermio {

class KeyboardLayout;

// Rows at which the event list's context menu stops offering insertions and
// recording with delays stops by itself; without delays recording stops at
// the row limit, and with or without them before a press whose release, and
// the releases of the keys still held, would not fit. The longest delay a row
// holds.
constexpr int kEventRowsNearlyFull = 124;
constexpr int kLongestDelay = 5000;

// The key that stops a recording started from the keyboard.
constexpr std::uint32_t kVirtualKeyEscape = 0x1B;

// What goes between two recorded keys.
struct RecordingDelays {
  bool record = false;          // a delay row for every pause
  bool fixed = false;           // every pause lasts the fixed delay
  std::int32_t fixedDelay = 0;  // milliseconds
};

class MacroRecorder : public QObject {
  Q_OBJECT

 public:
  // Makes the key source; the default is the application-wide one
  // (MakeKeyboardHook).
  using HookFactory = std::function<std::unique_ptr<KeyboardHook>(HookKeyHandler handler)>;

  explicit MacroRecorder(QObject* parent = nullptr);
  ~MacroRecorder() override;

  // --- The key source ----------------------------------------------------------
  void SetHookFactory(HookFactory factory);
  // Installs (on) or removes the key source.
  void SetKeyboardHook(bool on);
  // Forgets the last key and the first-event mark; remember keeps `on` as the
  // state the key source returns to when the application becomes active
  // again; then installs or removes the key source.
  void ResetKeySource(bool on, bool remember);
  bool HookWanted() const { return hookWanted_; }
  bool HookInstalled() const;

  // --- Where keys go -------------------------------------------------------------
  // Keys are consumed only while this window is the active one.
  void SetWindow(QWidget* window) { window_ = window; }
  // While the edit is shown and has the focus, a pressed key's name goes into
  // it and its press word to `taken`; nothing is recorded meanwhile.
  void SetCaptureEdit(CentredEdit* edit, std::function<void(std::uint16_t word)> taken);
  // The capture edit takes the next key pressed (armed) or none; the edit
  // losing the focus disarms it too.
  void ArmCapture(bool armed);
  bool CaptureArmed() const { return captureArmed_; }
  // Turns keys into rows of the list from insertPosition on (-1 appends).
  // `full` is called once the list reached its limit; it should stop the
  // recording.
  // stopOnEscape: Escape stops the recording as `full` does, unrecorded.
  void StartRecording(MacroEventList& list, int insertPosition, RecordingDelays delays,
                      std::function<void()> full, bool stopOnEscape = false);
  void StopRecording() { recording_ = false; }
  bool Recording() const { return recording_; }
  int InsertPosition() const { return insertPosition_; }

  // The key source's handler: virtual-key code, flags (kKeyFlagExtended,
  // kKeyFlagRelease) and time in ms; returns true to consume the key.
  bool HandleKey(std::uint32_t virtualKey, std::uint32_t flags, std::uint32_t time);

 private:
  // A key that was pressed while recording and is not released yet.
  struct HeldKey {
    QString name;
    std::uint16_t releaseWord;
  };

  void RecordKey(const QString& name, std::uint16_t word, std::uint32_t delay, bool press);
  void InsertKey(MacroEventList& list, const QString& name, std::uint16_t word);
  // Appends the release of every key still held, in the order they went down.
  void ReleaseHeldKeys(MacroEventList& list);
  void OnApplicationStateChanged(Qt::ApplicationState state);

  std::unique_ptr<KeyboardLayout> layout_;
  std::unique_ptr<KeyboardHook> hook_;
  HookFactory hookFactory_;
  bool hookWanted_ = false;
  QPointer<QWidget> window_;
  QPointer<CentredEdit> captureEdit_;
  std::function<void(std::uint16_t)> captured_;
  bool captureArmed_ = false;
  // The key taken by the capture or stopping a recording, until it is
  // released: its repeats and release are consumed with it.
  std::uint32_t keyHeld_ = 0;
  bool stopOnEscape_ = false;

  // Held keys repeat their press: only the first one counts.
  std::uint32_t lastKey_ = 0;
  std::uint32_t lastFlags_ = 0;
  std::uint32_t lastTime_ = 0;
  bool firstEventSeen_ = false;

  bool recording_ = false;
  QPointer<MacroEventList> list_;
  int insertPosition_ = -1;
  RecordingDelays delays_;
  std::function<void()> full_;
  std::vector<HeldKey> held_;
};

}  // namespace vermio
