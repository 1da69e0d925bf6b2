// Window skins other than the frame and the macro pop-up: the message
// dialogs, the profile edit window and the three key-function editors.
#include <array>

#include "skin/names/dialog_names.h"
#include "skin/names/dialog_words.h"
#include "skin/names/key_editor_names.h"
#include "skin/names/profile_dialog_names.h"
#include "skin_set_parts.h"
#include "theme.h"

namespace vermio::skingen {
namespace {

using namespace colour;

// Both buttons share this size, and AddWindowButtons derives all their positions from it. Every
// dialog keeps its content clear of the row this produces, so a taller button needs the layouts
// above it checked too.
constexpr int kDialogButtonWidth = 108;
constexpr int kDialogButtonHeight = 36;

// Close box in the title bar and OK (and cancel) at the bottom right.
void AddWindowButtons(SkinDescription& s, const QString& okLabel, const QString& cancelLabel) {
  // The rectangles are measured from the right and bottom edges, so s.size has to be set before
  // this runs; WindowSkin does that for all callers here.
  const int w = s.size.width(), h = s.size.height();
  s.Add(QLatin1String(names::dialog::kExit), QRect(w - 46, 8, 32, 28), Kind::CloseButton);
  // The row ends 20 pixels above the bottom edge. A 460 by 216 message window gives top = 216 - 36
  // - 20 = 160 and okLeft = 460 - 108 - 20 = 332.
  const int top = h - kDialogButtonHeight - 20;
  const int okLeft = w - kDialogButtonWidth - 20;
  // An empty label means a window with OK alone. Otherwise Cancel stands 8 pixels left of OK, at
  // 332 - 108 - 8 = 216 in the 460-wide window, and OK keeps its place either way.
  if (!cancelLabel.isEmpty()) {
    s.Add(QLatin1String(names::dialog::kCancel),
          QRect(okLeft - kDialogButtonWidth - 8, top, kDialogButtonWidth, kDialogButtonHeight),
          Kind::Button, cancelLabel);
  }
  s.Add(QLatin1String(names::dialog::kOk),
        QRect(okLeft, top, kDialogButtonWidth, kDialogButtonHeight), Kind::PrimaryButton, okLabel);
}

// Paints a faint disc, then a ring inside it, then the exclamation mark on top. The pen, brush and
// antialiasing changes sit between save and restore, so the text and whatever the caller paints
// next start from the caller's own state.
void DrawAlertMark(QPainter& p, const QPointF& centre) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  // Alpha 40 of 255 lets the window colour show through, so the disc reads as a glow around the
  // ring.
  p.setBrush(QColor(0x1C, 0xA8, 0xCC, 40));
  p.drawEllipse(centre, 22, 22);
  p.setPen(QPen(kAccent, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 16, 16);
  p.restore();
  // The text box is the square around the ring of radius 16. For a centre of (52, 94) it starts at
  // (36, 78) and is 32 pixels each way, which centres the mark in the ring.
  DrawText(p, QRectF(centre.x() - 16, centre.y() - 16, 32, 32).toAlignedRect(), QStringLiteral("!"),
           UiFont(20, QFont::Bold), kAccentBright, Qt::AlignCenter);
}

// Common start of every skin in this file. It sets the size first because callers copy s.size into
// their background painter and AddWindowButtons measures from it; the painter and the elements are
// left for the caller to fill in.
SkinDescription WindowSkin(const QString& file, const QString& stem, const QSize& size) {
  SkinDescription s;
  s.file = file;
  s.stem = stem;
  s.size = size;
  s.ownsWindow = true;
  return s;
}

// A field with its caption above it.
void DrawFieldCaption(QPainter& p, const QRect& field, const QString& caption) {
  // The caption takes 16 pixels and leaves 4 above the field, so a field needs 20 free pixels over
  // it. A field at y 84 has its caption at 64.
  DrawCaption(p, QRect(field.left(), field.top() - 20, field.width(), 16), caption);
}

}  // namespace

// The file name is the key to the dialog's words, so it must be one that WordsOf has an entry for.
// Upper-casing happens after the UTF-8 decoding and therefore works on characters, not on bytes.
QString DialogTitle(const char* file) {
  return QString::fromUtf8(names::dialog::WordsOf(file)->title).toUpper();
}

// Title, message and note are painted into the background, so each text needs a skin of its own;
// only the buttons become elements. CaptionMessageSkin is the variant for texts known only at run
// time.
SkinDescription MessageSkin(const QString& file, const QString& stem, const QString& title,
                            const QString& message, const QString& note, const QString& okLabel,
                            const QString& cancelLabel) {
  SkinDescription s = WindowSkin(file, stem, QSize(460, 216));
  // The painter runs after this function has returned, so it holds copies of the size and texts. A
  // reference to s or to the parameters would be left dangling.
  s.background = [size = s.size, title, message, note](QPainter& p) {
    DrawWindowChrome(p, size, title);
    DrawAlertMark(p, QPointF(52, 94));
    // At 460 wide the text runs from x 90, clear of the alert mark, to 438. The message ends at y
    // 110, the note fills 112 to 152 and the buttons start at 160, so a longer message has no room
    // to push the rest down.
    DrawText(p, QRect(90, 66, size.width() - 112, 44), message, UiFont(15, QFont::Bold), kText,
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    DrawNote(p, QRect(90, 112, size.width() - 112, 40), note, 12, kTextSecondary);
  };
  AddWindowButtons(s, okLabel, cancelLabel);
  return s;
}

// Same look as MessageSkin, but with nothing except the title and mark painted. It is larger, 500
// by 250, which leaves 64 and 54 pixels of height for the two captions.
SkinDescription CaptionMessageSkin(const QString& file, const QString& stem, const QString& title) {
  SkinDescription s = WindowSkin(file, stem, QSize(500, 250));
  s.background = [size = s.size, title](QPainter& p) {
    DrawWindowChrome(p, size, title);
    DrawAlertMark(p, QPointF(52, 100));
  };
  // The program fills both captions; the text is drawn in the inverse of the
  // background at their centre, so they lie on the plain window colour.
  s.Add(QLatin1String(names::dialog::kMessage), QRect(90, 58, s.size.width() - 112, 64),
        Kind::Transparent);
  // Starts 2 pixels under the message caption and ends at 178, which leaves 16 pixels to the
  // button row at 250 - 36 - 20 = 194.
  s.Add(QLatin1String(names::dialog::kMessageNote), QRect(90, 124, s.size.width() - 112, 54),
        Kind::Transparent);
  // The empty cancel label leaves OK as the only button beside the close box.
  AddWindowButtons(s, QStringLiteral("OK"), QString());
  return s;
}

SkinDescription ProfileEditSkin() {
  SkinDescription s = WindowSkin(QLatin1String(names::profile_dialog::kFile),
                                 QStringLiteral("profile"), QSize(540, 290));
  // Painter and elements share these rectangles, so a field that moves takes its caption along.
  // The note and the browse button have fixed numbers and must be moved by hand.
  const QRect name(24, 84, 492, 32), path(24, 152, 384, 32);
  s.background = [size = s.size, name, path](QPainter& p) {
    DrawWindowChrome(p, size, DialogTitle(names::profile_dialog::kFile));
    DrawFieldCaption(p, name, QStringLiteral("PROFILE NAME"));
    DrawFieldCaption(p, path, QStringLiteral("SWITCH TO THIS PROFILE WHILE THIS PROGRAM RUNS"));
    DrawNote(p, QRect(24, 190, 400, 18), QStringLiteral("Leave empty to switch by hand only."), 12,
             kTextMuted);
  };
  s.Add(QLatin1String(names::profile_dialog::kProfileName), name, Kind::Field);
  s.Add(QLatin1String(names::profile_dialog::kGamePath), path, Kind::Field);
  // Fills the rest of the path row: the field ends at 408, the button runs from 416 to 516, and
  // 516 is also where the name field above ends.
  s.Add(QLatin1String(names::profile_dialog::kBrowse), QRect(416, 152, 100, 32), Kind::Button,
        QStringLiteral("BROWSE"));
  AddWindowButtons(s, QStringLiteral("OK"), QStringLiteral("CANCEL"));
  return s;
}

SkinDescription ShortcutSkin() {
  SkinDescription s = WindowSkin(QLatin1String(names::key_editor::kShortcutFile),
                                 QStringLiteral("shortcut"), QSize(500, 296));
  const QRect key(24, 156, 452, 34);
  s.background = [size = s.size, key](QPainter& p) {
    DrawWindowChrome(p, size, DialogTitle(names::key_editor::kShortcutFile));
    DrawCaption(p, QRect(24, 64, 200, 16), QStringLiteral("MODIFIERS"));
    DrawFieldCaption(p, key, QStringLiteral("KEY"));
    DrawNote(p, QRect(24, 196, 452, 18), QStringLiteral("Click the key field, then press the key."),
             12, kTextMuted);
  };
  // Names and labels are parallel lists: entry i of one belongs to entry i of the other. The loop
  // counts the labels, so a new label needs its name here at the same position.
  const std::array<const char*, 5> toggles = {names::key_editor::kNone, names::key_editor::kCtrl,
                                              names::key_editor::kShift, names::key_editor::kAlt,
                                              names::key_editor::kWin};
  const QStringList labels = {"None", "Ctrl", "Shift", "Alt", "Win"};
  for (int i = 0; i < labels.size(); ++i) {
    // A step of 92 is an 84-pixel segment and an 8-pixel gap. The fifth starts at 24 + 4 * 92 =
    // 392 and ends at 476, level with the right edge of the key field.
    s.Add(QLatin1String(toggles[static_cast<std::size_t>(i)]), QRect(24 + i * 92, 88, 84, 34),
          Kind::Segment, labels[i]);
  }
  s.Add(QLatin1String(names::key_editor::kSingleKey), key, Kind::Field);
  AddWindowButtons(s, QStringLiteral("OK"), QStringLiteral("CANCEL"));
  return s;
}

namespace {

// The two fire editors differ only in what fires: a mouse button chosen
// from a menu, or a key captured in an edit.
SkinDescription FireSkin(const QString& file, const QString& stem, const QString& title,
                         bool mouseButton) {
  // The flag decides three things: the caption of the first field, the kind of its element, and
  // whether the hint about pressing a key is painted. Everything else is common to both editors.
  SkinDescription s = WindowSkin(file, stem, QSize(500, 316));
  // The two lower fields of 214 pixels and the 24 between them add up to 452, the width of the
  // field above.
  const QRect what(24, 86, 452, 34), speed(24, 178, 214, 32), times(262, 178, 214, 32);
  s.background = [size = s.size, title, what, speed, times, mouseButton](QPainter& p) {
    DrawWindowChrome(p, size, title);
    DrawFieldCaption(p, what, mouseButton ? QStringLiteral("MOUSE BUTTON") : QStringLiteral("KEY"));
    DrawFieldCaption(p, speed, QStringLiteral("SPEED"));
    DrawFieldCaption(p, times, QStringLiteral("TIMES"));
    // The ranges are only painted text, and nothing here limits the fields. If the accepted values
    // change, these two notes have to be changed as well.
    DrawNote(p, QRect(24, 214, 214, 18), QStringLiteral("2 to 255"), 12, kTextMuted);
    DrawNote(p, QRect(262, 214, 214, 18), QStringLiteral("0 to 255"), 12, kTextMuted);
    // The hint fits between the first field, which ends at 120, and the captions of the lower
    // fields, which start at 158.
    if (!mouseButton) {
      DrawNote(p, QRect(24, 124, 452, 18),
               QStringLiteral("Click the key field, then press the key."), 12, kTextMuted);
    }
  };
  // Both variants use the same element name, so only the kind tells a menu from a field.
  s.Add(QLatin1String(names::key_editor::kButton), what,
        mouseButton ? Kind::Dropdown : Kind::Field);
  s.Add(QLatin1String(names::key_editor::kSpeed), speed, Kind::Field);
  s.Add(QLatin1String(names::key_editor::kTimes), times, Kind::Field);
  AddWindowButtons(s, QStringLiteral("OK"), QStringLiteral("CANCEL"));
  return s;
}

}  // namespace

SkinDescription FireClickSkin() {
  return FireSkin(QLatin1String(names::key_editor::kFireClickFile), QStringLiteral("fire_click"),
                  DialogTitle(names::key_editor::kFireClickFile), true);
}

// Passing false selects the captured key, although the stem speaks of a button.
SkinDescription FireKeySkin() {
  return FireSkin(QLatin1String(names::key_editor::kFireKeyFile), QStringLiteral("fire_button"),
                  DialogTitle(names::key_editor::kFireKeyFile), false);
}

}  // namespace vermio::skingen
