/*
 * Lets the user give a mouse button a function by clicking it and choosing from a menu. A click
 * passes through the action table to OpenMenuForButton, which stores the button in menuTag_ and
 * drops the shared menu; the chosen entry later reaches OnFunctionChosen, which takes its target
 * from that tag. AssignFunction then changes the edited profile through ProfileEditor, either
 * straight from the catalogue or by way of an editor dialog. After a successful change the labels
 * are rebuilt from the profile, both here and in the marks on the macro page.
 */
#include "pages/button_page.h"

#include <QAction>
#include <QLoggingCategory>
#include <algorithm>
#include <array>

#include "model/button_label.h"
#include "model/captions.h"
#include "model/catalogue.h"
#include "model/function_row.h"
#include "model/profile_editor.h"
#include "model/slot_record.h"
#include "pages/click_table.h"
#include "skin/names/buttons_names.h"
#include "skin/names/dialog_names.h"
#include "skin/names/key_editor_names.h"
#include "skin/names/macro_manager_names.h"
#include "skin/skin_menu.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcButtonPage, "vermio.pages.buttons")

namespace vermio {

namespace {

// A menu entry that needs a dialog before it can fill a slot. entry is compared with the menu
// action's object name, so the two must match exactly, case included.
struct DialogEntry {
  std::string_view entry;
  EditorMode mode;
  const char* skin;
};

// Entries missing from this table are assigned directly by their catalogue row.
constexpr std::array<DialogEntry, 4> kDialogEntries = {{
    {"HotKey", EditorMode::HotKey, names::key_editor::kShortcutFile},
    {"MouseBtnRepeat", EditorMode::FireClick, names::key_editor::kFireClickFile},
    {"KeyboardRepeat", EditorMode::FireKey, names::key_editor::kFireKeyFile},
    {"MacroManagement", EditorMode::MacroManager, names::macro_manager::kPopupFile},
}};

std::uint8_t CaptionIndexOfSlot(ConstBytes slot) {
  return RowCaptionIndex(SlotRow(slot));
}

// Element of button b (0-based) on layer 0, and its twin in the table of all
// buttons; "Btn9".."Btn16" and their twins show the shift layer.
QString ButtonElement(int b) {
  return QString::fromStdString(names::buttons::Button(b + 1));
}
QString TwinElement(int b) {
  return QString::fromStdString(names::buttons::Twin(b + 1));
}
// With eight buttons and two layers this gives 16 elements: indices 0 to 7 are the normal layer, 8
// to 15 the shift layer. The assertions stop the build if the skin's names and the model disagree,
// since the loops below build element names from these counts.
constexpr int kLinkedElements = kButtonCount * kLayerCount;
static_assert(kLinkedElements == names::buttons::kButtonElements);
static_assert(kButtonCount == names::macro_manager::kButtonMarks);

}  // namespace

ButtonPage::ButtonPage(PageContext context, QMenu& menu, OpenEditorFunction openEditor)
    : context_(std::move(context)), menu_(menu), openEditor_(std::move(openEditor)) {}

QString ButtonPage::SkinFile() const {
  return QString::fromLatin1(names::buttons::kFile);
}

void ButtonPage::SetUpElements(SkinSurface& skin) {
  for (int i = 0; i < kLinkedElements; ++i) {
    // Linked in both directions, so that either element of the pair leads to the other.
    skin.LinkButton(ButtonElement(i), TwinElement(i));
    skin.LinkButton(TwinElement(i), ButtonElement(i));
  }
  SetUpAccess(skin);
  const SkinTextLook normal{12, kCaptionWhite, kCaptionBold};
  const SkinTextLook lit{12, kCaptionAccent, kCaptionBold};
  for (int b = 0; b < kButtonCount; ++b) {
    for (const QString& name : {ButtonElement(b), TwinElement(b)}) {
      const SkinElement* element = skin.FindButton(name);
      if (element == nullptr) {
        continue;
      }
      // A copy of the rectangle, so the element itself keeps its size. The caption area starts 30
      // further right and ends 4 earlier: an element from 100 to 220 gets its text between 130 and
      // 216.
      SkinRect text = element->Main.Rect;
      text.Left += 30;
      text.Right -= 4;
      skin.SetTextStyles(name, QString(), -1, normal, lit, lit, false, false, text);
    }
  }
}

// Each button is one control in two places: the label reached with the
// keyboard and named for assistive technology is "BtnN", its twin is the
// same control and is not shown again. The shift layer's labels are texts.
void ButtonPage::SetUpAccess(SkinSurface& skin) {
  skin.SetSpokenName(QStringLiteral("Buttons"));
  for (int b = 0; b < kButtonCount; ++b) {
    const QString number = QString::number(b + 1);
    skin.SetAccess(ButtonElement(b),
                   {SkinRole::Button,
                    QStringLiteral("Button ") + number,
                    {},
                    QStringLiteral("Opens the menu of functions for mouse button ") + number,
                    true});
    // The shift layer's element of the same button lies kButtonCount further on: for b = 0 it is
    // "Btn9", spoken as "Button 1 with Shift".
    skin.SetAccess(ButtonElement(b + kButtonCount),
                   {SkinRole::StaticText,
                    QStringLiteral("Button ") + number + QStringLiteral(" with Shift"),
                    {},
                    {},
                    false});
  }
  for (int i = 0; i < kLinkedElements; ++i) {
    skin.SetAccess(TwinElement(i), {SkinRole::Hidden, {}, {}, {}, false});
  }
}

void ButtonPage::OnElementClicked(SkinSurface& skin, SkinElement& button) {
  // Built at the first click and shared by all later ones. The actions are plain function pointers
  // and cannot capture, so the page is handed in through Dispatch.
  static const ClickTable<ButtonPage> kActions = [] {
    ClickTable<ButtonPage> table;
    const auto open = [](ButtonPage& page, const ElementClick& click) {
      page.OpenMenuForButton(click.skin, click.element, click.index);
    };
    // Both families start at 1, so "Btn3" and "BtnExt3" both give index 2. The shift layer's
    // elements are not listed, and a click on them finds no action here.
    return table
        .OnEach(NumberedNames(QLatin1String(names::buttons::kButtonPrefix), 1, kButtonCount), open)
        .OnEach(NumberedNames(QLatin1String(names::buttons::kTwinPrefix), 1, kButtonCount), open);
  }();
  kActions.Dispatch(*this, skin, button);
}

void ButtonPage::OpenMenuForButton(SkinSurface& skin, SkinElement& element, int b) {
  // Checked before the menu opens, so a button that must keep its function shows the warning
  // instead, and menuTag_ stays as it was.
  if (!ProfileEditor(context_.Edited()).MayReassign(b, 0)) {
    if (context_.showSkinDialog) {
      context_.showSkinDialog(QString::fromLatin1(names::dialog::kClickWarnFile));
    }
    return;
  }
  // Has to be set before the menu opens, because OnFunctionChosen learns the target button from it
  // alone.
  menuTag_ = b;
  for (QAction* shift : menu_.findChildren<QAction*>(QStringLiteral("Shift"))) {
    shift->setVisible(kShiftLayerEnabled);
  }
  PopupAtButton(menu_, skin, element);
  if (context_.repaintSkins) {
    context_.repaintSkins();
  }
}

void ButtonPage::OnFunctionChosen(const QAction& entry) {
  bool ok = false;
  const int row = entry.data().toInt(&ok);
  // An entry without a numeric row, or with one outside 0 to kCatalogueSize - 1, assigns nothing.
  if (!entry.data().isValid() || !ok || row < 0 || row >= kCatalogueSize) {
    return;
  }
  const int layer = 0;
  // Must stay alive during the call below: the string_view points into its buffer.
  const QByteArray name = entry.objectName().toLatin1();
  if (AssignFunction(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                     menuTag_, row, layer)) {
    LabelButtons(layer, menuTag_);
    if (layer == 0) {
      // The choice may have given the button "Shift" or taken it away, which changes its mark on
      // the macro page.
      MarkShiftButtons();
    }
  }
}

// Leaves the profile untouched when an index is out of range, the dialog is not confirmed or the
// editor refuses. For a dialog entry the row must still be in range, though the slot's content
// then comes from the dialog.
bool ButtonPage::AssignFunction(std::string_view entry, int b, int row, int layer) {
  if (b < 0 || b >= kButtonCount || layer < 0 || layer >= kLayerCount || row < 0 ||
      row >= kCatalogueSize) {
    return false;
  }
  ProfileEditor editor(context_.Edited());
  const auto dialog = std::find_if(kDialogEntries.begin(), kDialogEntries.end(),
                                   [&](const DialogEntry& d) { return d.entry == entry; });
  EditOutcome outcome;
  if (dialog == kDialogEntries.end()) {
    outcome = editor.AssignCatalogueRow(b, layer, row);
  } else {
    // The dialog works on a copy, started as the model starts every editor.
    SlotRecord working = editor.EditorStart(b, layer, dialog->mode);
    // Without an editor function the dialog counts as cancelled. Whatever is written to the
    // working copy reaches the profile only through AssignSlot, after a confirmation.
    const DialogResult result =
        openEditor_ ? openEditor_(QString::fromLatin1(dialog->skin), dialog->mode, working)
                    : DialogResult::Cancelled;
    if (result != DialogResult::Confirmed) {
      qCDebug(lcButtonPage) << "editor" << dialog->skin << "closed without confirmation";
      return false;
    }
    outcome = editor.AssignSlot(b, layer, working);
  }
  if (!outcome.Ok()) {
    qCWarning(lcButtonPage) << "button" << b + 1
                            << "kept its function:" << QString::fromStdString(*outcome.refusal);
    return false;
  }
  return true;
}

void ButtonPage::LabelButtons(int layer, int b) {
  SkinSurface* page = context_.Page(kPageButtons);
  if (page == nullptr || layer < 0 || layer >= kLayerCount) {
    return;
  }
  // A negative b spans all buttons, 0 to 7; b = 3 gives just 3 to 3. For b past the last button,
  // first exceeds last and no caption is touched.
  const int first = b < 0 ? 0 : b;
  const int last = b < 0 ? kButtonCount - 1 : std::min(b, kButtonCount - 1);
  for (int j = first; j <= last; ++j) {
    const QString text =
        QString::fromStdString(ButtonLabel(ProfileSlot(context_.Edited(), j, layer)));
    // Each label has its twin: "Btn9".."Btn16" for the shift layer are
    // mirrored by "BtnExt9".."BtnExt16" as "Btn1" is by "BtnExt1".
    const int element = layer == 0 ? j : j + kButtonCount;
    page->SetCaption(ButtonElement(element), text);
    page->SetCaption(TwinElement(element), text);
  }
  page->Present(false);
}

void ButtonPage::MarkShiftButtons() {
  SkinSurface* macroPage = context_.Page(kPageMacro);
  if (context_.Page(kPageButtons) == nullptr || macroPage == nullptr) {
    return;
  }
  for (int j = 0; j < kButtonCount; ++j) {
    const QString name = QString::fromStdString(names::macro_manager::ButtonMark(j + 1));
    // "Shift" is looked up on the normal layer. A button that carries it has its mark captioned
    // and disabled on the macro page.
    if (CaptionIndexOfSlot(ProfileSlot(context_.Edited(), j, 0)) == kCaptionShift) {
      macroPage->SetCaption(name, QString::fromStdString(CaptionText(kCaptionShift)));
      macroPage->SetEnabled(name, false);
    } else {
      // A mark left from the profile shown before goes.
      macroPage->SetCaption(name, QString());
      macroPage->SetEnabled(name, true);
      // The mark is free again, so the button's shift layer label is brought up to date as well.
      LabelButtons(1, j);
    }
  }
  macroPage->Present(false);
}

}  // namespace vermio
