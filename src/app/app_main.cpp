// The process entry of vermio-mouse: reads its options and the settings,
// decides with the running instance whether this process serves, creates the
// main window and the other windows, and runs the event loop.
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/bus_service.h"
#include "app/editor_link.h"
#include "app/main_window.h"
#include "app/timing.h"
#include "app/window_system.h"
#include "base/log.h"
#include "diag/debug_window.h"
#include "macro/macro_editor.h"
#include "platform/hid/linux_hidraw_controller.h"
#include "platform/instance/launch_mode.h"
#include "platform/instance/single_instance.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/pointer/desktop_pointer_settings.h"
#include "sim/sim_command_line.h"
#include "skin/skin_accessible.h"
#include "skin/skin_message_dialog.h"

Q_LOGGING_CATEGORY(lcStart, "vermio.app.start")

namespace vermio {
namespace {

// Allocations of this size and up are mapped on their own (see main).
constexpr int kMmapThreshold = 256 * 1024;

constexpr const char* kUsage =
    "Usage: vermio-mouse [OPTIONS] [Destroy|Hide]\n"
    "\n"
    "Configures the Vermio USB R4 Gaming Mouse from the tray. With \"Hide\" the window stays\n"
    "hidden when the mouse is first found; \"Destroy\" ends the running instance.\n"
    "\n"
    "Options:\n"
    "  --home DIR              keep config.ini and config/ in DIR; skins and icons too when "
    "DIR has skins/\n"
    "  -v                      print debug messages on stderr; twice: also every report\n"
    "  --help                  print this help\n"
    "  --version               print the version\n";

struct AppOptions {
  std::optional<std::filesystem::path> home;
  int verbose = 0;  // -v: debug lines; -v -v: also every report to and from the mouse
  SimCommandLine sim;
  std::vector<std::string> words;  // what is left for the instance rules
};

// Our own options; everything else is left as a word. Returns an exit code
// when the program is done (help, version, a bad option value).
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options) {
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kSimOptionsHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("vermio-mouse %s\n", VERMIO_FILE_VERSION);
      return 0;
    }
    if (arg == "-v") {
      ++options.verbose;
    } else if (arg == "--home" && i + 1 < argc) {
      options.home = argv[++i];
    } else if (arg.rfind("--home=", 0) == 0) {
      options.home = std::string(arg.substr(7));
    } else if (const SimOptionParse sim = ParseSimOption(arg, options.sim, error);
               sim != SimOptionParse::NotMine) {
      if (sim == SimOptionParse::Invalid) {
        std::fprintf(stderr, "vermio-mouse: %s\n", error.c_str());
        return 2;
      }
    } else {
      options.words.emplace_back(arg);
    }
  }
  return std::nullopt;
}

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void RouteModelLog(int verbose) {
  // Without -v only warnings reach stderr: a normal start prints nothing.
  QLoggingCategory::setFilterRules(verbose == 0   ? QStringLiteral("vermio.*.debug=false\n"
                                                                     "vermio.*.info=false")
                                   : verbose == 1 ? QStringLiteral("vermio.*.debug=true\n"
                                                                   "vermio.trace.debug=false")
                                                  : QStringLiteral("vermio.*.debug=true"));
  static const QLoggingCategory model("vermio.model");
  static const QLoggingCategory trace("vermio.trace");
  // Every report in and out is hex-dumped only when the trace is kept (-v -v
  // or QT_LOGGING_RULES): dumping it costs more than handling it.
  SetLogSink(
      [](LogLevel level, std::string_view line) {
        const QLoggingCategory& category = level == LogLevel::Trace ? trace : model;
        if (category.isDebugEnabled()) {
          qCDebug(category).noquote()
              << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        }
      },
      trace.isDebugEnabled());
}

CaptionLanguage SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty()) {
      return LanguageOfLocale(value.toStdString());
    }
  }
  return CaptionLanguage::English;
}

