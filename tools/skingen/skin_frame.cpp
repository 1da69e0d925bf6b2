// The main window's frame: title bar with the page tabs, the profile strip,
// the page area and the footer with the profile and window buttons.
#include "skin_set_parts.h"
#include "theme.h"

namespace vermio::skingen {

namespace {

void DrawLogo(QPainter& p, const QPoint& at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(at);
  // A stylised "V": two blades meeting at the bottom.
  QPainterPath left, right;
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

SkinDescription FrameSkin() {
  SkinDescription s;
  s.file = QStringLiteral("skin_config.ini");
  s.stem = QStringLiteral("config");
  s.size = QSize(960, 680);
  s.ownsWindow = true;
  s.background = [size = s.size](QPainter& p) {
    using namespace colour;
    p.fillRect(QRect(QPoint(0, 0), size), kWindow);
    p.fillRect(QRect(0, 0, size.width(), 58), kTitleBar);
    p.fillRect(QRect(0, 58, size.width(), 1), kCardEdge);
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
    p.fillRect(QRect(0, 612, size.width(), 1), kCardEdge);
    p.fillRect(QRect(400, 630, 1, 30), kCardEdge);
    // Outline that the rounded mask follows.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kCardEdge, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 14, 14);
    p.restore();
  };

  s.Add(QStringLiteral("Page position"), QRect(30, 128, 900, 470), Kind::Hidden);

  const QStringList tabs = {"Buttons", "Sensitivity", "Macro", "Mode Settings", "Help"};
  const QStringList tabLabels = {"BUTTONS", "SENSITIVITY", "MACROS", "LIGHTING", "HELP"};
  for (int i = 0; i < tabs.size(); ++i) {
    s.Add(tabs[i], QRect(262 + i * 116, 0, 116, 58), Kind::NavTab, tabLabels[i]);
  }
  s.Add(QStringLiteral("BUTTON_MIN"), QRect(870, 14, 36, 30), Kind::MinimiseButton);
  s.Add(QStringLiteral("BUTTON_EXIT"), QRect(910, 14, 36, 30), Kind::CloseButton);

  for (int i = 0; i < 5; ++i) {
    const int x = 112 + i * 138;
    s.Add(QStringLiteral("Profile%1").arg(i + 1), QRect(x, 72, 44, 44), Kind::ProfileTab,
          QString::number(i + 1));
    s.Add(QStringLiteral("Profile %1 name").arg(i + 1), QRect(x + 44, 72, 84, 44),
          Kind::ProfileName);
  }
  s.Add(QStringLiteral("Software Version"), QRect(810, 90, 120, 22), Kind::Transparent);

  const QStringList manage = {"Create", "Load", "Save", "Edit"};
  const QStringList manageLabels = {"CREATE", "LOAD", "SAVE", "EDIT"};
  for (int i = 0; i < manage.size(); ++i) {
    s.Add(manage[i], QRect(30 + i * 90, 628, 82, 34), Kind::Button, manageLabels[i]);
  }
  s.Add(QStringLiteral("Reset"), QRect(418, 628, 96, 34), Kind::Button, QStringLiteral("RESET"));
  s.Add(QStringLiteral("BUTTON_CANCEL"), QRect(606, 628, 104, 34), Kind::Button,
        QStringLiteral("CANCEL"));
  s.Add(QStringLiteral("BUTTON_APPLY"), QRect(716, 628, 104, 34), Kind::Button,
        QStringLiteral("APPLY"));
  s.Add(QStringLiteral("BUTTON_OK"), QRect(826, 628, 104, 34), Kind::PrimaryButton,
        QStringLiteral("OK"));
  return s;
}

}  // namespace vermio::skingen
