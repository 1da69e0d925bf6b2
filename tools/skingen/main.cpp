// vermio-skingen HOME: writes the default skin set into HOME/skins and the
// tray icons into HOME, the folder of the program.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "skin_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vermio-skingen HOME\n");
    return 2;
  }
  // Fonts and painting need a GUI application, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString home = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(home)) {
    std::fprintf(stderr, "vermio-skingen: cannot create %s\n", argv[1]);
    return 1;
  }
  const QString error = vermio::skingen::WriteSkinSet(QDir(home));
  if (!error.isEmpty()) {
    std::fprintf(stderr, "vermio-skingen: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
