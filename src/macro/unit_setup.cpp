/*
 * Creates a frameless top-level window that has the given widget as parent.
 */
#include "macro/unit_setup.h"

namespace vermio {

TFormSetup::TFormSetup(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FormSetup"));
}

}  // namespace vermio
