// Recording into the macro being edited: "BUTTON_Start_Record" and the event
// menu's "Start Record before/after" start it (a fresh recording from the
// element replaces the macro's events) and stop it; the recorder's rows go
// into the view's event list meanwhile, with the editor disabled, and a
// recording that reaches the row limit stops by itself. Stopping stores the
// rows into the macro (without saving the file) and shows it again, so that
// a fresh recording stopped before any key brings the former events back.
#pragma once

#include <QObject>

namespace vermio {

class MacroEditorView;
class MacroLibraryActions;
class MacroList;
class MacroRecorder;

class MacroRecording : public QObject {
  Q_OBJECT

 public:
  MacroRecording(MacroEditorView& view, MacroLibraryActions& library, MacroList& macros,
                 MacroRecorder& recorder);

  // A click on "BUTTON_Start_Record": refused, with a warning, while no
  // macro is selected or a new one is being named.
  void StartOrStop();
  // Starts a recording with its rows going in from insertPosition on (-1: a
  // fresh recording, appended), or stops the one running.
  void Toggle(int insertPosition);
  // Stops recording without storing, and removes the key source (the editor
  // closing).
  void EndSession();
  // Recording is off and "BUTTON_Start_Record" up.
  void ShowStopped();

 private:
  void Start(int insertPosition);
  void Stop();

  MacroEditorView& view_;
  MacroLibraryActions& library_;
  MacroList& macros_;
  MacroRecorder& recorder_;
};

}  // namespace vermio
