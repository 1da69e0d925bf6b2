// The main window built in-process on the default skin set, with the
// simulated mouse plugged in (or not) and a fake watcher of linked
// applications.
#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "sim/sim_mouse.h"
#include "test_support/fake_shell_hook.h"
#include "test_support/temp_dir.h"

namespace vermio {

// A completed click on the named element, through the skin's pointer handling.
inline void Click(SkinSurface& skin, const QString& name) {
  SkinElement* button = skin.FindButton(name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  const QPoint c = button->Main.Rect.Centre();
  skin.ProcessPointer(c.x(), c.y(), true, true);
  skin.ProcessPointer(c.x(), c.y(), false, true);
}

using testing::FakeShellHook;

class MainWindowTest : public ::testing::Test {
 protected:
  TempDir tmp;
  SimMouse* sim = nullptr;
  FakeShellHook* hook = nullptr;
  std::unique_ptr<MainWindow> form;
  std::unique_ptr<SkinMessageDialog> hint;
  // How long the simulated mouse takes for each reply, and its faults.
  std::chrono::microseconds latency{0};
  std::vector<SimFault> faults;

  void Start(bool plugged = true, bool showOnArrival = true, std::string www = {}) {
    MainWindowSetup setup;
    setup.folders.settingsDir = tmp.path();
    setup.folders.dataDir = VERMIO_DATA_FOLDER;
    setup.settings.vid = kDefaultVid;
    setup.settings.pid = kDefaultPid;
    setup.showOnArrival = showOnArrival;
    setup.settings.wwwLink = std::move(www);
    SimOptions options;
    options.vid = kDefaultVid;
    options.pid = kDefaultPid;
    options.startUnplugged = !plugged;
    options.latency = latency;
    options.faults = faults;
    auto owned = std::make_unique<SimMouse>(options);
    sim = owned.get();
    setup.controller = std::move(owned);
    setup.pointer = MakeNullPointerSettings();
    auto ownedHook = std::make_unique<FakeShellHook>();
    hook = ownedHook.get();
    setup.shellHook = std::move(ownedHook);
    form = std::make_unique<MainWindow>(std::move(setup));
    ASSERT_TRUE(form->StartedOk());
    hint = std::make_unique<SkinMessageDialog>(form.get(), form->SkinFolder());
    form->SetMessageDialog(hint.get());
  }

  void TearDown() override {
    hint.reset();
    form.reset();
  }

  std::vector<std::string> TakeLog() {
    std::vector<std::string> log = sim->CommandLog();
    sim->ClearCommandLog();
    return log;
  }

  // Lets queued device events arrive.
  void Pump(int ms = 50) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

}  // namespace vermio
