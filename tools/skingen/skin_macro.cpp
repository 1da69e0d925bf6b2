// The macro manager: the "Macro" page of the main window and the pop-up
// window that binds a macro to a button. Both share one layout; the page adds
// the strip of shift buttons and Save/Revert, the pop-up adds a title bar and
// OK/Cancel.
#include "element_painter.h"
#include "skin/names/macro_manager_names.h"
#include "skin_set_parts.h"
#include "theme.h"

namespace vermio::skingen {
namespace {

using namespace colour;
namespace elements = names::macro_manager;

QString Name(const char* name) {
  return QLatin1String(name);
}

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
  s.Add(Name(elements::kListMacroName), at(18, 46, 224, listHeight), Kind::Field);
  s.Add(Name(elements::kNew), at(18, buttonsTop, 108, 34), Kind::Button, QStringLiteral("NEW"));
  s.Add(Name(elements::kDelete), at(134, buttonsTop, 108, 34), Kind::Button,
        QStringLiteral("DELETE"));
  s.Add(Name(elements::kImport), at(18, buttonsTop + 42, 108, 34), Kind::Button,
        QStringLiteral("IMPORT"));
  s.Add(Name(elements::kExport), at(134, buttonsTop + 42, 108, 34), Kind::Button,
        QStringLiteral("EXPORT"));

  // The name of the macro being edited, beside the card's heading.
  s.Add(Name(elements::kMacro), at(430, 10, 154, 24), Kind::Transparent);
  s.Add(Name(elements::kListKeySequence), at(290, 46, 294, 334), Kind::Field);
  s.Add(Name(elements::kStartRecord), at(290, 390, 294, 36), Kind::RecordButton,
        QStringLiteral("RECORD"));

  // The name edit of a new macro takes the place of the macro chooser.
  s.Add(Name(elements::kEditMacroName), at(632, 60, 250, 30), Kind::Field);
  s.Add(Name(elements::kMacroSelect), at(632, 60, 250, 30), Kind::Dropdown);
  s.Add(Name(elements::kDelaySwitch), at(632, 120, 250, 24), Kind::Check,
        QStringLiteral("Keep recorded delays"));
  s.Add(Name(elements::kDelayOn), at(632, 150, 80, 30), Kind::Segment, QStringLiteral("RECORDED"));
  s.Add(Name(elements::kDelayOff), at(717, 150, 80, 30), Kind::Segment, QStringLiteral("NONE"));
  s.Add(Name(elements::kDelayFixed), at(802, 150, 80, 30), Kind::Segment, QStringLiteral("FIXED"));
  s.Add(Name(elements::kEditFixedDelay), at(632, 188, 120, 28), Kind::Field);

  const QStringList loopLabels = {"Play a set number of times", "Until pressed again",
                                  "While held down"};
  // The lamp beside each tile is the one mark of its repeat mode; the
  // always-on lamp (elements::kLoopTimesLamp) is left out, as it would be lit
  // beside the chosen mode's.
  for (std::size_t i = 0; i < elements::kLoopModes.size(); ++i) {
    const int y = static_cast<int>(i) * 36;
    s.Add(Name(elements::kLoopModes[i]), at(632, 252 + y, 218, 30), Kind::PlainTile,
          loopLabels[static_cast<int>(i)]);
    s.Add(Name(elements::kRepeatLamps[i]), at(860, 257 + y, 22, 20), Kind::Indicator);
  }
  s.Add(Name(elements::kEditTimes), at(744, 366, 80, 28), Kind::Field);

  if (!popup) {
    s.Add(Name(elements::kCancel), at(632, 412, 120, 36), Kind::Button, QStringLiteral("REVERT"));
    s.Add(Name(elements::kOk), at(762, 412, 120, 36), Kind::PrimaryButton, QStringLiteral("SAVE"));
    // Buttons that carry "Shift" show it here.
    for (int i = 0; i < elements::kButtonMarks; ++i) {
      s.Add(QString::fromStdString(elements::ButtonMark(i + 1)),
            at(30 + (i % 4) * 56, 382 + (i / 4) * 28, 38, 22), Kind::ShiftLabel);
    }
  }
}

}  // namespace

SkinDescription MacroPageSkin() {
  SkinDescription s;
  s.file = Name(elements::kPageFile);
  s.stem = QStringLiteral("macro_manager");
  s.size = kPageSize;
  s.jpeg = true;
  s.background = [](QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), kPageSize), kWindow);
    DrawEditorCards(p, QPoint(0, 0), false);
  };
  AddEditorElements(s, QPoint(0, 0), false);
  // Column by column; the shift buttons stand under the macros' buttons.
  s.KeyboardOrderAsAdded();
  QStringList marks;
  for (int i = 0; i < elements::kButtonMarks; ++i) {
    marks << QString::fromStdString(elements::ButtonMark(i + 1));
  }
  s.MoveInKeyboardOrder(marks, Name(elements::kMacro));
  return s;
}

SkinDescription MacroPopupSkin() {
  SkinDescription s;
  s.file = Name(elements::kPopupFile);
  s.stem = QStringLiteral("macro_manager_pop");
  s.size = QSize(940, 600);
  s.ownsWindow = true;
  const QPoint origin(20, 60);
  s.background = [size = s.size, origin](QPainter& p) {
    DrawWindowChrome(p, size, DialogTitle(names::macro_manager::kPopupFile));
    DrawEditorCards(p, origin, true);
  };
  s.Add(Name(elements::kExit), QRect(894, 8, 32, 28), Kind::CloseButton);
  AddEditorElements(s, origin, true);
  s.Add(Name(elements::kCancel), QRect(698, 546, 108, 36), Kind::Button, QStringLiteral("CANCEL"));
  s.Add(Name(elements::kOk), QRect(812, 546, 108, 36), Kind::PrimaryButton, QStringLiteral("OK"));
  // Column by column.
  s.KeyboardOrderAsAdded();
  return s;
}

}  // namespace vermio::skingen
