// vermio-skingen HOME: writes the default skin set into HOME/skins and the
// tray icons into HOME, the folder of the program.
// vermio-skingen --app-icons DIR: writes the application icon's PNG sizes
// into DIR/hicolor.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "app_icon.h"
#include "skin_writer.h"

int main(int argc, char** argv) {
  const bool appIcons = argc == 3 && std::strcmp(argv[1], "--app-icons") == 0;
  if (argc != 2 && !appIcons) {
    std::fprintf(stderr, "usage: vermio-skingen HOME\n       vermio-skingen --app-icons DIR\n");
    return 2;
  }
  // Fonts and painting need a GUI application, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString home = QString::fromLocal8Bit(argv[appIcons ? 2 : 1]);
  if (!QDir().mkpath(home)) {
    std::fprintf(stderr, "vermio-skingen: cannot create %s\n", qPrintable(home));
    return 1;
  }
  const QString error = appIcons ? vermio::skingen::WriteAppIcons(QDir(home))
                                 : vermio::skingen::WriteSkinSet(QDir(home));
  if (!error.isEmpty()) {
    std::fprintf(stderr, "vermio-skingen: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
