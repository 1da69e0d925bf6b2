#include "skin/skin_message_dialog.h"

#include <array>
#include <utility>

namespace vermio {
namespace {

// The dialog's size before a skin gives it one.
constexpr QSize kDesignSize(215, 188);

// Other elements do nothing.
constexpr std::array<ClosingElement, 3> kClosingElements = {{
    {"BUTTON_CANCEL", DialogResult::Cancelled},
    {"BUTTON_EXIT", DialogResult::Cancelled},
    {"BUTTON_OK", DialogResult::Confirmed},
}};

}  // namespace

SkinMessageDialog::SkinMessageDialog(QWidget* mainWindow, QString skinFolder)
    : SkinnedDialog(mainWindow, std::move(skinFolder), kClosingElements) {
  setObjectName(QStringLiteral("messageDialog"));
  resize(kDesignSize);
}

DialogResult SkinMessageDialog::ShowSkinDialog(const QString& fileName) {
  return LoadSkin(fileName) ? RunLoadedSkin() : DialogResult::Cancelled;
}

}  // namespace vermio
