// The profile dialog: a small skinned window in which the user types the name
// of the edited profile and the path of the application it belongs to.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

#include "skin/skinned_dialog.h"

namespace vermio {

class ProfileDialog : public SkinnedDialog {
  Q_OBJECT

 public:
  // Asks for an application; start is the path shown so far. Returns the
  // chosen file, or an empty text when the user cancelled.
  using ChooseExecutable = std::function<QString(QWidget* parent, const QString& start)>;

  ProfileDialog(QWidget* mainWindow, QString skinFolder);

  // Shows the dialog skin modally with the edits filled from name and path
  // (empty when none). Returns Confirmed when OK closed it; the edits then
  // hold the texts. Cancelled at once when the skin is unusable.
  DialogResult RunProfileDialog(const QString& skinFile, const std::optional<QString>& name,
                                const std::optional<QString>& path);

  QLineEdit& NameEdit() { return *editName_; }
  QLineEdit& PathEdit() { return *editPath_; }
  void SetChooseExecutable(ChooseExecutable choose) { choose_ = std::move(choose); }

 protected:
  void showEvent(QShowEvent* event) override;
  // "browser1" asks for the application.
  void OnOtherElement(SkinSurface& skin, SkinElement& element) override;

 private:
  void PlaceEdit(QLineEdit& edit, const QString& element);

  QLineEdit* editName_ = nullptr;
  QLineEdit* editPath_ = nullptr;
  ChooseExecutable choose_;
  QString chooserStart_;
};

// A file chooser that offers only files the user may run (and folders to
// move through), starting at the folder of start.
QString ChooseExecutableFile(QWidget* parent, const QString& start);

}  // namespace vermio
