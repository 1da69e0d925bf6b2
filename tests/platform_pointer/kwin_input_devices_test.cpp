/*
 * Starts a private D-Bus daemon with a fake KWin on it, then checks what ApplyToKWinPointers
 * writes to a mouse, a touchpad and a keyboard. SetUp goes from daemon to socket to service thread
 * to registered names, and TearDown stops the thread before the daemon. The fake devices live on
 * the service thread, which stores the property writes; the test thread waits in the call and
 * afterwards reads the same objects directly.
 */
#include "platform/pointer/kwin_input_devices.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>

#include "test_support/temp_dir.h"

namespace vermio {
namespace {

// One of KWin's input devices as it shows on D-Bus.
class FakeInputDevice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDevice")
  Q_PROPERTY(bool pointer MEMBER pointer_)
  Q_PROPERTY(bool touchpad MEMBER touchpad_)
  Q_PROPERTY(double pointerAcceleration READ Acceleration WRITE SetAcceleration)
  Q_PROPERTY(bool pointerAccelerationProfileFlat READ Flat WRITE SetFlat)
  Q_PROPERTY(bool pointerAccelerationProfileAdaptive READ Adaptive WRITE SetAdaptive)
  Q_PROPERTY(double scrollFactor READ ScrollFactor WRITE SetScrollFactor)

 public:
  // A touchpad is a pointer as well, so the code under test has to look at both flags to pick out
  // the mice.
  FakeInputDevice(bool pointer, bool touchpad) : pointer_(pointer), touchpad_(touchpad) {}

  double Acceleration() const { return acceleration_; }
  void SetAcceleration(double v) { acceleration_ = v; }
  bool Flat() const { return flat_; }
  // Flat and adaptive are independent here: setting one does not clear the other, so a change of
  // profile takes two writes.
  void SetFlat(bool v) { flat_ = v; }
  bool Adaptive() const { return adaptive_; }
  void SetAdaptive(bool v) { adaptive_ = v; }
  double ScrollFactor() const { return scrollFactor_; }
  void SetScrollFactor(double v) { scrollFactor_ = v; }

 private:
  bool pointer_;
  bool touchpad_;
  // Atomic because the service thread writes these values and the test thread reads them. The two
  // flags above are set before that thread starts.
  std::atomic<double> acceleration_{0.0};
  std::atomic<bool> flat_{false};
  std::atomic<bool> adaptive_{true};
  std::atomic<double> scrollFactor_{1.0};
};

class FakeDeviceManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDeviceManager")
  Q_PROPERTY(QStringList devicesSysNames MEMBER names_)

 public:
  // Each name is the last part of an object path at which FakeKWin::run() registers a device.
  QStringList names_ = {QStringLiteral("event3"), QStringLiteral("event5"),
                        QStringLiteral("event7")};
};

// KWin on a private bus, answering from a thread of its own while the code
// under test waits for its replies: a mouse (event3), a touchpad (event5) and
// a keyboard (event7).
class FakeKWin : public QThread {
 public:
  explicit FakeKWin(QString address) : address_(std::move(address)) {}

  // Created on the test thread; SetUp moves the devices to this QThread before starting it, so
  // that their property calls are handled by the event loop in run().
  std::unique_ptr<FakeInputDevice> mouse = std::make_unique<FakeInputDevice>(true, false);
  std::unique_ptr<FakeInputDevice> touchpad = std::make_unique<FakeInputDevice>(true, true);
  std::unique_ptr<FakeInputDevice> keyboard = std::make_unique<FakeInputDevice>(false, false);
  std::atomic<bool> ready{false};

 protected:
  void run() override {
    // Local to run(), so it belongs to the service thread without a move and lives as long as the
    // event loop.
    FakeDeviceManager manager;
    QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("fake-kwin"));
    const auto options = QDBusConnection::ExportAllProperties;
    bool ok = bus.registerObject(QStringLiteral("/org/kde/KWin/InputDevice"), &manager, options);
    for (auto [name, device] : {std::pair{"event3", mouse.get()},
                                {"event5", touchpad.get()},
                                {"event7", keyboard.get()}}) {
      // One failed registration skips the remaining ones and keeps ready false, which fails the
      // assertion in SetUp.
      ok = ok &&
           bus.registerObject(QStringLiteral("/org/kde/KWin/InputDevice/") + name, device, options);
    }
    // The service name is claimed last, so whoever finds it on the bus finds the objects too.
    ready = ok && bus.registerService(QStringLiteral("org.kde.KWin"));
    // Property calls are answered in here until TearDown calls quit().
    exec();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-kwin"));
  }

 private:
  QString address_;
};

