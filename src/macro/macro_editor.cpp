#include "macro/macro_editor.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "model/slot_record.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/keyboard/keyboard_hook.h"
#include "model/keyboard_layout.h"
#include "skin/centred_edit.h"
#include "skin/skin_image_control.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"

namespace vermio {

Q_LOGGING_CATEGORY(lcMacroEditor, "vermio.macro.editor")

namespace {

constexpr SkinColour kWindowShapeKey = 0xFFFFFF;
const QString kMacroFileFilter = QStringLiteral("Gaming Mouse Macro (*.qor)");

bool IsDigitOrControl(QChar key) {
  return key.isDigit() || key.category() == QChar::Other_Control;
}

CentredEdit* MakeEdit(QWidget* parent, const QString& name, int maxLength) {
  auto* edit = new CentredEdit(parent);
  edit->setObjectName(name);
  if (maxLength > 0) {
    edit->setMaxLength(maxLength);
  }
  edit->hide();
  return edit;
}

}  // namespace

MacroEditor::MacroEditor(EditorHost host)
    : QWidget(host.mainWindow, Qt::Window | Qt::FramelessWindowHint),
      host_(std::move(host)),
      macros_(host_.configFolder),
      layout_(MakeUsKeyboardLayout()) {
  setObjectName(QStringLiteral("macroEditor"));
  fileChooser_ = [this](bool save) { return ChooseMacroFile(save); };
  hookFactory_ = [](std::function<bool(const HookKeyEvent&)> handler) {
    return MakeKeyboardHook(std::move(handler));
  };
  CreateControls();
  CreateEventMenu();
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { ApplicationStateChanged(state); });
}

MacroEditor::~MacroEditor() {
  SetKeyboardHook(false);
  if (listBoxMacro_ != nullptr && listBoxMacro_->parentWidget() != this) {
    delete listBoxMacro_.data();
  }
  // The twins belong to the main window; they must not call into a gone editor.
  for (MacroEventList* list : {twinListView_.data()}) {
    if (list != nullptr) {
      list->SetMouseDownHandler({});
      list->SetEditingHandler({});
      list->SetEditedHandler({});
    }
  }
  for (CentredEdit* edit : {twinMacroName_.data(), twinRepeat_.data(), twinFixedDelay_.data()}) {
    if (edit != nullptr) {
      edit->SetKeyPressFilter({});
      edit->disconnect(this);
    }
  }
}

void MacroEditor::CreateControls() {
  editorImage_ = new SkinImageControl(this);
  editorImage_->setObjectName(QStringLiteral("editorImage"));

  listBoxMacro_ = new QListWidget(this);
  listBoxMacro_->setObjectName(QStringLiteral("macroNameList"));
  listBoxMacro_->setFrameShape(QFrame::NoFrame);
  listBoxMacro_->setUniformItemSizes(true);
  listBoxMacro_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only a click focuses the list: focus arriving from the keyboard or from a
  // hidden edit would make the view pick a macro by itself.
  listBoxMacro_->setFocusPolicy(Qt::ClickFocus);
  listBoxMacro_->hide();
  connect(listBoxMacro_, &QListWidget::currentRowChanged, this, [this] { RefreshSelection(); });

  editMacroName_ = MakeEdit(this, QStringLiteral("macroNameEdit"), kSlotNameMaxUnits);
  listViewMacroData_ = new MacroEventList(this);
  listViewMacroData_->setObjectName(QStringLiteral("macroEventList"));
  listViewMacroData_->hide();
  editRepeat_ = MakeEdit(this, QStringLiteral("repeatEdit"), 3);
  editFixedDelay_ = MakeEdit(this, QStringLiteral("fixedDelayEdit"), 4);
  editSpeed_ = MakeEdit(this, QStringLiteral("speedEdit"), 3);
  editKeyboard_ = MakeEdit(this, QStringLiteral("keyEdit"), 0);
  editKeyboard_->setReadOnly(true);

  if (host_.mainWindow != nullptr) {
    twinListView_ = new MacroEventList(host_.mainWindow);
    twinListView_->setObjectName(QStringLiteral("macroEventList"));
    twinListView_->hide();
    // The window's own list follows the twin's selection, as the row
    // operations work on the own list's selected row.
    connect(twinListView_, &QTreeWidget::currentItemChanged, this,
            [this] { listViewMacroData_->SelectRow(twinListView_->SelectedRow()); });
    twinMacroName_ = MakeEdit(host_.mainWindow, QStringLiteral("macroNameEdit"), kSlotNameMaxUnits);
    twinRepeat_ = MakeEdit(host_.mainWindow, QStringLiteral("repeatEdit"), 3);
    twinFixedDelay_ = MakeEdit(host_.mainWindow, QStringLiteral("fixedDelayEdit"), 4);
  }

  for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
    if (list == nullptr) {
      continue;
    }
    list->SetMouseDownHandler([this](MacroEventList& l, Qt::MouseButton button, const QPoint& pos) {
      EventListMouseDown(l, button, pos);
    });
    list->SetEditingHandler([this](int row) { return EventListEditing(row); });
    list->SetEditedHandler(
        [this](MacroEventList& l, int row, const QString& text) { EventListEdited(l, row, text); });
  }
  for (CentredEdit* edit : {editMacroName_, twinMacroName_.data()}) {
    if (edit != nullptr) {
      edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      edit->SetKeyPressFilter(
          [this](CentredEdit& e, QChar key) { return !MacroNameKeyPress(e, key); });
    }
  }
  for (CentredEdit* edit :
       {editRepeat_, editFixedDelay_, editSpeed_, twinRepeat_.data(), twinFixedDelay_.data()}) {
    if (edit != nullptr) {
      edit->SetKeyPressFilter([](CentredEdit&, QChar key) { return IsDigitOrControl(key); });
      connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChanged(*edit); });
    }
  }

  popupMenu_ = new QMenu(this);
  popupMenu_->setObjectName(QStringLiteral("macroChoiceMenu"));
}

