// Cost of the skin engine: loading a surface, drawing it, one pointer pass and
// building a window region from a mask.
//
// The generated surface is sized like a page (700 x 450) with 40 elements laid
// out in a grid, in bitmap and in JPEG looks. When the default skins have been
// built into bin/skins beside the build's programs, the six main-window skins
// (or in VERMIO_SKIN_DIR) are loaded from there too, and the pointer pass also runs on the busiest
// of them. A pointer pass is one move event: it evaluates every element, repaints the ones whose
// hover changed and presents the surface. The default skins are loaded for the device pixel ratio
// of the screen (QT_SCALE_FACTOR=2: the pictures drawn for 2x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <memory>
#include <string>

#include "skin/skin_files.h"
#include "skin/skin_surface.h"

namespace vermio {
namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 450;
constexpr int kColumns = 8;
constexpr int kRows = 5;
constexpr int kCellWidth = kWidth / kColumns;
constexpr int kCellHeight = kHeight / kRows;

const char* const kMainWindowSkins[] = {"skin_config.ini",           "skin_R4_main_control.ini",
                                        "skin_sensitivity.ini",      "skin_R4_macro_manager.ini",
                                        "skin_R4_color_control.ini", "skin_R4_help_control.ini"};

QImage Look(QRgb colour) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(colour);
  for (int y = 0; y < kHeight; y += 7) {
    for (int x = 0; x < kWidth; ++x) {
      image.setPixel(x, y, colour ^ static_cast<QRgb>(x * 0x10101));
    }
  }
  return image;
}

// A page-sized skin with 40 elements in a temporary folder, removed at exit.
class GeneratedSkin {
 public:
  GeneratedSkin() {
    path_ = QDir::tempPath() + "/vermio-skin-bench-" +
            QString::number(QCoreApplication::applicationPid()) + "/";
    QDir().mkpath(path_);
    const QRgb colours[] = {0xFF203040, 0xFF306050, 0xFF803030, 0xFF707070};
    const char* looks[] = {"normal", "over", "down", "disable"};
    for (int i = 0; i < 4; ++i) {
      const QImage image = Look(colours[i]);
      image.save(path_ + looks[i] + ".bmp", "BMP");
      image.save(path_ + looks[i] + ".jpg", "JPG");
    }
    QImage mask(kWidth, kHeight, QImage::Format_RGB32);
    mask.fill(0xFF000000);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30 - y; ++x) {
        mask.setPixel(x, y, 0xFFFFFFFF);
        mask.setPixel(kWidth - 1 - x, y, 0xFFFFFFFF);
      }
    }
    mask.save(path_ + "mask.bmp", "BMP");
    QImage arrow(12, 10, QImage::Format_RGB32);
    arrow.fill(0xFFFF00FF);
    arrow.save(path_ + "scroll_arrow_up.bmp", "BMP");
    Write("bmp.ini", "bmp");
    Write("jpg.ini", "jpg");
  }
  ~GeneratedSkin() { QDir(path_).removeRecursively(); }

  const QString& Path() const { return path_; }

 private:
  void Write(const QString& name, const std::string& ext) const {
    std::string text = "[SCREEN]\r\nMask=mask.bmp\r\n";
    const char* const looks[][2] = {
        {"Normal", "normal"}, {"Over", "over"}, {"Down", "down"}, {"Disable", "disable"}};
    for (const auto& [key, file] : looks) {
      text += std::string(key) + "=" + file + "." + ext + "\r\n";
    }
    text += "[BUTTONPOS]\r\n";
    for (int i = 0; i < kColumns * kRows; ++i) {
      const int x = (i % kColumns) * kCellWidth + 4;
      const int y = (i / kColumns) * kCellHeight + 4;
      text += "e" + std::to_string(i) + "=Element " + std::to_string(i) + "," + std::to_string(x) +
              "," + std::to_string(y) + "," + std::to_string(kCellWidth - 8) + "," +
              std::to_string(kCellHeight - 8) + "\r\n";
    }
    QFile file(path_ + name);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
  }

  QString path_;
};

GeneratedSkin& Generated() {
  static GeneratedSkin skin;
  return skin;
}

// VERMIO_SKIN_DIR (with its trailing separator) or bin/skins of this build.
QString DefaultSkinFolder() {
  const QString folder = qEnvironmentVariable("VERMIO_SKIN_DIR");
  return folder.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin/skins/" : folder;
}

// The device pixel ratio the default skins are loaded for.
double ScreenRatio() {
  return qGuiApp->devicePixelRatio();
}

bool DefaultSkinsPresent() {
  return QFile::exists(DefaultSkinFolder() + kMainWindowSkins[0]);
}

