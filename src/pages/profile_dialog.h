// The profile dialog: a small skinned window in which the user types the name
// of the edited profile and the path of the application it belongs to.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vermio {

class SkinImageControl;
class SkinSurface;

// Results of RunProfileDialog.
constexpr int kProfileDialogOk = 1;
constexpr int kProfileDialogCancel = 2;

class ProfileDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks for an application; start is the path shown so far. Returns the
  // chosen file, or an empty text when the user cancelled.
  using ChooseExecutable = std::function<QString(QWidget* parent, const QString& start)>;

  ProfileDialog(QWidget* mainWindow, QString skinFolder);
  ~ProfileDialog() override;

  // Shows the dialog skin modally with the edits filled from name and path
  // (empty when none). Returns kProfileDialogOk when OK closed it; the edits
  // then hold the texts.
  int RunProfileDialog(const QString& skinFile, const std::optional<QString>& name,
                       const std::optional<QString>& path);

  QLineEdit& NameEdit() { return *editName_; }
  QLineEdit& PathEdit() { return *editPath_; }
  SkinSurface* Skin() const { return skin_.get(); }
  void SetChooseExecutable(ChooseExecutable choose) { choose_ = std::move(choose); }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Click(const QString& element);
  void PlaceEdit(QLineEdit& edit, const QString& element);

  QWidget* mainWindow_;
  QString skinFolder_;
  SkinImageControl* dialogImage_ = nullptr;
  QLineEdit* editName_ = nullptr;
  QLineEdit* editPath_ = nullptr;
  std::unique_ptr<SkinSurface> skin_;
  ChooseExecutable choose_;
  QString chooserStart_;
};

// A file chooser that offers only files the user may run (and folders to
// move through), starting at the folder of start.
QString ChooseExecutableFile(QWidget* parent, const QString& start);

}  // namespace vermio
