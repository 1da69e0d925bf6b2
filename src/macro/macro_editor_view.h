// The macro manager's view: its one set of controls (the names list, the
// event list with its context menu, the name, repeat and fixed-delay edits,
// the "Macro_Select" menu) and the skin they lie over, the main window's
// "Macro" page or the editor dialog's pop-up skin. Presenting moves the
// controls to the window that shows the skin and sets its elements up; the
// view shows the working record's head (name, repeat count, fixed delay,
// delay and loop modes) in the edits and elements, writes what is typed into
// the numeric edits back into it, and enables the controls and elements for
// the state the editor is in. On the page there is no repeat edit and the
// loop mode cannot be chosen.
#pragma once

#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "macro/editor_host.h"
#include "macro/event_menu.h"
#include "macro/macro_event_list.h"
#include "skin/centred_edit.h"

class QWidget;

namespace vermio {

class MacroList;
class MacroRecorder;
class SkinSurface;

class MacroEditorView : public QObject {
  Q_OBJECT

 public:
  // The controls start hidden on host.mainWindow; recorder tells whether a
  // recording runs, while which the event menu keeps its entries.
  MacroEditorView(EditorHost host, MacroList& macros, const MacroRecorder& recorder);
  ~MacroEditorView() override;

  // Takes over the skin shown in window (the page's when page is set): the
  // controls move there and lie over their elements, and the elements are
  // made checks and radio groups.
  void Present(SkinSurface& skin, QWidget& window, bool page);
  // The dialog's skin is gone; nothing refers to it any more.
  void ForgetSkin() { skin_ = nullptr; }
  // Hides the controls while they lie on that window.
  void HideControlsIn(const QWidget& window);

  // Shows the working record's head in the edits and elements.
  void ShowRecord();
  // Draws the skin again after its elements changed.
  void PresentSkin();
  // A click on one of the delay-mode elements, now down or up.
  void ChooseDelayMode(const QString& element, bool down);
  // Enables the controls and elements (the event list only with listsToo
  // when disabling, so that it stays usable while recording).
  void SetEditorEnabled(bool enabled, bool listsToo);
  // Enables what needs a selected macro, after the selection changed.
  void ShowSelectionState();
  // The selected macro of the names list, or -1.
  int SelectedMacro() const;
  // Shows the entries of the event menu that fit the selected row, unless a
  // recording runs.
  void FitEventMenu();

  const EditorHost& Host() const { return host_; }
  SkinSurface* Skin() const { return skin_; }
  QWidget* Window() const { return window_; }
  bool OnPage() const { return page_; }
  QListWidget* NameList() const { return names_; }
  MacroEventList* EventList() const { return events_; }
  CentredEdit* NameEdit() const { return nameEdit_; }
  CentredEdit* RepeatEdit() const { return repeatEdit_; }
  CentredEdit* FixedDelayEdit() const { return fixedDelayEdit_; }
  QMenu* MacroMenu() const { return macroMenu_; }
  EventMenu& EventRowMenu() const { return *eventMenu_; }

 private:
  void CreateControls();
  QList<QWidget*> Controls() const;
  void MoveControlsTo(QWidget& window);
  void SetUpElements();
  void DisplayFields();
  void DisplayElements();
  void ShowDelayMode();
  void SetElementsEnabled(bool enabled);
  void KeepNumberInRange(CentredEdit& edit);

  EditorHost host_;
  MacroList& macros_;
  const MacroRecorder& recorder_;
  SkinSurface* skin_ = nullptr;
  QPointer<QWidget> window_;
  bool page_ = false;

  // The controls belong to whichever window holds them and are deleted with
  // the view; the menus go along with the controls they drop from.
  QPointer<QListWidget> names_;
  QPointer<MacroEventList> events_;
  QPointer<CentredEdit> nameEdit_;
  QPointer<CentredEdit> repeatEdit_;
  QPointer<CentredEdit> fixedDelayEdit_;
  QPointer<QMenu> macroMenu_;
  std::unique_ptr<EventMenu> eventMenu_;
};

}  // namespace vermio
