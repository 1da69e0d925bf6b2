// The frame's profile management on the edited profile: "Create" and "Edit"
// run the profile dialog on its name and linked application, "Load" imports
// a profile file into it and "Save" exports it.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "pages/page_context.h"

class QWidget;

namespace vermio {

class ProfileDialog;

// Asks for a profile file to import (save = false) or to export to; an empty
// text when the user cancelled.
using ChooseProfileFile = std::function<QString(QWidget* parent, bool save, const QString& folder)>;

class ProfileManagement {
 public:
  // The dialog is made as a child of host; refreshPages shows a loaded or
  // renamed profile on every page and its name on its tab.
  ProfileManagement(PageContext context, QWidget& host, const QString& skinFolder,
                    std::filesystem::path configFolder, std::function<void()> refreshPages);

  // A nameless profile without a linked application, or the dialog's texts.
  void Create();
  // The profile's name and application, or the dialog's texts.
  void Edit();
  void Load();
  void Save();

  ProfileDialog& Dialog() { return *dialog_; }
  void SetChooseProfileFile(ChooseProfileFile choose) { chooseFile_ = std::move(choose); }

 private:
  void RunDialog(bool showCurrentTexts);
  void ExchangeFile(bool save);

  PageContext context_;
  QWidget& host_;
  std::filesystem::path configFolder_;
  std::function<void()> refreshPages_;
  ProfileDialog* dialog_ = nullptr;
  ChooseProfileFile chooseFile_;
};

}  // namespace vermio
