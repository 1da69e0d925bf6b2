// The main window's frame: title bar with the page tabs, the profile strip,
// the page area and the footer with the profile and window buttons.
#include <array>

#include "skin/names/frame_names.h"
#include "skin_set_parts.h"
#include "theme.h"

namespace vermio::skingen {

namespace {

namespace elements = names::frame;

// The blades are drawn in their own coordinates, 28 wide and 26 high, and moved into place by
// translate. The restore at the end matters, as otherwise everything painted after the logo would
// be shifted too.
void DrawLogo(QPainter& p, const QPoint& at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(at);
  // A stylised "V": two blades meeting at the bottom.
  QPainterPath left, right;
  // The left blade reaches down to 26 and the right one only to 24. They overlap near (14, 15),
  // where the right blade, painted second, lies on top.
  left.moveTo(0, 0);
  left.lineTo(9, 0);
  left.lineTo(15, 17);
  left.lineTo(12, 26);
  left.closeSubpath();
  right.moveTo(28, 0);
  right.lineTo(19, 0);
  right.lineTo(13.5, 15.5);
  right.lineTo(16.5, 24);
  right.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour::kAccent);
  p.drawPath(left);
  p.setBrush(colour::kAccentBright);
  p.drawPath(right);
  p.restore();
}

}  // namespace

// The background paints what never changes, and each element added afterwards has a rectangle
// matched by hand to that artwork. Moving a strip or a caption means changing both places.
SkinDescription FrameSkin() {
  SkinDescription s;
  s.file = QLatin1String(elements::kFile);
  s.stem = QStringLiteral("config");
  s.size = QSize(960, 680);
  s.ownsWindow = true;
  s.background = [size = s.size](QPainter& p) {
    using namespace colour;
    // The window colour goes first because it covers the whole picture; title bar, footer and
    // rules are painted over it, and the outline comes last so that no fill hides it.
    p.fillRect(QRect(QPoint(0, 0), size), kWindow);
    p.fillRect(QRect(0, 0, size.width(), 58), kTitleBar);
    DrawRule(p, QRect(0, 58, size.width(), 1), kCardEdge);
    DrawLogo(p, QPoint(24, 16));
    DrawText(p, QRect(62, 12, 190, 22), QStringLiteral("VERMIO"), UiFont(19, QFont::Bold, 3.0),
             kText);
    DrawText(p, QRect(63, 33, 190, 14), QStringLiteral("R4 GAMING MOUSE"),
             UiFont(10, QFont::Bold, 1.6), kTextMuted);
    // Profile strip.
    DrawText(p, QRect(30, 70, 76, 48), QStringLiteral("PROFILE"), UiFont(11, QFont::Bold, 1.2),
             kTextMuted, Qt::AlignLeft | Qt::AlignVCenter);
    DrawCaption(p, QRect(814, 72, 116, 16), QStringLiteral("SOFTWARE"));
    // Page area: the pages cover it exactly; a faint outline shows it when
    // the frame is viewed alone.
    FillRounded(p, QRect(30, 128, 900, 470), 8, QColor(), kCardEdge);
    // Footer.
    p.fillRect(QRect(0, 612, size.width(), size.height() - 612), kTitleBar);
    DrawRule(p, QRect(0, 612, size.width(), 1), kCardEdge);
    // Stands midway between two groups of footer buttons: EDIT ends at 382 and RESET starts at
    // 418.
    DrawRule(p, QRect(400, 630, 1, 30), kCardEdge);
    // Outline that the rounded mask follows.
    DrawOutline(p, size, 14, kCardEdge);
  };

  // Has the same rectangle as the outline painted for the page area, so the two must change
  // together.
  s.Add(QLatin1String(elements::kPagePosition), QRect(30, 128, 900, 470), Kind::Hidden);

  // The labels follow the order of kPageTabs, as both are read with the same index.
  const QStringList tabLabels = {"BUTTONS", "SENSITIVITY", "MACROS", "LIGHTING", "HELP"};
  for (int i = 0; i < tabLabels.size(); ++i) {
    // The tabs touch each other, each 116 wide and as high as the title bar. The fifth starts at
    // 262 + 4 * 116 = 726 and ends at 842, short of the minimise button at 870.
    s.Add(QLatin1String(elements::kPageTabs[static_cast<std::size_t>(i)]),
          QRect(262 + i * 116, 0, 116, 58), Kind::NavTab, tabLabels[i]);
  }
  s.Add(QLatin1String(elements::kMinimise), QRect(870, 14, 36, 30), Kind::MinimiseButton);
  s.Add(QLatin1String(elements::kExit), QRect(910, 14, 36, 30), Kind::CloseButton);

  for (int i = 0; i < elements::kProfiles; ++i) {
    // One profile takes 138 pixels: a 44-pixel tab, an 84-pixel name joined to it and a gap of 10.
    // The names count from 1, the loop from 0.
    const int x = 112 + i * 138;
    s.Add(QString::fromStdString(elements::ProfileTab(i + 1)), QRect(x, 72, 44, 44),
          Kind::ProfileTab, QString::number(i + 1));
    s.Add(QString::fromStdString(elements::ProfileName(i + 1)), QRect(x + 44, 72, 84, 44),
          Kind::ProfileName);
  }
  s.Add(QLatin1String(elements::kSoftwareVersion), QRect(810, 90, 120, 22), Kind::Transparent);

  // Parallel to manageLabels below; entry i of both lists describes the same button.
  const std::array<const char*, 4> manage = {elements::kCreate, elements::kLoad, elements::kSave,
                                             elements::kEdit};
  const QStringList manageLabels = {"CREATE", "LOAD", "SAVE", "EDIT"};
  for (int i = 0; i < manageLabels.size(); ++i) {
    s.Add(QLatin1String(manage[static_cast<std::size_t>(i)]), QRect(30 + i * 90, 628, 82, 34),
          Kind::Button, manageLabels[i]);
  }
  // RESET stands apart from the three buttons on the right, which are 6 pixels from each other and
  // end at 930, the right edge of the page area.
  s.Add(QLatin1String(elements::kReset), QRect(418, 628, 96, 34), Kind::Button,
        QStringLiteral("RESET"));
  s.Add(QLatin1String(elements::kCancel), QRect(606, 628, 104, 34), Kind::Button,
        QStringLiteral("CANCEL"));
  s.Add(QLatin1String(elements::kApply), QRect(716, 628, 104, 34), Kind::Button,
        QStringLiteral("APPLY"));
  s.Add(QLatin1String(elements::kOk), QRect(826, 628, 104, 34), Kind::PrimaryButton,
        QStringLiteral("OK"));
  return s;
}

}  // namespace vermio::skingen
