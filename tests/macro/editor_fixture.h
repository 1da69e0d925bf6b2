// A main window stand-in with the macro page's skin, the message dialog, the
// recorder, the macro library (the session's in the program), the macro
// manager and the editor dialog over a fresh config folder, for driving the
// editors in-process.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "macro/editor_dialog.h"
#include "macro/key_function_editor.h"
#include "macro/macro_editor.h"
#include "macro/macro_recorder.h"
#include "model/macro_list.h"
#include "platform/keyboard/keyboard_hook.h"
#include "skin/names/macro_manager_names.h"
#include "skin/skin_image_control.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"
#include "test_support/element_name.h"
#include "test_support/temp_dir.h"

namespace vermio::macro_test {

using testing::Name;

// Virtual keys and times used by the scenarios.
constexpr std::uint32_t kVkSpace = 0x20;
constexpr std::uint32_t kVkA = 0x41;
constexpr std::uint32_t kVkB = 0x42;
constexpr std::uint32_t kVkDelete = 0x2E;
constexpr std::uint32_t kVkEscape = 0x1B;
constexpr std::uint32_t kPress = 0;
constexpr std::uint32_t kRelease = kKeyFlagRelease;

inline QString SkinHome() {
  return QStringLiteral(VERMIO_SKIN_HOME) + QStringLiteral("/skins/");
}

// A key source that only remembers whether it is installed and can deliver
// keys to the editor the way the real one does.
class FakeKeyboardHook : public KeyboardHook {
 public:
  explicit FakeKeyboardHook(std::function<bool(const HookKeyEvent&)> handler)
      : handler_(std::move(handler)) {}
  bool Install() override {
    installed_ = true;
    return true;
  }
  void Remove() override { installed_ = false; }
  bool Installed() const override { return installed_; }
  bool Deliver(std::uint32_t vk, std::uint32_t flags, std::uint32_t time) {
    return installed_ && handler_(HookKeyEvent{vk, flags, time});
  }

 private:
  std::function<bool(const HookKeyEvent&)> handler_;
  bool installed_ = false;
};

// A full click on the named element as the pointer gives it, coming from
// outside the surface.
inline void Click(SkinSurface& skin, const QString& name) {
  SkinElement* button = skin.FindButton(name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  const QPoint c = button->Main.Rect.Centre();
  skin.ResetHover();
  skin.ProcessPointer(c.x(), c.y(), false, true);
  skin.ProcessPointer(c.x(), c.y(), true, true);
  skin.ProcessPointer(c.x(), c.y(), false, true);
}

// Types one character (or Enter "\r", Escape "\x1b") into a widget.
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    int key = c.unicode();
    if (c == QChar(u'\r')) {
      key = Qt::Key_Return;
    } else if (c == QChar(u'\x1b')) {
      key = Qt::Key_Escape;
    } else if (c.isLetter()) {
      key = c.toUpper().unicode();
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline void Pump(int ms = 0) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

inline void MakeActive(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  Pump(10);
}

class EditorFixture : public ::testing::Test {
 protected:
  TempDir tmp;
  QWidget mainWindow;
  SkinImageControl* pageImage = nullptr;
  std::unique_ptr<SkinSurface> pageSkin;
  std::unique_ptr<SkinMessageDialog> hint;
  std::unique_ptr<MacroRecorder> recorder;
  std::unique_ptr<MacroList> library;
  std::unique_ptr<MacroEditor> editor;
  std::unique_ptr<EditorDialog> popup;
  FakeKeyboardHook* hook = nullptr;
  std::uint32_t clock = 1000;

  void SetUp() override {
    mainWindow.setGeometry(100, 100, 900, 520);
    hint = std::make_unique<SkinMessageDialog>(&mainWindow, SkinHome());
    recorder = std::make_unique<MacroRecorder>();
    library = std::make_unique<MacroList>(tmp.path() / "config");
    editor =
        std::make_unique<MacroEditor>(EditorHost{&mainWindow, hint.get(), {}}, *library, *recorder);
    popup = std::make_unique<EditorDialog>(&mainWindow, SkinHome(), *editor, *recorder);
    recorder->SetHookFactory([this](HookKeyHandler handler) {
      auto owned = std::make_unique<FakeKeyboardHook>(std::move(handler));
      hook = owned.get();
      return owned;
    });
    MakeActive(&mainWindow);
  }

  void TearDown() override {
    popup.reset();
    editor.reset();
    library.reset();
    recorder.reset();
    pageSkin.reset();
    hint.reset();
  }

  // A fresh set of editors for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }

  // The "Macro" page as the main window shows it: the page image below a
  // 20-pixel frame strip, its clicks routed to the editor.
  void OpenPage() {
    pageImage = new SkinImageControl(&mainWindow);
    pageSkin = std::make_unique<SkinSurface>(
        SkinHome(), Name(names::macro_manager::kPageFile), 8, 20, &mainWindow, pageImage,
        [this](SkinSurface& skin, SkinElement& element) { editor->OnPageClicked(skin, element); });
    ASSERT_FALSE(pageSkin->NormalImage().isNull());
    pageImage->show();
    editor->OpenOnPage(*pageSkin);
  }

  // Creates a macro on the page through "New" and the name edit.
  void NewMacroOnPage(const QString& name) {
    Click(*pageSkin, Name(names::macro_manager::kNew));
    ASSERT_FALSE(View().NameEdit()->isHidden());
    Type(View().NameEdit(), name + QStringLiteral("\r"));
  }

  MacroEditorView& View() const { return editor->View(); }

  // A key event through the handler, `gap` ms after the previous one.
  bool Key(std::uint32_t vk, std::uint32_t flags, std::uint32_t gap = 0) {
    clock += gap;
    return recorder->HandleKey(vk, flags, clock);
  }

  // Runs the pop-up; `body` runs inside its modal loop and should close it.
  // A pop-up still open afterwards is cancelled so that a failing test ends.
  DialogResult RunPopup(const QString& skin, EditorMode mode, Bytes slot,
                        std::function<void()> body) {
    QTimer::singleShot(0, popup.get(), [this, body] {
      body();
      if (popup->isVisible()) {
        ADD_FAILURE() << "the pop-up was left open";
        popup->reject();
      }
    });
    return popup->OpenEditor(skin, mode, slot);
  }

  std::vector<std::uint16_t> Words(const MacroEventList& list) const {
    std::vector<std::uint16_t> words;
    for (int i = 0; i < list.RowCount(); ++i) {
      words.push_back(list.Word(i));
    }
    return words;
  }
};

}  // namespace vermio::macro_test