// --- Opening and closing -------------------------------------------------------

int MacroEditor::OpenEditor(const QString& skinFile, int mode, Bytes slot) {
  if (slot.size() < kSlotRecordSize || mode < 0 || mode > 3) {
    qCDebug(lcMacroEditor) << "editor opened with a bad slot or mode" << mode;
    return kEditorCancelled;
  }
  try {
    popupSkin_ = std::make_unique<SkinSurface>(
        host_.skinFolder, skinFile, 0, 0, this, editorImage_,
        [this](SkinSurface& skin, SkinElement& button) { SkinClick(skin, button); });
  } catch (const std::exception& error) {
    qCDebug(lcMacroEditor) << "editor skin" << skinFile << "not loaded:" << error.what();
    popupSkin_.reset();
  }
  ShowEditor(popupSkin_.get(), static_cast<EditorMode>(mode), slot, false);
  int result = kEditorCancelled;
  if (skin_ != nullptr) {
    modalResult_ = kEditorCancelled;
    QEventLoop loop;
    modalLoop_ = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    loop.exec();
    modalLoop_ = nullptr;
    hide();
    result = modalResult_;
    if (result == kEditorConfirmed) {
      const SlotRecord& working = macros_.WorkingRecord();
      std::copy(working.begin(), working.end(), slot.begin());
    }
  }
  skin_ = nullptr;
  popupSkin_.reset();
  return result;
}

void MacroEditor::OpenMacroPage(SkinSurface& pageSkin) {
  ShowEditor(&pageSkin, EditorMode::MacroManager, macros_.WorkingRecord(), true);
}

void MacroEditor::ShowEditor(SkinSurface* skin, EditorMode mode, Bytes slot, bool page) {
  page_ = page;
  lastOpeningWasPage_ = page;
  mode_ = mode;
  SlotRecord& working = macros_.WorkingRecord();
  if (slot.data() != working.data()) {
    std::copy(slot.begin(), slot.begin() + kSlotRecordSize, working.begin());
  }
  BuildEditorMenu(true);
  skin_ = skin;
  if (skin_ == nullptr) {
    return;
  }
  if (!page_) {
    const QSize size = editorImage_->size();
    QRect main = host_.mainWindow != nullptr ? host_.mainWindow->geometry() : QRect();
    if (host_.mainWindow == nullptr && QGuiApplication::primaryScreen() != nullptr) {
      main = QGuiApplication::primaryScreen()->availableGeometry();
    }
    setGeometry(main.x() + (main.width() - size.width()) / 2,
                main.y() + (main.height() - size.height()) / 2, size.width(), size.height());
    skin_->ApplyWindowShape(0, 0, 0, 0, kWindowShapeKey);
  }
  for (QWidget* control :
       {static_cast<QWidget*>(editSpeed_), static_cast<QWidget*>(editRepeat_),
        static_cast<QWidget*>(editKeyboard_), static_cast<QWidget*>(editFixedDelay_),
        static_cast<QWidget*>(listViewMacroData_), static_cast<QWidget*>(listBoxMacro_),
        static_cast<QWidget*>(editMacroName_)}) {
    control->hide();
  }
  HidePageControls();
  // The list of names has no twin: it moves to the window the skin is on.
  QWidget* listOwner = page_ && host_.mainWindow != nullptr ? host_.mainWindow : this;
  if (listBoxMacro_->parentWidget() != listOwner) {
    listBoxMacro_->setParent(listOwner);
    listBoxMacro_->hide();
  }
  if (mode_ == EditorMode::MacroManager) {
    SetUpMacroManager();
  } else {
    SetUpKeyEditor();
  }
  ResetRecorder(false, true);
  if (mode_ == EditorMode::MacroManager) {
    if (!macros_.LoadMacros(true)) {
      qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
    }
    int index = macros_.FindMacro(
        ReadUtf16Field(macros_.WorkingRecord(), kSlotNameOffset, kSlotNameMaxUnits));
    if (index < 0) {
      macros_.ResetWorkingRecord();
      index = 0;
    }
    FillMacroListBox(index);
    RefreshSelection();
    skin_->SetEnabled(QStringLiteral("BUTTON_New"), macros_.Count() < kMaxMacros);
  }
  DisplayRecord(true);
  if (mode_ == EditorMode::HotKey || mode_ == EditorMode::FireKey) {
    ResetRecorder(true, true);
  }
}

