// The macro manager window. It is created once at start and lives until exit;
// the button page opens it as a pop-up editor and the macro page embeds its
// controls. Its editor comes with the macro manager's own work; until then it
// is an empty, hidden, frameless window.
#pragma once

#include <QWidget>

namespace vermio {

class TFormSetup final : public QWidget {
  Q_OBJECT

 public:
  explicit TFormSetup(QWidget* mainWindow);
};

}  // namespace vermio