void BM_LoadGeneratedSkin(benchmark::State& state) {
  const QString file = state.range(0) == 0 ? "bmp.ini" : "jpg.ini";
  for (auto _ : state) {
    SkinSurface skin(Generated().Path(), file, 0, 0, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(skin.Buttons().size());
  }
  state.SetLabel(state.range(0) == 0 ? "bmp looks" : "jpeg looks");
}
BENCHMARK(BM_LoadGeneratedSkin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadMainWindowSkins(benchmark::State& state) {
  if (!DefaultSkinsPresent()) {
    state.SkipWithError("no default skins in bin/skins");
    return;
  }
  for (auto _ : state) {
    for (const char* name : kMainWindowSkins) {
      SkinSurface skin(DefaultSkinFolder(), name, 0, 0, nullptr, nullptr, nullptr, ScreenRatio());
      benchmark::DoNotOptimize(skin.Buttons().size());
    }
  }
}
BENCHMARK(BM_LoadMainWindowSkins)->Unit(benchmark::kMillisecond);

// One main-window skin at a time: the window builds each when it first shows
// it, so the slowest of them is what a first page visit waits for.
void BM_LoadEachMainWindowSkin(benchmark::State& state) {
  if (!DefaultSkinsPresent()) {
    state.SkipWithError("no default skins in bin/skins");
    return;
  }
  const char* name = kMainWindowSkins[state.range(0)];
  double scale = 1;
  for (auto _ : state) {
    SkinSurface skin(DefaultSkinFolder(), name, 0, 0, nullptr, nullptr, nullptr, ScreenRatio());
    benchmark::DoNotOptimize(skin.Buttons().size());
    scale = skin.PictureScale();
  }
  state.SetLabel(std::string(name) + " at scale " + QString::number(scale).toStdString());
}
BENCHMARK(BM_LoadEachMainWindowSkin)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_PaintAll(benchmark::State& state) {
  SkinImageControl image;
  SkinSurface skin(Generated().Path(), "bmp.ini", 0, 0, nullptr, &image, nullptr);
  for (const auto& button : skin.Buttons()) {
    skin.SetCaption(button->Name, button->Name);
  }
  for (auto _ : state) {
    skin.PaintAll();
  }
}
BENCHMARK(BM_PaintAll)->Unit(benchmark::kMicrosecond);

// Moves across the centres of all elements; each iteration is one move, so
// one pass of the pointer state machine over every element.
void SweepElements(benchmark::State& state, SkinSurface& skin) {
  std::vector<QPoint> centres;
  for (const auto& button : skin.Buttons()) {
    centres.push_back(button->Main.Rect.Centre());
  }
  if (centres.empty()) {
    state.SkipWithError("surface without elements");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const QPoint& c = centres[next];
    skin.ProcessPointer(c.x(), c.y(), false, true);
    next = (next + 1) % centres.size();
  }
  state.counters["elements"] = static_cast<double>(centres.size());
}

void BM_PointerPassGenerated(benchmark::State& state) {
  SkinImageControl image;
  SkinSurface skin(Generated().Path(), "bmp.ini", 0, 0, nullptr, &image, nullptr);
  SweepElements(state, skin);
}
BENCHMARK(BM_PointerPassGenerated)->Unit(benchmark::kMicrosecond);

void BM_PointerPassBusiestMainWindowSkin(benchmark::State& state) {
  if (!DefaultSkinsPresent()) {
    state.SkipWithError("no default skins in bin/skins");
    return;
  }
  std::unique_ptr<SkinSurface> busiest;
  QString busiestName;
  SkinImageControl image;
  for (const char* name : kMainWindowSkins) {
    auto skin = std::make_unique<SkinSurface>(DefaultSkinFolder(), name, 0, 0, nullptr, nullptr,
                                              nullptr, ScreenRatio());
    if (!busiest || skin->Buttons().size() > busiest->Buttons().size()) {
      busiestName = name;
      busiest = std::move(skin);
    }
  }
  busiest.reset();
  SkinSurface skin(DefaultSkinFolder(), busiestName, 0, 0, nullptr, &image, nullptr, ScreenRatio());
  state.SetLabel(busiestName.toStdString());
  SweepElements(state, skin);
}
BENCHMARK(BM_PointerPassBusiestMainWindowSkin)->Unit(benchmark::kMicrosecond);

void BM_MaskRegion(benchmark::State& state) {
  const QString mask = Generated().Path() + "mask.bmp";
  for (auto _ : state) {
    const auto region = BuildMaskRegion(mask, 0xFFFFFF);
    benchmark::DoNotOptimize(region);
  }
}
BENCHMARK(BM_MaskRegion)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vermio

// Surfaces need a GUI application; the offscreen platform needs no display.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