void MacroEditor::CloseEditor(int result) {
  ResetRecorder(false, true);
  SetRecording(false, false);
  SetEditorEnabled(true, false);
  modalResult_ = result;
  if (modalLoop_ != nullptr) {
    hide();
    modalLoop_->quit();
  }
}

void MacroEditor::CancelEditor() {
  CloseEditor(kEditorCancelled);
  if (!lastOpeningWasPage_) {
    return;
  }
  const int index = macros_.FindMacro(
      ReadUtf16Field(macros_.WorkingRecord(), kSlotNameOffset, kSlotNameMaxUnits));
  if (!macros_.LoadMacros(true)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  BuildEditorMenu(false);
  FillMacroListBox(index < 0 ? 0 : index);
  RefreshSelection();
}

void MacroEditor::HidePageControls() {
  if (host_.mainWindow != nullptr && listBoxMacro_->parentWidget() == host_.mainWindow) {
    listBoxMacro_->hide();
  }
  for (QWidget* twin :
       {static_cast<QWidget*>(twinListView_.data()), static_cast<QWidget*>(twinMacroName_.data()),
        static_cast<QWidget*>(twinRepeat_.data()), static_cast<QWidget*>(twinFixedDelay_.data())}) {
    if (twin != nullptr) {
      twin->hide();
    }
  }
}

void MacroEditor::SkinClick(SkinSurface& skin, SkinElement& button) {
  static const QStringList kConfirm = {QStringLiteral("OK"), QStringLiteral("BUTTON_OK"),
                                       QStringLiteral("Ok")};
  static const QStringList kCancel = {QStringLiteral("Cancel"), QStringLiteral("BUTTON_CANCEL"),
                                      QStringLiteral("Cancle"), QStringLiteral("Exit"),
                                      QStringLiteral("BUTTON_EXIT")};
  if (&skin != skin_) {
    return;
  }
  const QString name = button.Name;
  if (kConfirm.contains(name)) {
    CloseEditor(EncodeWorkingRecord(true) ? kEditorConfirmed : kEditorCancelled);
  } else if (kCancel.contains(name)) {
    CancelEditor();
  } else if (mode_ == EditorMode::MacroManager) {
    ClickMacroManager(name, button);
  } else {
    ClickKeyEditor(name, button);
  }
}

// --- Layout --------------------------------------------------------------------

void MacroEditor::PlaceControl(const QString& element, QWidget* control) {
  if (control == nullptr) {
    return;
  }
  SkinElement* button = skin_ != nullptr ? skin_->FindButton(element) : nullptr;
  SkinImageControl* image = skin_ != nullptr ? skin_->Image() : nullptr;
  if (button == nullptr || image == nullptr) {
    control->hide();
    return;
  }
  QRect rect = button->Main.Rect.ToQRect().translated(image->pos());
  QColor text = ToQColor(button->ContrastColor);
  const QColor back = ToQColor(button->BackColor);
  skin_->SetEnabled(element, false);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QFont font(skin_->FontFace());
    font.setPointSize(std::max(1, button->NormalStyle.Size));
    edit->setFont(font);
    text = ToQColor(button->NormalStyle.Color);
    const int height = QFontMetrics(font).height() + 2;
    rect = QRect(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
  }
  control->setGeometry(rect);
  QPalette palette = control->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
    palette.setColor(role, back);
  }
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
    palette.setColor(role, text);
  }
  control->setPalette(palette);
  control->setAutoFillBackground(true);
  if (qobject_cast<QAbstractScrollArea*>(control) != nullptr) {
    // Scroll bars in the element's colours rather than the desktop's light
    // default, which stands out on the dark artwork.
    const QColor handle = back.lightness() < 128 ? back.lighter(260) : back.darker(160);
    control->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: 10px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; min-height: 24px;"
                       " border-radius: 4px; margin: 1px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(back.name(), handle.name()));
  }
  control->raise();
  control->show();
}

