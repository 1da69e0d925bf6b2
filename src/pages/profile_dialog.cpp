#include "pages/profile_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLoggingCategory>
#include <QSortFilterProxyModel>
#include <array>

#include "model/profile_record.h"
#include "skin/skin_files.h"
#include "skin/skin_image_control.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcProfileDialog, "vermio.pages.profile")

namespace vermio {

namespace {

constexpr SkinColour kMaskKey = 0xFFFFFF;

const std::array<const char*, 3> kOkElements = {"OK", "Ok", "BUTTON_OK"};
const std::array<const char*, 5> kCancelElements = {"Cancel", "Cancle", "Exit", "BUTTON_EXIT",
                                                    "BUTTON_CANCEL"};

// Keeps folders and the files their owner may execute.
class ExecutableFilter final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (model == nullptr) {
      return true;
    }
    const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }
};

}  // namespace

QString ChooseExecutableFile(QWidget* parent, const QString& start) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // the filter needs Qt's own dialog
  dialog.setOption(QFileDialog::ReadOnly);
  dialog.setProxyModel(new ExecutableFilter(&dialog));
  if (!start.isEmpty()) {
    const QFileInfo info(start);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

ProfileDialog::ProfileDialog(QWidget* mainWindow, QString skinFolder)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      mainWindow_(mainWindow),
      skinFolder_(std::move(skinFolder)),
      dialogImage_(new SkinImageControl(this)),
      editName_(new QLineEdit(this)),
      editPath_(new QLineEdit(this)),
      choose_(ChooseExecutableFile) {
  setObjectName(QStringLiteral("profileDialog"));
  dialogImage_->setObjectName(QStringLiteral("dialogImage"));
  dialogImage_->move(0, 0);
  editName_->setObjectName(QStringLiteral("profileNameEdit"));
  editName_->setMaxLength(static_cast<int>(kProfileNameMaxUnits));
  editName_->setFrame(false);
  editName_->hide();
  editPath_->setObjectName(QStringLiteral("profilePathEdit"));
  editPath_->setMaxLength(static_cast<int>(kProfileExePathMaxUnits));
  editPath_->setFrame(false);
  editPath_->hide();
}

// The skin goes before the image control it draws on.
ProfileDialog::~ProfileDialog() = default;

void ProfileDialog::PlaceEdit(QLineEdit& edit, const QString& element) {
  SkinElement* button = skin_->FindButton(element);
  if (button == nullptr) {
    return;
  }
  const SkinRect& r = button->Main.Rect;
  edit.setGeometry(dialogImage_->x() + r.Left, dialogImage_->y() + r.Top, r.Right - r.Left,
                   r.Bottom - r.Top);
  edit.show();
  edit.raise();
  skin_->SetVisible(element, false);
}

int ProfileDialog::RunProfileDialog(const QString& skinFile, const std::optional<QString>& name,
                                    const std::optional<QString>& path) {
  skin_.reset();
  try {
    skin_ = std::make_unique<SkinSurface>(skinFolder_, skinFile, 0, 0, this, dialogImage_,
                                          [this](SkinSurface&, SkinElement& b) { Click(b.Name); });
  } catch (const SkinImageError& error) {
    qCDebug(lcProfileDialog) << "profile dialog skin" << skinFile << "not loaded:" << error.File()
                             << error.DecoderMessage();
    return kProfileDialogCancel;
  }
  if (skin_->NormalImage().isNull()) {
    qCDebug(lcProfileDialog) << "profile dialog skin" << skinFile << "has no image";
    skin_.reset();
    return kProfileDialogCancel;
  }
  const QRect main = mainWindow_ != nullptr ? mainWindow_->frameGeometry() : QRect();
  setGeometry(HintPlacement(main, dialogImage_->size()));
  skin_->ApplyWindowShape(0, 0, 0, 0, kMaskKey);

  editName_->hide();
  editPath_->hide();
  PlaceEdit(*editName_, QStringLiteral("Profile name"));
  PlaceEdit(*editPath_, QStringLiteral("Gaming path to executeable"));
  editName_->setText(name.value_or(QString()));
  editPath_->setText(path.value_or(QString()));
  chooserStart_ = path.value_or(QString());

  const int result = exec();
  skin_.reset();
  return result;
}

void ProfileDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (editName_->isVisible() && editName_->isEnabled()) {
    editName_->setFocus();
    editName_->selectAll();
  }
}

void ProfileDialog::reject() {
  done(kProfileDialogCancel);
}

void ProfileDialog::Click(const QString& element) {
  if (element == QLatin1String("browser1")) {
    const QString chosen = choose_ ? choose_(this, chooserStart_) : QString();
    if (!chosen.isEmpty()) {
      editPath_->setText(chosen);
      chooserStart_ = chosen;
    }
    return;
  }
  for (const char* ok : kOkElements) {
    if (element == QLatin1String(ok)) {
      done(kProfileDialogOk);
      return;
    }
  }
  for (const char* cancel : kCancelElements) {
    if (element == QLatin1String(cancel)) {
      done(kProfileDialogCancel);
      return;
    }
  }
}

}  // namespace vermio
