// The skinned message dialog: warnings and confirmations drawn entirely from a
// dialog skin, whose images carry the text and whose elements are the
// buttons. One SkinMessageDialog serves every such dialog, one at a time; each showing
// loads its skin afresh and frees it when the dialog closes.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

namespace vermio {

class SkinImageControl;
class SkinSurface;

// Results of ShowSkinDialog.
constexpr int kHintOk = 1;
constexpr int kHintCancel = 2;

// The dialog's frame centred over the main window's frame (halves rounded
// toward zero), sized to the dialog image.
QRect HintPlacement(const QRect& mainWindow, const QSize& image);

class SkinMessageDialog : public QDialog {
  Q_OBJECT

 public:
  // skinFolder ends with its separator: skin file names are appended to it.
  // Without a main window the dialog is centred on the primary screen.
  SkinMessageDialog(QWidget* mainWindow, QString skinFolder);
  ~SkinMessageDialog() override;

  // Shows the dialog skin modally, centred over the main window and cut to the
  // skin's mask, and returns kHintOk when "BUTTON_OK" closed it, kHintCancel
  // when "BUTTON_CANCEL" or "BUTTON_EXIT" did or the dialog was closed in any
  // other way. Returns kHintCancel at once, showing nothing, when the skin
  // cannot be loaded, has no Normal image, its mask leaves nothing visible, or
  // another dialog is still open.
  int ShowSkinDialog(const QString& fileName);

  SkinImageControl* DialogImage() const { return dialogImage_; }
  // The skin of the dialog being shown, null between showings.
  SkinSurface* Skin() const { return skin_.get(); }

  // Closing by the window system or Escape counts as cancel.
  void reject() override;

 private:
  void CloseByElement(const QString& name);
  QRect MainFrame() const;

  QPointer<QWidget> mainWindow_;
  QString skinFolder_;
  SkinImageControl* dialogImage_ = nullptr;  // child widget
  std::unique_ptr<SkinSurface> skin_;
};

}  // namespace vermio