QWidget* MacroEditor::OwnWindow() const {
  return page_ ? host_.mainWindow : const_cast<MacroEditor*>(this);
}

MacroEventList* MacroEditor::PresentedEventList() const {
  return page_ && twinListView_ != nullptr ? twinListView_.data() : listViewMacroData_;
}

CentredEdit* MacroEditor::PresentedNameEdit() const {
  return page_ && twinMacroName_ != nullptr ? twinMacroName_.data() : editMacroName_;
}

CentredEdit* MacroEditor::PresentedFixedDelayEdit() const {
  return page_ && twinFixedDelay_ != nullptr ? twinFixedDelay_.data() : editFixedDelay_;
}

// --- Numeric edits -----------------------------------------------------------------

void MacroEditor::EditChanged(CentredEdit& edit) {
  const QString text = edit.text();
  if (text.isEmpty()) {
    return;
  }
  const bool fixedDelay = &edit == editFixedDelay_ || &edit == twinFixedDelay_.data();
  int low = 0;
  int high = 255;
  if (&edit == editSpeed_) {
    low = 2;
  } else if (mode_ == EditorMode::MacroManager) {
    low = 1;
    high = fixedDelay ? 1000 : 255;
  }
  bool ok = false;
  int value = text.toInt(&ok, 10);
  if (!ok) {
    value = low;
  }
  if (value < low || value > high) {
    value = std::clamp(value, low, high);
    edit.setText(QString::number(value));
  }
  if (mode_ == EditorMode::MacroManager && fixedDelay) {
    WriteI32(macros_.WorkingRecord(), kSlotFixedDelayOffset, value);
  }
}

void MacroEditor::SetEditText(CentredEdit* edit, CentredEdit* twin, const QString& text) {
  for (CentredEdit* e : {edit, twin}) {
    if (e != nullptr) {
      e->setText(text);
    }
  }
}

int MacroEditor::ShowDialog(const QString& skinFile) {
  if (host_.hint == nullptr) {
    qCDebug(lcMacroEditor) << "no dialog window for" << skinFile;
    return kHintCancel;
  }
  return host_.hint->ShowSkinDialog(skinFile);
}

QString MacroEditor::ChooseMacroFile(bool save) {
  if (dialogFolder_.isEmpty()) {
    dialogFolder_ = QString::fromStdString(host_.configFolder.string());
  }
  const QString chosen =
      ChooseFile(OwnWindow(), save, kMacroFileFilter, QStringLiteral("qor"), dialogFolder_);
  if (!chosen.isEmpty()) {
    dialogFolder_ = QFileInfo(chosen).absolutePath();
  }
  return chosen;
}

void MacroEditor::SetFileChooser(FileChooser chooser) {
  fileChooser_ = std::move(chooser);
}

void MacroEditor::ImportMacros() {
  const QString path = fileChooser_ ? fileChooser_(false) : QString();
  if (path.isEmpty()) {
    return;
  }
  if (!macros_.LoadMacros(true, path.toStdString())) {
    qCDebug(lcMacroEditor) << "import of" << path << "refused; the list is unchanged";
  }
  BuildEditorMenu(false);
  FillMacroListBox(macros_.FindMacro(
      ReadUtf16Field(macros_.WorkingRecord(), kSlotNameOffset, kSlotNameMaxUnits)));
  RefreshSelection();
  if (skin_ != nullptr) {
    skin_->SetEnabled(QStringLiteral("BUTTON_New"), macros_.Count() < kMaxMacros);
  }
  DisplayRecord(true);
}

void MacroEditor::ExportMacros() {
  const QString path = fileChooser_ ? fileChooser_(true) : QString();
  if (!path.isEmpty() && !macros_.SaveMacros(path.toStdString())) {
    qCDebug(lcMacroEditor) << "export to" << path << "failed";
  }
}

void MacroEditor::ApplicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    ResetRecorder(hookWanted_, false);
  } else {
    ResetRecorder(false, false);
  }
}

}  // namespace vermio