// Signals reach the event loop through a socket pair: SIGTERM, SIGINT and
// SIGHUP (the end of a login among them) end the program as "Exit" does,
// letting a write on its way finish its block; SIGUSR1 pulls the simulated
// mouse out, or plugs it back in.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int number) {
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void WatchSignals(MainWindow& form, SimMouse* sim) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
    qCDebug(lcStart) << "signals cannot be watched";
    return;
  }
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &form);
  QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, sim] {
    char byte = 0;
    if (::read(g_signalPipe[0], &byte, 1) != 1) {
      return;
    }
    if (byte != SIGUSR1) {
      qCInfo(lcStart) << "ending on signal" << static_cast<int>(byte);
      form.ExitProgram();
    } else if (sim == nullptr) {
      return;
    } else if (sim->PluggedIn()) {
      qCInfo(lcStart) << "simulated mouse pulled out";
      sim->Unplug();
    } else {
      qCInfo(lcStart) << "simulated mouse plugged in";
      sim->Plug();
    }
  });
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    std::signal(number, OnSignal);
  }
  if (sim != nullptr) {
    std::signal(SIGUSR1, OnSignal);
  }
}

// The HID controller: the simulated mouse when the options ask for it (sim
// then points at it), else the hidraw backend. An exit code when the
// simulation options are invalid.
std::optional<int> ChooseController(const AppOptions& options, MainWindowSetup& setup,
                                    SimMouse*& sim) {
  if (!options.sim.simulate) {
    setup.controller = MakeLinuxHidController();
    return std::nullopt;
  }
  std::string error;
  std::optional<SimOptions> simOptions =
      MakeSimOptions(options.sim, setup.settings.vid, setup.settings.pid, error);
  if (!simOptions) {
    std::fprintf(stderr, "vermio-mouse: %s\n", error.c_str());
    return 2;
  }
  simOptions->startUnplugged = true;
  auto owned = std::make_unique<SimMouse>(std::move(*simOptions));
  sim = owned.get();
  setup.controller = std::move(owned);
  qCInfo(lcStart) << "using the simulated mouse";
  return std::nullopt;
}

