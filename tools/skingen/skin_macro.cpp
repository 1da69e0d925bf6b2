// The macro manager: the "Macro" page of the main window and the pop-up
// window that binds a macro to a button. Both share one layout; the page adds
// the strip of shift buttons and Save/Revert, the pop-up adds a title bar and
// OK/Cancel.
#include "element_painter.h"
#include "skin_set_parts.h"
#include "theme.h"

namespace vermio::skingen {
namespace {

using namespace colour;

// The three cards of the editor, relative to its origin; kPageSize in all.
void DrawEditorCards(QPainter& p, const QPoint& o, bool popup) {
  DrawCard(p, QRect(o + QPoint(0, 0), QSize(260, 470)), QStringLiteral("MACROS"));
  DrawNote(p, QRect(o + QPoint(18, 442), QSize(224, 18)), QStringLiteral("Up to 100 macros."), 12,
           kTextMuted);
  if (!popup) {
    DrawCaption(p, QRect(o + QPoint(18, 362), QSize(224, 16)), QStringLiteral("SHIFT BUTTONS"));
    for (int i = 0; i < 8; ++i) {
      DrawText(p, QRect(o + QPoint(18 + (i % 4) * 56, 382 + (i / 4) * 28), QSize(12, 22)),
               QString::number(i + 1), UiFont(11, QFont::Bold), kTextSecondary);
    }
  }

  DrawCard(p, QRect(o + QPoint(272, 0), QSize(330, 470)), QStringLiteral("KEY SEQUENCE"));
  DrawNote(p, QRect(o + QPoint(290, 436), QSize(294, 18)),
           QStringLiteral("Right-click an event to insert delays or clicks."), 12, kTextMuted);

  DrawCard(p, QRect(o + QPoint(614, 0), QSize(286, 470)), QStringLiteral("PLAYBACK"));
  DrawCaption(p, QRect(o + QPoint(632, 42), QSize(120, 16)), QStringLiteral("MACRO"));
  DrawCaption(p, QRect(o + QPoint(632, 102), QSize(120, 16)), QStringLiteral("DELAYS"));
  DrawText(p, QRect(o + QPoint(760, 188), QSize(122, 28)), QStringLiteral("ms fixed delay"),
           UiFont(12), kTextSecondary);
  DrawCaption(p, QRect(o + QPoint(632, 230), QSize(160, 16)), QStringLiteral("REPEAT MODE"));
  DrawText(p, QRect(o + QPoint(632, 366), QSize(110, 28)), QStringLiteral("Repeat count"),
           UiFont(12), kTextSecondary);
  DrawText(p, QRect(o + QPoint(832, 366), QSize(50, 28)), QStringLiteral("times"), UiFont(12),
           kTextSecondary);
}

void AddEditorElements(SkinDescription& s, const QPoint& o, bool popup) {
  auto at = [&o](int x, int y, int w, int h) { return QRect(o + QPoint(x, y), QSize(w, h)); };
  // The page keeps room under the list for the shift buttons.
  const int listHeight = popup ? 300 : 216;
  const int buttonsTop = 46 + listHeight + 10;
  s.Add(QStringLiteral("BUTTON_List_MacroName"), at(18, 46, 224, listHeight), Kind::Field);
  s.Add(QStringLiteral("BUTTON_New"), at(18, buttonsTop, 108, 34), Kind::Button,
        QStringLiteral("NEW"));
  s.Add(QStringLiteral("BUTTON_Delete"), at(134, buttonsTop, 108, 34), Kind::Button,
        QStringLiteral("DELETE"));
  s.Add(QStringLiteral("ImPort"), at(18, buttonsTop + 42, 108, 34), Kind::Button,
        QStringLiteral("IMPORT"));
  s.Add(QStringLiteral("Export"), at(134, buttonsTop + 42, 108, 34), Kind::Button,
        QStringLiteral("EXPORT"));

  // The name of the macro being edited, beside the card's heading.
  s.Add(QStringLiteral("Macro"), at(430, 10, 154, 24), Kind::Transparent);
  s.Add(QStringLiteral("BUTTON_List_key_sequence"), at(290, 46, 294, 334), Kind::Field);
  s.Add(QStringLiteral("BUTTON_Start_Record"), at(290, 390, 294, 36), Kind::RecordButton,
        QStringLiteral("RECORD"));

  // The name edit of a new macro takes the place of the macro chooser.
  s.Add(QStringLiteral("Edit_Macro_Name"), at(632, 60, 250, 30), Kind::Field);
  s.Add(QStringLiteral("Macro_Select"), at(632, 60, 250, 30), Kind::Dropdown);
  s.Add(QStringLiteral("BUTTON_Delay_ON_OFF"), at(632, 120, 250, 24), Kind::Check,
        QStringLiteral("Keep recorded delays"));
  s.Add(QStringLiteral("BUTTON_Delay_ON"), at(632, 150, 80, 30), Kind::Segment,
        QStringLiteral("RECORDED"));
  s.Add(QStringLiteral("BUTTON_Delay_OFF"), at(717, 150, 80, 30), Kind::Segment,
        QStringLiteral("NONE"));
  s.Add(QStringLiteral("BUTTON_Delay_ON_FIXED"), at(802, 150, 80, 30), Kind::Segment,
        QStringLiteral("FIXED"));
  s.Add(QStringLiteral("Edit_Fixed_Delay"), at(632, 188, 120, 28), Kind::Field);

  const QStringList loops = {"BUTTON_LoopTimes", "BUTTON_LoopTimes_Until_Press",
                             "BUTTON_LoopTimes_Until_Release"};
  const QStringList loopLabels = {"Play a set number of times", "Until pressed again",
                                  "While held down"};
  // The lamp beside each tile is the one mark of its repeat mode; the
  // always-on lamp "BUTTON_LoopTimes_ON_OFF" is left out, as it would be lit
  // beside the chosen mode's.
  for (int i = 0; i < 3; ++i) {
    s.Add(loops[i], at(632, 252 + i * 36, 218, 30), Kind::PlainTile, loopLabels[i]);
    s.Add(QStringLiteral("repeat%1").arg(i + 1), at(860, 257 + i * 36, 22, 20), Kind::Indicator);
  }
  s.Add(QStringLiteral("Edit_Times"), at(744, 366, 80, 28), Kind::Field);

  if (!popup) {
    s.Add(QStringLiteral("BUTTON_CANCEL"), at(632, 412, 120, 36), Kind::Button,
          QStringLiteral("REVERT"));
    s.Add(QStringLiteral("BUTTON_OK"), at(762, 412, 120, 36), Kind::PrimaryButton,
          QStringLiteral("SAVE"));
    // Buttons that carry "Shift" show it here.
    for (int i = 0; i < 8; ++i) {
      s.Add(QStringLiteral("Btn%1").arg(i + 1), at(30 + (i % 4) * 56, 382 + (i / 4) * 28, 38, 22),
            Kind::ShiftLabel);
    }
  }
}

}  // namespace

SkinDescription MacroPageSkin() {
  SkinDescription s;
  s.file = QStringLiteral("skin_R4_macro_manager.ini");
  s.stem = QStringLiteral("macro_manager");
  s.size = kPageSize;
  s.jpeg = true;
  s.background = [](QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), kPageSize), kWindow);
    DrawEditorCards(p, QPoint(0, 0), false);
  };
  AddEditorElements(s, QPoint(0, 0), false);
  return s;
}

SkinDescription MacroPopupSkin() {
  SkinDescription s;
  s.file = QStringLiteral("skin_macro_manager_pop.ini");
  s.stem = QStringLiteral("macro_manager_pop");
  s.size = QSize(940, 600);
  s.ownsWindow = true;
  const QPoint origin(20, 60);
  s.background = [size = s.size, origin](QPainter& p) {
    DrawWindowChrome(p, size, QStringLiteral("MACRO KEY"));
    DrawEditorCards(p, origin, true);
  };
  s.Add(QStringLiteral("BUTTON_EXIT"), QRect(894, 8, 32, 28), Kind::CloseButton);
  AddEditorElements(s, origin, true);
  s.Add(QStringLiteral("BUTTON_CANCEL"), QRect(698, 546, 108, 36), Kind::Button,
        QStringLiteral("CANCEL"));
  s.Add(QStringLiteral("BUTTON_OK"), QRect(812, 546, 108, 36), Kind::PrimaryButton,
        QStringLiteral("OK"));
  return s;
}

}  // namespace vermio::skingen
