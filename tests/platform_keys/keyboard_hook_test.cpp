#include "platform/keyboard/keyboard_hook.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <set>
#include <vector>

#include "model/keys.h"
#include "model/keyboard_layout.h"

namespace vermio {
namespace {

// A shown window whose focused line edit shows which keys got through, and a
// hook that keeps every event it sees and consumes the virtual keys listed.
class KeyboardHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    edit_ = new QLineEdit(&window_);
    layout->addWidget(edit_);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    edit_->setFocus();
    hook_ = MakeKeyboardHook([this](const HookKeyEvent& event) {
      seen_.push_back(event);
      return consumed_.count(event.virtualKey) != 0;
    });
  }

  QWindow* Window() { return window_.windowHandle(); }

  // Sends a key event with the native fields an X11 or Wayland desktop
  // fills in, straight to the line edit.
  void SendNative(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                  quint32 nativeScanCode, quint64 timestamp = 0) {
    QKeyEvent event(type, key, modifiers, nativeScanCode, 0, 0);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(edit_, &event);
  }

  QWidget window_;
  QLineEdit* edit_ = nullptr;
  std::unique_ptr<KeyboardHook> hook_;
  std::vector<HookKeyEvent> seen_;
  std::set<std::uint32_t> consumed_;
};

TEST_F(KeyboardHookTest, HandlerSeesEachPressAndReleaseOnce) {
  ASSERT_TRUE(hook_->Install());
  // A is taken by the line edit; F5 is ignored by it and travels on to the
  // window, through the application's filter again.
  QTest::keyClick(Window(), Qt::Key_A);
  QTest::keyClick(Window(), Qt::Key_F5);
  QTest::keyClick(edit_, Qt::Key_F5);

  ASSERT_EQ(seen_.size(), 6u);
  const std::uint32_t expected[][2] = {{0x41, 0}, {0x41, kKeyFlagRelease},
                                       {0x74, 0}, {0x74, kKeyFlagRelease},
                                       {0x74, 0}, {0x74, kKeyFlagRelease}};
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    EXPECT_EQ(seen_[i].virtualKey, expected[i][0]) << i;
    EXPECT_EQ(seen_[i].flags, expected[i][1]) << i;
  }
  EXPECT_LE(seen_[0].time, seen_[1].time);
  EXPECT_EQ(edit_->text(), "a");
}

TEST_F(KeyboardHookTest, ConsumedKeysDoNotReachTheFocusedWidget) {
  consumed_ = {0x41};
  ASSERT_TRUE(hook_->Install());
  QTest::keyClick(Window(), Qt::Key_A);
  QTest::keyClick(edit_, Qt::Key_A);
  EXPECT_EQ(edit_->text(), "");
  QTest::keyClick(Window(), Qt::Key_B);
  EXPECT_EQ(edit_->text(), "b");
  EXPECT_EQ(seen_.size(), 6u);
}

TEST_F(KeyboardHookTest, RemovedHookSeesNothing) {
  consumed_ = {0x41};
  EXPECT_FALSE(hook_->Installed());
  ASSERT_TRUE(hook_->Install());
  ASSERT_TRUE(hook_->Install());  // still one filter: one call per event
  EXPECT_TRUE(hook_->Installed());
  QTest::keyClick(Window(), Qt::Key_A);
  EXPECT_EQ(seen_.size(), 2u);

  hook_->Remove();
  EXPECT_FALSE(hook_->Installed());
  QTest::keyClick(Window(), Qt::Key_A);
  EXPECT_EQ(seen_.size(), 2u);
  EXPECT_EQ(edit_->text(), "a");
}

TEST_F(KeyboardHookTest, ShortcutsWaitWhileInstalled) {
  int activated = 0;
  QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &window_);
  QObject::connect(&shortcut, &QShortcut::activated, [&activated] { ++activated; });
  QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(activated, 1);

  consumed_ = {0x53};
  ASSERT_TRUE(hook_->Install());
  QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(activated, 1);
  // Ctrl press, S press, S release, Ctrl release: the handler got the S.
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].virtualKey, 0xA2u);
  EXPECT_EQ(seen_[1].virtualKey, 0x53u);
  EXPECT_EQ(seen_[1].flags, 0u);

  hook_->Remove();
  QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(activated, 2);
}

