// A modal window drawn entirely from a dialog skin: the skin's images in the
// dialog's own image control, the window centred over the main window and cut
// to the skin's mask. The dialog runs until one of its closing elements is
// clicked or the window is closed; each dialog names its own closing elements.
// Every showing loads its skin afresh and frees it when the dialog closes.
//
// From the keyboard: Tab and Shift+Tab go through the dialog's elements and
// controls (skin_focus.h), Return presses the element with the focus or, when
// none takes it, the dialog's default element (its first confirming closing
// element), and Escape closes the dialog as cancelled. The default element
// has the focus when the dialog opens. Assistive technology reads the
// dialog's title and, for a dialog whose words are drawn into its images,
// those words (skin/names/dialog_words.h).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <span>

#include "skin/dialog_result.h"

namespace vermio {

class SkinImageControl;
class SkinSurface;
struct SkinElement;

// An element that ends a dialog, and the result it asks for.
struct ClosingElement {
  const char* name;
  DialogResult result;
};

// The dialog's frame centred over the main window's frame (halves rounded
// toward zero), sized to the dialog image.
QRect DialogPlacement(const QRect& mainWindow, const QSize& image);

class SkinnedDialog : public QDialog {
  Q_OBJECT

 public:
  ~SkinnedDialog() override;

  SkinImageControl* DialogImage() const { return dialogImage_; }
  // The skin of the dialog being shown, null between showings.
  SkinSurface* Skin() const { return skin_.get(); }

 protected:
  // skinFolder ends with its separator: skin file names are appended to it.
  // Without a main window the dialog is centred on the primary screen. The
  // closing elements must outlive the dialog.
  SkinnedDialog(QWidget* mainWindow, QString skinFolder, std::span<const ClosingElement> closing);

  // Loads the skin, sizes and places the window and cuts it to the mask.
  // Fails, showing nothing and keeping no skin, when the skin cannot be loaded,
  // has no Normal image, its mask leaves nothing visible, or the dialog is
  // already open.
  [[nodiscard]] bool LoadSkin(const QString& fileName);
  // Runs the loaded skin modally and frees it once the dialog has closed.
  DialogResult RunLoadedSkin();
  // Ends the running dialog with that result.
  void Finish(DialogResult result);

  // The element Return presses when no element takes it: the first
  // confirming closing element the skin has, shown and enabled; or null.
  SkinElement* DefaultElement() const;

  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // A closing element was clicked; by default the dialog ends with its result.
  virtual void OnClosingElement(DialogResult result);
  // Any element that does not close the dialog.
  virtual void OnOtherElement(SkinSurface& skin, SkinElement& element);

 private:
  void OnElementClicked(SkinSurface& skin, SkinElement& element);
  QRect MainFrame() const;

  QPointer<QWidget> mainWindow_;
  QString skinFolder_;
  std::span<const ClosingElement> closing_;
  SkinImageControl* dialogImage_ = nullptr;  // child widget
  std::unique_ptr<SkinSurface> skin_;
};

}  // namespace vermio
