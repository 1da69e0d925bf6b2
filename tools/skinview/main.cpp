// vermio-skinview loads a skin with the program's own skin engine, puts every
// element into the chosen look, draws them and writes the surface to a PNG.
// kHelp below lists its options.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <memory>

#include "skin/names/frame_names.h"
#include "skin/skin_files.h"
#include "skin/skin_surface.h"

namespace {

using vermio::SkinSurface;

struct Options {
  QString skin, out, look = QStringLiteral("normal"), home, frame;
  QStringList checked;
  bool names = false;
  double scale = 1;
};

constexpr const char* kHelp =
    "Usage: vermio-skinview SKIN.ini OUT.png [OPTIONS]\n"
    "\n"
    "Renders a skin through the program's skin engine and writes it to a PNG.\n"
    "\n"
    "Options:\n"
    "  --look LOOK         draw every element in LOOK: normal (the default), over, down\n"
    "                      or disable\n"
    "  --home DIR          read SKIN.ini and FRAME.ini from DIR/skins/; otherwise they are\n"
    "                      paths and a skin's folder is its file's folder\n"
    "  --frame FRAME.ini   draw the skin inside that frame skin, at its \"Page position\"\n"
    "  --check NAME        show element NAME checked, in the skin and in the frame;\n"
    "                      may be given several times\n"
    "  --names             caption every element with its name, to review placement\n"
    "  --scale RATIO       draw for a display of that device pixel ratio (2 for 200 %):\n"
    "                      with the skin's pictures for it where it has them, the PNG\n"
    "                      in that many pixels to a skin pixel\n"
    "  --help              print this help\n"
    "  --version           print the version\n";

int Usage() {
  std::fprintf(stderr,
               "usage: vermio-skinview SKIN.ini OUT.png [--look normal|over|down|disable] "
               "[--home DIR] [--frame FRAME.ini] [--check NAME]... [--names] [--scale RATIO]\n");
  return 2;
}

bool Parse(const QStringList& args, Options& o) {
  QStringList positional;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--names")) {
      o.names = true;
    } else if (a == QLatin1String("--look") && hasValue) {
      o.look = args[++i];
    } else if (a == QLatin1String("--home") && hasValue) {
      o.home = args[++i];
    } else if (a == QLatin1String("--frame") && hasValue) {
      o.frame = args[++i];
    } else if (a == QLatin1String("--check") && hasValue) {
      o.checked << args[++i];
    } else if (a == QLatin1String("--scale") && hasValue) {
      bool ok = false;
      o.scale = args[++i].toDouble(&ok);
      if (!ok || o.scale < 1 || o.scale > 4) return false;
    } else if (a.startsWith(QLatin1String("--"))) {
      return false;
    } else {
      positional << a;
    }
  }
  static const QStringList looks = {"normal", "over", "down", "disable"};
  if (positional.size() != 2 || !looks.contains(o.look)) return false;
  o.skin = positional[0];
  o.out = positional[1];
  return true;
}

// Folder (with its trailing separator, as the engine joins by concatenation)
// and file name of a skin argument.
std::pair<QString, QString> Locate(const Options& o, const QString& skin) {
  // With home /opt/v and skin a.ini this gives /opt/v/skins/ and a.ini.
  if (!o.home.isEmpty()) return {QDir(o.home).filePath(QStringLiteral("skins")) + '/', skin};
  // A relative path resolves against the working directory: sets/a.ini, run from /w, gives
  // /w/sets/ and a.ini.
  const QFileInfo info(skin);
  return {info.absolutePath() + '/', info.fileName()};
}

// Every element in the look: hover for "over", hover and press for "down",
// disabled for "disable"; then checks, names and one full repaint.
void PrepareElements(SkinSurface& skin, const Options& o, bool applyLook) {
  for (const auto& b : skin.Buttons()) {
    // The frame is prepared with applyLook false, so it keeps its normal look around a page shown
    // in another one. Names and checks still reach it.
    if (applyLook && o.look != QLatin1String("normal")) {
      const bool down = o.look == QLatin1String("down");
      for (vermio::SkinElementPart* part : {&b->Main, &b->SpinUp, &b->SpinDown}) {
        // "over" gives hover alone, "down" gives both flags, and "disable" leaves both false and
        // turns the element off below.
        part->Hover = o.look != QLatin1String("disable");
        part->Pressed = down;
      }
      if (o.look == QLatin1String("disable")) b->Enabled = false;
    }
    if (o.names) b->Caption = b->Name;
  }
  // The names checked apply to the skin and to its frame: each takes those
  // it has.
  for (const QString& name : skin.PresentButtons(o.checked)) skin.SetChecked(name, true);
  // Must follow all the changes above, since main reads the buffer straight after this call.
  skin.PaintAll();
}

std::unique_ptr<SkinSurface> Load(const Options& o, const QString& file, QWidget& host) {
  const auto [folder, name] = Locate(o, file);
  if (!QFileInfo::exists(folder + name)) {
    std::fprintf(stderr, "vermio-skinview: no skin file %s\n", qPrintable(folder + name));
    return nullptr;
  }
  auto skin = std::make_unique<SkinSurface>(folder, name, 0, 0, &host, nullptr, nullptr, o.scale);
  if (skin->NormalImage().isNull()) {
    std::fprintf(stderr, "vermio-skinview: %s has no Normal image\n", qPrintable(name));
    return nullptr;
  }
  return skin;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vermio-skinview %s\n", VERMIO_VERSION);
      return 0;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Options o;
  if (!Parse(app.arguments(), o)) return Usage();

  QWidget host;
  QImage picture;
  try {
    const std::unique_ptr<SkinSurface> skin = Load(o, o.skin, host);
    if (!skin) return 1;
    PrepareElements(*skin, o, true);
    picture = skin->Buffer().convertToFormat(QImage::Format_RGB32);
    if (!o.frame.isEmpty()) {
      const std::unique_ptr<SkinSurface> frame = Load(o, o.frame, host);
      if (!frame) return 1;
      const QString pagePosition = QLatin1String(vermio::names::frame::kPagePosition);
      const vermio::SkinElement* origin = frame->FindOptionalButton(pagePosition);
      if (!origin) {
        std::fprintf(stderr, "vermio-skinview: the frame has no \"%s\"\n",
                     vermio::names::frame::kPagePosition);
        return 1;
      }
      frame->SetVisible(pagePosition, false);
      PrepareElements(*frame, o, false);
      // Drawn in skin pixels; a picture drawn for a larger scale than the
      // frame's is made smaller to fit.
      QImage window = frame->Buffer().convertToFormat(QImage::Format_RGB32);
      QPainter p(&window);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QPoint(origin->Main.Rect.Left, origin->Main.Rect.Top), picture);
      p.end();
      picture = window;
    }
  } catch (const vermio::SkinImageError& e) {
    std::fprintf(stderr, "vermio-skinview: %s: %s\n", qPrintable(e.File()),
                 qPrintable(e.DecoderMessage()));
    return 1;
  }
  if (!picture.save(o.out, "PNG")) {
    std::fprintf(stderr, "vermio-skinview: cannot write %s\n", qPrintable(o.out));
    return 1;
  }
  return 0;
}
