// The macro library's actions in the editor: the names list and the
// "Macro_Select" menu kept parallel to the library, selecting a macro (which
// shows it), creating one and naming it, deleting one after asking, storing
// the working record into the selected macro, importing and exporting the
// whole library, and reading the macro file again to drop what was not saved.
// The library itself (a MacroList) belongs to the mouse session; the editor
// works on that one.
#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>

#include "base/bytes.h"

class QAction;

namespace vermio {

class CentredEdit;
class MacroEditorView;
class MacroEventRows;
class MacroList;

class MacroLibraryActions : public QObject {
  Q_OBJECT

 public:
  MacroLibraryActions(MacroEditorView& view, MacroEventRows& rows, MacroList& macros);

  // The working record becomes a copy of slot (295 bytes).
  void TakeSlot(ConstBytes slot);
  // Fills the "Macro_Select" menu with the library's names; with reload the
  // macro file is read first.
  void BuildMacroMenu(bool reload);
  // At an opening: reads the macro file with its names and selects the macro
  // named as the working record (the first one, with the record reset, when
  // none is).
  void SelectMacroOfWorkingRecord();
  // Shows the macro the names list has selected.
  void ShowSelectedMacro();
  // An entry of the "Macro_Select" menu.
  void SelectMacroFromMenu(QAction& entry);
  // Shows the working record's events and head.
  void ShowWorkingRecord();

  void NewMacro();
  // Deletes the selected macro once the user confirmed it.
  void DeleteMacro();
  // Enter and Escape end the naming of a new macro; returns whether the key
  // was taken.
  bool FinishNaming(CentredEdit& edit, QChar key);
  void ImportMacros();
  void ExportMacros();
  // Builds the working record's row from the event rows and the repeat edit
  // and stores it into the selected macro; with saveFile the macro file is
  // written too. False when no macro is selected, the rows do not fit or the
  // working record holds no macro.
  [[nodiscard]] bool StoreWorkingRecord(bool saveFile);
  // Reads the macro file again, dropping what OK did not save, and selects
  // the macro that was selected.
  void DropUnsavedChanges();

  // Picks the file of an import (save = false) or export (save = true); an
  // empty result cancels. The default shows the file dialogs.
  using FileChooser = std::function<QString(bool save)>;
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

 private:
  void FillNameList(int selection);
  void SelectListItem(int index);
  void RefreshAfterListChange(int selection);
  void EnableNewWhileRoomLeft();
  QString ChooseMacroFile(bool save);

  MacroEditorView& view_;
  MacroEventRows& rows_;
  MacroList& macros_;
  QString dialogFolder_;
  FileChooser fileChooser_;
};

}  // namespace vermio