// The main window is a window to assistive technology, named by its title.
QAccessibleInterface* MainWindowAccessible(const QString& className, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      className == QLatin1String(MainWindow::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  return nullptr;
}

// Decides with the running instance whether this process serves: "Destroy"
// ends the running one (destroyed says how) and never serves; a second start
// asks the running one to show its window.
std::function<bool()> InstanceClaim(SingleInstance& instance, LaunchMode mode,
                                    std::optional<DestroyResult>& destroyed) {
  return [&instance, mode, &destroyed] {
    if (mode == LaunchMode::Destroy) {
      destroyed = instance.DestroyRunning(std::chrono::milliseconds(2000));
      return false;
    }
    switch (instance.TryServe()) {
      case ServeResult::Serving:
        return true;
      case ServeResult::AnotherServes:
        if (!instance.SendRequest(InstanceRequest::Show)) {
          qCDebug(lcStart) << "the running instance could not be reached";
        }
        return false;
      case ServeResult::Failed:
        qCWarning(lcStart) << "the single-instance lock is unavailable; serving anyway";
        return true;
    }
    return false;
  };
}

// The exit status of a start with "Destroy": 1, with a message, when the
// running instance was asked to close but is still running.
int DestroyExitStatus(DestroyResult result) {
  if (result != DestroyResult::LeftRunning) {
    return 0;
  }
  std::fputs(
      "vermio-mouse: the running instance was asked to close but is still running, and it "
      "could not be ended (it is not this program of this user, or it could not be watched). "
      "Close it from its tray menu (\"Exit\") or end its process.\n",
      stderr);
  return 1;
}

// Joins the started window to the running-instance requests and to the other
// windows, and runs the event loop.
int Serve(MainWindow& form, SingleInstance& instance, SimMouse* sim) {
  QObject::connect(&instance, &SingleInstance::closeRequested, &form,
                   &MainWindow::OnCloseRequested);
  QObject::connect(&instance, &SingleInstance::showRequested, &form, &MainWindow::OnShowRequested);

  SkinMessageDialog messageDialog(&form, form.SkinFolder());
  MacroRecorder recorder;
  MacroEditor macroEditor(EditorHostOf(form, &messageDialog), form.Session().Macros(), recorder);
  EditorDialog editorDialog(&form, form.SkinFolder(), macroEditor, recorder);
  DebugWindow debugWindow;
  form.SetMessageDialog(&messageDialog);
  form.SetMacroEditor(LinkToEditor(macroEditor, editorDialog, recorder));
  form.SetAuxiliaryWindows({&editorDialog});
  // Once the tray icon is up, where the notice can come from.
  QTimer::singleShot(0, &form, [&form, passedOver = instance.PassedOverFolders()] {
    form.TellLockFolderPassedOver(passedOver);
  });

  // Scripts and vermio-mousectl reach the program on the session bus; the
  // program works the same without one.
  BusService bus(form.Session(), QDBusConnection::sessionBus());
  [[maybe_unused]] const bool offered = bus.Register();

  WatchSignals(form, sim);
  if (sim != nullptr) {
    QTimer::singleShot(200, &form, [sim] { sim->Plug(); });
  }
  const int result = QApplication::exec();
  form.SetMacroEditor({});
  return result;
}

int Run(int argc, char** argv) {
  AppOptions options;
  if (const auto done = ParseOptions(argc, argv, options)) {
    return *done;
  }
  if (!HasDisplay()) {
    std::fputs(
        "vermio-mouse needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is "
        "set.\n",
        stderr);
    return 1;
  }
  ChooseWindowSystem();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vermio-mouse"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QApplication::setApplicationVersion(QStringLiteral(VERMIO_FILE_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallSkinAccessibility();
  QAccessible::installFactory(MainWindowAccessible);
  RouteModelLog(options.verbose);

  const LaunchMode mode = ClassifyCommandLine(options.words);
  MainWindowSetup setup;
  setup.folders = ResolveHomeFolders(options.home, CurrentHomeEnvironment());
  const SettingsResult settings =
      ReadSettings(setup.folders.SettingsFile(), setup.folders.TemplateSettingsFile());
  if (settings.error) {
    QMessageBox::critical(nullptr, QString::fromUtf8(kProductTitle),
                          QString::fromStdString(*settings.error));
    return 0;
  }
  setup.settings = settings.settings;
  if (settings.replaced) {
    setup.replacedAtStart.push_back(*settings.replaced);
  }
  setup.showOnArrival = mode != LaunchMode::Hide;
  setup.systemLanguage = SystemLanguage();
  setup.pointer = MakeDesktopPointerSettings();
  setup.shellHook = CreateShellHook();
  SimMouse* sim = nullptr;
  if (const auto failed = ChooseController(options, setup, sim)) {
    return *failed;
  }
  setup.notifier = MakeFreedesktopNotifier();
  std::unique_ptr<SingleInstance> instance = MakeSingleInstance();
  std::optional<DestroyResult> destroyed;
  setup.claimInstance = InstanceClaim(*instance, mode, destroyed);

  const auto constructing = TimingClock::now();
  MainWindow form(std::move(setup));
  qCDebug(lcTiming) << "main window constructed in" << MillisecondsSince(constructing) << "ms,"
                    << MillisecondsSince(ProgramStart()) << "ms after the program started";
  if (!form.StartedOk()) {
    if (form.SkinsMissing()) {
      QMessageBox::critical(nullptr, QString::fromUtf8(kProductTitle),
                            QStringLiteral("No Skin Files!!"));
    }
    return destroyed ? DestroyExitStatus(*destroyed) : 0;
  }
  return Serve(form, *instance, sim);
}

}  // namespace
}  // namespace vermio

int main(int argc, char** argv) {
  static_cast<void>(vermio::ProgramStart());
  // Blocks of a look image and larger go straight to the system and back to
  // it when freed, instead of staying in the heap: the decoded look images
  // of a skin are large and short-lived, and a tray program that waits for
  // hours should not keep their memory.
#ifdef __GLIBC__
  if (mallopt(M_MMAP_THRESHOLD, vermio::kMmapThreshold) == 0) {
    std::fputs("vermio-mouse: the allocator kept its default threshold\n", stderr);
  }
#endif
  return vermio::Run(argc, argv);
}
