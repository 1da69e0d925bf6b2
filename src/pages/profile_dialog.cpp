/*
 * Runs the modal window that asks for a profile's name and its application, and the file chooser
 * behind the browse element. RunProfileDialog loads the skin, lays two real line edits over the
 * elements that mark their places, fills them and hands control to the base class until a closing
 * element ends the run. The texts stay in the edits, where the caller reads them after a confirmed
 * run. The chooser is a replaceable function, and its last choice is where the next browse starts.
 */
#include "pages/profile_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <array>

#include "model/profile_record.h"
#include "platform/window/modal_dialog_hint.h"
#include "skin/names/dialog_names.h"
#include "skin/names/profile_dialog_names.h"
#include "skin/skin_image_control.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

// Skins may spell their OK and cancel elements in several ways, so three names confirm and five
// cancel. The browse element is absent because it must not close the dialog; OnOtherElement
// handles it.
constexpr std::array<ClosingElement, 8> kClosingElements = {{
    {names::dialog::kOkUpper, DialogResult::Confirmed},
    {names::dialog::kOkTitle, DialogResult::Confirmed},
    {names::dialog::kOk, DialogResult::Confirmed},
    {names::dialog::kCancelTitle, DialogResult::Cancelled},
    {names::dialog::kCancleTitle, DialogResult::Cancelled},
    {names::dialog::kExitTitle, DialogResult::Cancelled},
    {names::dialog::kExit, DialogResult::Cancelled},
    {names::dialog::kCancel, DialogResult::Cancelled},
}};

// Keeps folders and the files their owner may execute.
class ExecutableFilter final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  // The row and parent are those of the source model, so the file is looked up there and not
  // through this proxy.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    // With some other source model nothing can be judged, so its rows are kept rather than hidden.
    if (model == nullptr) {
      return true;
    }
    const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
    // Folders must pass: a rejected folder would take everything below it out of the view.
    return info.isDir() || info.isExecutable();
  }
};

}  // namespace

QString ChooseExecutableFile(QWidget* parent, const QString& start) {
  QFileDialog dialog(parent, QStringLiteral("Choose Application"));
  HintModalWhileShown(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // the filter needs Qt's own dialog
  dialog.setOption(QFileDialog::ReadOnly);
  // The proxy works on Qt's own widgets, so it is set after the option that turns the native
  // dialog off. As a child of the dialog the filter is deleted with it.
  dialog.setProxyModel(new ExecutableFilter(&dialog));
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    dialog.setDirectory(info.absolutePath());
    // A start of /opt/game/run opens /opt/game with "run" selected.
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

ProfileDialog::ProfileDialog(QWidget* mainWindow, QString skinFolder)
    : SkinnedDialog(mainWindow, std::move(skinFolder), kClosingElements),
      editName_(new QLineEdit(this)),
      editPath_(new QLineEdit(this)),
      choose_(ChooseExecutableFile) {
  setObjectName(QStringLiteral("profileDialog"));
  editName_->setObjectName(QStringLiteral("profileNameEdit"));
  // The limit counts UTF-16 units, so a character outside the basic plane takes two. It also cuts
  // text set by the program.
  editName_->setMaxLength(static_cast<int>(kProfileNameMaxUnits));
  editName_->setFrame(false);
  editName_->hide();
  editName_->setAccessibleName(QStringLiteral("Profile name"));
  editName_->setAccessibleDescription(QStringLiteral("Up to 20 characters"));
  editPath_->setObjectName(QStringLiteral("profilePathEdit"));
  editPath_->setAccessibleName(QStringLiteral("Application"));
  editPath_->setAccessibleDescription(
      QStringLiteral("The program whose windows switch the mouse to this profile"));
  editPath_->setMaxLength(static_cast<int>(kProfileExePathMaxUnits));
  editPath_->setFrame(false);
  editPath_->hide();
}

// Needs a loaded skin. If the skin lacks the element, the edit stays hidden as RunProfileDialog
// left it.
void ProfileDialog::PlaceEdit(QLineEdit& edit, const QString& element) {
  SkinElement* button = Skin()->FindButton(element);
  if (button == nullptr) {
    return;
  }
  const SkinRect& r = button->Main.Rect;
  // The rectangle is relative to the dialog image, while the edit is placed in the dialog, so the
  // image's offset is added. With the image at (10, 20), an element from (30, 40) to (130, 60)
  // gives an edit at (40, 60), 100 wide and 20 high.
  edit.setGeometry(DialogImage()->x() + r.Left, DialogImage()->y() + r.Top, r.Right - r.Left,
                   r.Bottom - r.Top);
  edit.show();
  edit.raise();
  Skin()->SetVisible(element, false);
}

DialogResult ProfileDialog::RunProfileDialog(const QString& skinFile,
                                             const std::optional<QString>& name,
                                             const std::optional<QString>& path) {
  if (!LoadSkin(skinFile)) {
    return DialogResult::Cancelled;
  }
  // The dialog is reused, so an edit placed by an earlier run must not show through a skin without
  // its element.
  editName_->hide();
  editPath_->hide();
  PlaceEdit(*editName_, QLatin1String(names::profile_dialog::kProfileName));
  PlaceEdit(*editPath_, QLatin1String(names::profile_dialog::kGamePath));
  const SkinAccessWords words[] = {{names::profile_dialog::kBrowse, SkinRole::Button,
                                    "Choose application", "Opens a file chooser"}};
  Skin()->SetAccessWords(words);
  editName_->setText(name.value_or(QString()));
  editPath_->setText(path.value_or(QString()));
  chooserStart_ = path.value_or(QString());
  return RunLoadedSkin();
}

void ProfileDialog::showEvent(QShowEvent* event) {
  SkinnedDialog::showEvent(event);
  // An edit the skin did not place is still hidden here and must not take the focus.
  if (editName_->isVisible() && editName_->isEnabled()) {
    editName_->setFocus();
    editName_->selectAll();
  }
}

void ProfileDialog::OnOtherElement(SkinSurface&, SkinElement& element) {
  if (element.Name != QLatin1String(names::profile_dialog::kBrowse)) {
    return;
  }
  const QString chosen = choose_ ? choose_(this, chooserStart_) : QString();
  // An empty text means the user cancelled, which keeps the path already in the edit.
  if (!chosen.isEmpty()) {
    editPath_->setText(chosen);
    chooserStart_ = chosen;
  }
}

}  // namespace vermio
