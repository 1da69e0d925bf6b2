#include "pages/button_page.h"

#include <QAction>
#include <QLoggingCategory>
#include <algorithm>
#include <array>

#include "model/button_label.h"
#include "model/captions.h"
#include "model/catalogue.h"
#include "model/function_row.h"
#include "model/slot_record.h"
#include "skin/skin_menu.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcButtonPage, "vermio.pages.buttons")

namespace vermio {

namespace {

struct DialogEntry {
  std::string_view entry;
  int mode;
  const char* skin;
};

constexpr std::array<DialogEntry, 4> kDialogEntries = {{
    {"HotKey", kEditorHotKey, "skin_shortcut.ini"},
    {"MouseBtnRepeat", kEditorFireClick, "skin_fire_click.ini"},
    {"KeyboardRepeat", kEditorFireKey, "skin_fire_button.ini"},
    {"MacroManagement", kEditorMacroManager, "skin_macro_manager_pop.ini"},
}};

// The button index of a clickable element name, or -1.
int ButtonOfElement(const QString& name) {
  for (const char* prefix : {"Btn", "BtnExt"}) {
    const QString p = QString::fromLatin1(prefix);
    if (!name.startsWith(p)) {
      continue;
    }
    bool ok = false;
    const int number = name.mid(p.size()).toInt(&ok);
    if (ok && number >= 1 && number <= kButtonCount && name == p + QString::number(number)) {
      return number - 1;
    }
  }
  return -1;
}

std::uint8_t CaptionIndexOfSlot(ConstBytes slot) {
  return SlotRow(slot)[kRowCaptionIndexOffset];
}

}  // namespace

ButtonPage::ButtonPage(PageContext context, QMenu& menu, OpenEditorFunction openEditor)
    : context_(std::move(context)), menu_(menu), openEditor_(std::move(openEditor)) {}

void ButtonPage::Click(SkinSurface& skin, SkinElement& button) {
  const int b = ButtonOfElement(button.Name);
  if (b < 0) {
    return;
  }
  // The profile must keep a Left Click somewhere other than the slot being
  // reassigned, or the mouse could no longer click.
  const ProfileRecord& profile = context_.Edited();
  bool otherLeftClick = false;
  for (int j = 0; j < kButtonCount && !otherLeftClick; ++j) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (j == b && layer == 0) {
        continue;
      }
      if (CaptionIndexOfSlot(ProfileSlot(profile, j, layer)) == kCaptionLeftClick) {
        otherLeftClick = true;
        break;
      }
    }
  }
  if (!otherLeftClick) {
    if (context_.showSkinDialog) {
      context_.showSkinDialog(QStringLiteral("skin_click_warn.ini"));
    }
    return;
  }
  menuTag_ = b;
  for (QAction* shift : menu_.findChildren<QAction*>(QStringLiteral("Shift"))) {
    shift->setVisible(kShiftLayerEnabled);
  }
  PopupAtButton(menu_, skin, button);
  if (context_.repaintSkins) {
    context_.repaintSkins();
  }
}

void ButtonPage::MenuEntry(const QAction& entry) {
  bool ok = false;
  const int row = entry.data().toInt(&ok);
  if (!entry.data().isValid() || !ok || row < 0 || row >= kCatalogueSize) {
    return;
  }
  const int layer = 0;
  const QByteArray name = entry.objectName().toLatin1();
  if (AssignFunction(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                     menuTag_, row, layer)) {
    LabelButtons(layer, menuTag_);
    if (layer == 0) {
      MarkShiftButtons();
    }
  }
}

bool ButtonPage::AssignFunction(std::string_view entry, int b, int row, int layer) {
  if (b < 0 || b >= kButtonCount || layer < 0 || layer >= kLayerCount || row < 0 ||
      row >= kCatalogueSize) {
    return false;
  }
  Bytes slot = ProfileSlot(context_.Edited(), b, layer);
  const FunctionRow& chosen = CatalogueRow(row);
  const auto dialog = std::find_if(kDialogEntries.begin(), kDialogEntries.end(),
                                   [&](const DialogEntry& d) { return d.entry == entry; });
  if (dialog == kDialogEntries.end()) {
    std::copy(chosen.begin(), chosen.end(), SlotRow(slot).begin());
    return true;
  }
  // The dialog works on a copy: the macro and hot-key editors start from the
  // whole slot (name, play settings, modifier choices), the repeat editors
  // from a clean head. A slot of another kind starts from the template.
  std::array<std::uint8_t, kSlotRecordSize> working{};
  if (dialog->mode == kEditorHotKey || dialog->mode == kEditorMacroManager) {
    std::copy(slot.begin(), slot.end(), working.begin());
  } else {
    const ConstBytes current = SlotRow(slot);
    std::copy(current.begin(), current.end(), working.begin() + kSlotRowOffset);
  }
  if (working[kSlotRowOffset + kRowCaptionIndexOffset] != chosen[kRowCaptionIndexOffset]) {
    std::copy(chosen.begin(), chosen.end(), working.begin() + kSlotRowOffset);
  }
  const int result =
      openEditor_ ? openEditor_(QString::fromLatin1(dialog->skin), dialog->mode, working) : 2;
  if (result != 1) {
    qCDebug(lcButtonPage) << "editor" << dialog->skin << "closed without confirmation";
    return false;
  }
  std::copy(working.begin(), working.end(), slot.begin());
  return true;
}

void ButtonPage::LabelButtons(int layer, int b) {
  SkinSurface* page = context_.Page(kButtonPageIndex);
  if (page == nullptr || layer < 0 || layer >= kLayerCount) {
    return;
  }
  const int first = b < 0 ? 0 : b;
  const int last = b < 0 ? kButtonCount - 1 : std::min(b, kButtonCount - 1);
  for (int j = first; j <= last; ++j) {
    const QString text =
        QString::fromStdString(ButtonLabel(ProfileSlot(context_.Edited(), j, layer)));
    if (layer == 0) {
      page->SetCaption(QStringLiteral("Btn%1").arg(j + 1), text);
      page->SetCaption(QStringLiteral("BtnExt%1").arg(j + 1), text);
    } else {
      page->SetCaption(QStringLiteral("Btn%1").arg(j + 9), text);
    }
  }
  page->Present(false);
}

void ButtonPage::MarkShiftButtons() {
  SkinSurface* macroPage = context_.Page(kMacroPageIndex);
  if (context_.Page(kButtonPageIndex) == nullptr || macroPage == nullptr) {
    return;
  }
  for (int j = 0; j < kButtonCount; ++j) {
    const QString name = QStringLiteral("Btn%1").arg(j + 1);
    if (CaptionIndexOfSlot(ProfileSlot(context_.Edited(), j, 0)) == kCaptionShift) {
      macroPage->SetCaption(name, QString::fromStdString(CaptionText(kCaptionShift)));
      macroPage->SetEnabled(name, false);
    } else {
      macroPage->SetEnabled(name, true);
      LabelButtons(1, j);
    }
  }
  macroPage->Present(false);
}

}  // namespace vermio
