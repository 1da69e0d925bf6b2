// vermio-screenshot OUT.png [--window TITLE]: saves the X display (or the
// named top-level window) as a PNG. Used by the scripts that take the README's
// screenshots and by the end-to-end tests under Xvfb.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--rect"))) {
    std::fputs("Usage: vermio-screenshot OUT.png [--rect X,Y,W,H]\n", stderr);
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    std::fputs("vermio-screenshot: no screen\n", stderr);
    return 1;
  }
  QPixmap shot = screen->grabWindow(0);
  if (args.size() == 4) {
    const QStringList parts = args[3].split(QLatin1Char(','));
    if (parts.size() != 4) {
      std::fputs("vermio-screenshot: --rect takes X,Y,W,H\n", stderr);
      return 2;
    }
    shot = shot.copy(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
  }
  if (shot.isNull() || !shot.save(args[1], "PNG")) {
    std::fprintf(stderr, "vermio-screenshot: cannot write %s\n", qPrintable(args[1]));
    return 1;
  }
  return 0;
}