class KWinPointers : public ::testing::Test {
 protected:
  void SetUp() override {
    address_ = QStringLiteral("unix:path=%1/bus").arg(QString::fromStdString(tmp_.path().string()));
    // With --nofork the daemon stays this QProcess's own child, so kill() in TearDown reaches it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address_});
    ASSERT_TRUE(daemon_.waitForStarted());
    // A started process may not have set up its address yet, so this waits for the socket file, at
    // most 100 times 20 ms, which is 2 seconds of sleep.
    for (int i = 0; i < 100 && !std::filesystem::exists(tmp_.path() / "bus"); ++i) {
      QThread::msleep(20);
    }
    kwin_ = std::make_unique<FakeKWin>(address_);
    for (FakeInputDevice* d : {kwin_->mouse.get(), kwin_->touchpad.get(), kwin_->keyboard.get()}) {
      d->moveToThread(kwin_.get());
    }
    kwin_->start();
    for (int i = 0; i < 100 && !kwin_->ready; ++i) {
      QThread::msleep(20);
    }
    ASSERT_TRUE(kwin_->ready);
  }

  void TearDown() override {
    kwin_->quit();
    // The thread must have ended before kwin_ and its devices are destroyed, and this way it
    // disconnects while the bus is still running.
    kwin_->wait();
    daemon_.kill();
    daemon_.waitForFinished();
  }

  TempDir tmp_;
  QProcess daemon_;
  QString address_;
  std::unique_ptr<FakeKWin> kwin_;
};

TEST_F(KWinPointers, SetsWhatTheMiceLackAndLeavesTouchpadsAlone) {
  PointerValues values;
  values.pointerSpeed = 15;
  values.enhancePointerPrecision = false;
  values.wheelScrollLines = 6;
  // Four writes to the mouse: speed 15 gives (15 - 10) / 10 = 0.5, flat goes on, adaptive goes
  // off, and 6 lines give a scroll factor of 2.0.
  EXPECT_EQ(ApplyToKWinPointers(values, address_.toStdString()), 4);
  const FakeInputDevice& mouse = *kwin_->mouse;
  EXPECT_DOUBLE_EQ(mouse.Acceleration(), 0.5);
  EXPECT_TRUE(mouse.Flat());
  EXPECT_FALSE(mouse.Adaptive());
  EXPECT_DOUBLE_EQ(mouse.ScrollFactor(), 2.0);
  // These are the fakes' starting values; with the count of 4 they show that the writes went to
  // the mouse alone.
  EXPECT_DOUBLE_EQ(kwin_->touchpad->Acceleration(), 0.0);
  EXPECT_TRUE(kwin_->touchpad->Adaptive());
  EXPECT_DOUBLE_EQ(kwin_->keyboard->ScrollFactor(), 1.0);

  EXPECT_EQ(ApplyToKWinPointers(values, address_.toStdString()), 0) << "nothing differs now";

  // Out of range, or a page per notch: left alone; the profile changes back.
  values.pointerSpeed = 21;
  values.scrollOnePage = true;
  values.enhancePointerPrecision = true;
  // The two writes are the flat and adaptive flags. By the same formula speed 21 would have given
  // 1.1, but the acceleration stays at 0.5.
  EXPECT_EQ(ApplyToKWinPointers(values, address_.toStdString()), 2);
  EXPECT_DOUBLE_EQ(mouse.Acceleration(), 0.5);
  EXPECT_TRUE(mouse.Adaptive());
  EXPECT_FALSE(mouse.Flat());
  EXPECT_DOUBLE_EQ(mouse.ScrollFactor(), 2.0);
}

}  // namespace
}  // namespace vermio

#include "kwin_input_devices_test.moc"