// XKB keycodes (Linux key code + 8) as X11 and Wayland deliver them, with
// the Qt key the keymap made of them; and, without a native code, the Qt key
// alone.
TEST_F(KeyboardHookTest, KeysBecomeVirtualKeysOfTheUsKeyboard) {
  ASSERT_TRUE(hook_->Install());
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 nativeScanCode;
    std::uint32_t virtualKey;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {Qt::Key_Left, Qt::KeypadModifier, 83, 0x25, 0},  // keypad 4, NumLock off
      {Qt::Key_4, Qt::KeypadModifier, 83, 0x64, 0},     // keypad 4, NumLock on
      {Qt::Key_Left, Qt::NoModifier, 113, 0x25, kKeyFlagExtended},
      {Qt::Key_Enter, Qt::KeypadModifier, 104, 0x0D, kKeyFlagExtended},
      {Qt::Key_Return, Qt::NoModifier, 36, 0x0D, 0},
      {Qt::Key_Control, Qt::NoModifier, 105, 0xA3, kKeyFlagExtended},  // right Ctrl
      {Qt::Key_Shift, Qt::NoModifier, 62, 0xA1, 0},                    // right Shift
      {Qt::Key_VolumeUp, Qt::NoModifier, 123, 0xAF, kKeyFlagExtended},
      {Qt::Key_unknown, Qt::NoModifier, 248, 0, 0},
      {Qt::Key_Left, Qt::KeypadModifier, 0, 0x25, 0},
      {Qt::Key_4, Qt::KeypadModifier, 0, 0x64, 0},
      {Qt::Key_Left, Qt::NoModifier, 0, 0x25, kKeyFlagExtended},
      {Qt::Key_Enter, Qt::KeypadModifier, 0, 0x0D, kKeyFlagExtended},
      {Qt::Key_Return, Qt::NoModifier, 0, 0x0D, 0},
      {Qt::Key_Control, Qt::NoModifier, 0, 0xA2, 0},
      {Qt::Key_Meta, Qt::NoModifier, 0, 0x5B, kKeyFlagExtended},
      {Qt::Key_VolumeUp, Qt::NoModifier, 0, 0xAF, kKeyFlagExtended},
      {Qt::Key_Z, Qt::NoModifier, 0, 0x5A, 0},
      {Qt::Key_7, Qt::NoModifier, 0, 0x37, 0},
      {Qt::Key_F24, Qt::NoModifier, 0, 0x87, 0},
      {Qt::Key_BracketLeft, Qt::NoModifier, 0, 0xDB, 0},
      {Qt::Key_Clear, Qt::KeypadModifier, 0, 0x0C, 0},
      {Qt::Key_unknown, Qt::NoModifier, 0, 0, 0},
  };
  for (const Case& c : cases) {
    seen_.clear();
    SendNative(QEvent::KeyPress, c.key, c.modifiers, c.nativeScanCode);
    SendNative(QEvent::KeyRelease, c.key, c.modifiers, c.nativeScanCode);
    ASSERT_EQ(seen_.size(), 2u) << std::hex << c.key;
    EXPECT_EQ(seen_[0].virtualKey, c.virtualKey) << std::hex << c.key << " " << c.nativeScanCode;
    EXPECT_EQ(seen_[0].flags, c.flags) << std::hex << c.key << " " << c.nativeScanCode;
    EXPECT_EQ(seen_[1].flags, c.flags | kKeyFlagRelease) << std::hex << c.key;
  }
}

TEST_F(KeyboardHookTest, TimeComesFromTheEvent) {
  ASSERT_TRUE(hook_->Install());
  SendNative(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x1'0000'1234);
  SendNative(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0x1'0000'1300);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].time, 0x1234u);  // 32-bit milliseconds wrap
  EXPECT_EQ(seen_[1].time, 0x1300u);
}

// X11 and Wayland repeat a held key as auto-repeated release and press pairs;
// the handler sees presses until the key really goes up, and consuming the
// key also keeps the repeated releases from the widget.
TEST_F(KeyboardHookTest, HeldKeyRepeatsItsPressOnly) {
  consumed_ = {0x41};
  ASSERT_TRUE(hook_->Install());
  const struct {
    QEvent::Type type;
    bool autoRepeat;
  } events[] = {{QEvent::KeyPress, false}, {QEvent::KeyRelease, true},
                {QEvent::KeyPress, true},  {QEvent::KeyRelease, true},
                {QEvent::KeyPress, true},  {QEvent::KeyRelease, false}};
  int ignored = 0;
  for (const auto& e : events) {
    QKeyEvent event(e.type, Qt::Key_A, Qt::NoModifier, 38, 0x41, 0, QStringLiteral("a"),
                    e.autoRepeat);
    event.ignore();
    QCoreApplication::sendEvent(edit_, &event);
    ignored += event.isAccepted() ? 0 : 1;
  }
  ASSERT_EQ(seen_.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen_[i].virtualKey, 0x41u) << i;
    EXPECT_EQ(seen_[i].flags, 0u) << i;
  }
  EXPECT_EQ(seen_[5].flags, kKeyFlagRelease);
  EXPECT_EQ(ignored, 0);
  EXPECT_EQ(edit_->text(), "");
}

// The keys that a desktop test types with xdotool, named as the recorder
// names them.
TEST_F(KeyboardHookTest, DesktopKeysRecordAsTheirPhysicalKeys) {
  ASSERT_TRUE(hook_->Install());
  const auto layout = MakeUsKeyboardLayout();
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keycode;
    const char* name;
    std::uint16_t code;
  };
  const Case cases[] = {
      {Qt::Key_Left, Qt::KeypadModifier, 83, "NPAD 4", 0x5C},
      {Qt::Key_Left, Qt::NoModifier, 113, "Left", 0x50},
      {Qt::Key_Enter, Qt::KeypadModifier, 104, "NPAD Enter", 0x58},
      {Qt::Key_Return, Qt::NoModifier, 36, "Enter", 0x28},
  };
  for (const Case& c : cases) {
    seen_.clear();
    SendNative(QEvent::KeyPress, c.key, c.modifiers, c.keycode);
    ASSERT_EQ(seen_.size(), 1u);
    const KeyIdentity key =
        IdentifyKey(seen_[0].virtualKey, (seen_[0].flags & kKeyFlagExtended) != 0, *layout);
    EXPECT_EQ(key.name, c.name) << c.keycode;
    EXPECT_EQ(key.code, c.code) << c.keycode;
  }
}

}  // namespace
}  // namespace vermio
