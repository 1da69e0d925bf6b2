// The window's event loop while OK writes the mouse: the longest gap between
// two passes of the loop from the click to the end of the write, in ms
// (counter longest_gap_ms), and the process's CPU share over the write
// (counter cpu_share), to be set against BM_WakeUpFloor of the same run. The
// goals: the window answers within 50 ms throughout, also while a write
// blocks in the kernel, and waiting costs at most 1.15 times the floor.
//
// BM_EventLoopGapDuringOk/0 is a mouse that answers each command after 1 ms;
// BM_EventLoopGapDuringOk/N also blocks the write of the header's first
// command for N ms (the simulated mouse's stall fault), as a hidraw write the
// device does not take blocks for up to 5 s.
//
// The window is built in this process on the offscreen platform from the
// default skins beside the build's programs (or VERMIO_DATA_DIR), as the
// tests build it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "pages/page_context.h"
#include "platform/pointer/pointer_settings.h"
#include "sim/sim_mouse.h"
#include "skin/skin_surface.h"
#include "test_support/temp_dir.h"
#include "wake_up_floor.h"

namespace vermio {
namespace {

// Commands before the first click: the arrival reads the erased mouse (73),
// writes it in full (84), and the shown window asks for the status (1).
constexpr int kCommandsAtStart = 73 + 84 + 1;

std::filesystem::path DataFolder() {
  const QByteArray dir = qgetenv("VERMIO_DATA_DIR");
  return dir.isEmpty() ? std::filesystem::path(VERMIO_BENCH_DATA_FOLDER)
                       : std::filesystem::path(dir.toStdString());
}

void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void Click(SkinSurface& skin, const char* name) {
  SkinElement* element = skin.FindButton(QString::fromLatin1(name));
  if (element == nullptr) {
    return;
  }
  const QPoint centre = element->Main.Rect.Centre();
  skin.ProcessPointer(centre.x(), centre.y(), true, true);
  skin.ProcessPointer(centre.x(), centre.y(), false, true);
}

// The window with a simulated mouse that answers after 1 ms a report and
// stalls the header's first write of the first OK for stallMs.
struct Rig {
  TempDir home;
  std::unique_ptr<MainWindow> form;
  SimMouse* sim = nullptr;

  explicit Rig(int stallMs) {
    MainWindowSetup setup;
    setup.folders.settingsDir = home.path();
    setup.folders.dataDir = DataFolder();
    setup.settings.vid = kDefaultVid;
    setup.settings.pid = kDefaultPid;
    SimOptions options;
    options.vid = kDefaultVid;
    options.pid = kDefaultPid;
    options.latency = std::chrono::milliseconds(1);
    if (stallMs > 0) {
      options.faults = {{SimFaultKind::Stall, kCommandsAtStart + 2}};
      options.stallTime = std::chrono::milliseconds(stallMs);
    }
    auto owned = std::make_unique<SimMouse>(options);
    sim = owned.get();
    setup.controller = std::move(owned);
    setup.pointer = MakeNullPointerSettings();
    // As on a desktop with a tray: OK hides the window to it without a note.
    setup.trayAvailable = [] { return true; };
    form = std::make_unique<MainWindow>(std::move(setup));
    for (int waited = 0;
         waited < 10000 && (sim->CommandLog().size() < kCommandsAtStart || form->Session().Busy());
         waited += 20) {
      Pump(20);
    }
  }
};

void BM_EventLoopGapDuringOk(benchmark::State& state) {
  const int stallMs = static_cast<int>(state.range(0));
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig(stallMs);
    if (!rig.form->StartedOk() || rig.sim->CommandLog().size() < kCommandsAtStart) {
      state.SkipWithError("the window did not start and synchronise the mouse");
      return;
    }
    rig.form->Pages().ShowPage(kPageSensitivity);
    Click(*rig.form->Pages().PageSkin(kPageSensitivity), "1000Hz");
    // A pass of the event loop every millisecond, timed against the last.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 gap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      gap = std::max(gap, now - last);
      last = now;
    });
    state.ResumeTiming();
    clock.start();
    tick.start(1);
    Click(*rig.form->Pages().FrameSkin(), "BUTTON_OK");
    // Until the write has ended and the loop ran again.
    for (int waited = 0; waited < stallMs + 10000 && rig.form->Session().Busy(); waited += 5) {
      Pump(5);
    }
    Pump(20);
    gap = std::max(gap, clock.elapsed() - last);
    tick.stop();
    state.PauseTiming();
    longest = std::max(longest, static_cast<double>(gap));
    rig.form.reset();
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_EventLoopGapDuringOk)
    ->Arg(0)
    ->Arg(5000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The process's CPU share while a forced write's commands (every block, 84
// of them) wait for a mouse that answers after 1 ms a report, with the
// window shown and nothing else running: the session's own figures for the
// time the commands were on their way.
void BM_CpuWhileAWriteWaits(benchmark::State& state) {
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig(0);
    if (!rig.form->StartedOk() || !rig.form->isVisible()) {
      state.SkipWithError("the window did not start and show");
      return;
    }
    Pump(200);  // what the start left for the event loop
    state.ResumeTiming();
    QEventLoop written;
    rig.form->Session().Activate(0, WriteMode::Force, RequestOrigin::Window,
                                 [&written](const RequestOutcome&) { written.quit(); });
    written.exec();
    state.PauseTiming();
    const MouseSession::WaitFigures& wait = rig.form->Session().LastWriteWait();
    wall += std::chrono::duration<double>(wait.wall).count();
    cpu += std::chrono::duration<double>(wait.cpu).count();
    rig.form.reset();
    state.ResumeTiming();
  }
  state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_CpuWhileAWriteWaits)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WakeUpFloor(benchmark::State& state) {
  RunWakeUpFloor(state);
}
BENCHMARK(BM_WakeUpFloor)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vermio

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
