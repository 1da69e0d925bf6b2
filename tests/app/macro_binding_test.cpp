// A macro bound to a button through the real editor window: the button shows
// the macro's name and the mouse receives the row with the profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "app/editor_link.h"
#include "app/main_window_fixture.h"
#include "model/catalogue.h"
#include "model/macro_list.h"
#include "skin/names/buttons_names.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "test_support/element_name.h"

namespace vermio {
namespace {

using testing::Name;

// Calls f once w is visible (the modal editor has opened), polling the event
// loop that the modal window runs.
void WhenVisible(QWidget& w, std::function<void()> f, int triesLeft = 300) {
  QTimer::singleShot(10, [&w, f = std::move(f), triesLeft]() mutable {
    if (w.isVisible() || triesLeft == 0) {
      f();
    } else {
      WhenVisible(w, std::move(f), triesLeft - 1);
    }
  });
}

class MacroBindingTest : public MainWindowTest {
 protected:
  std::unique_ptr<MacroRecorder> recorder;
  std::unique_ptr<MacroEditor> macros;
  std::unique_ptr<EditorDialog> popup;

  void StartWithEditor() {
    Start();
    recorder = std::make_unique<MacroRecorder>();
    macros = std::make_unique<MacroEditor>(EditorHostOf(*form, hint.get()), session().Macros(),
                                           *recorder);
    popup = std::make_unique<EditorDialog>(form.get(), form->SkinFolder(), *macros, *recorder);
    form->SetMacroEditor(LinkToEditor(*macros, *popup, *recorder));
  }

  void TearDown() override {
    if (form) {
      form->SetMacroEditor({});
    }
    popup.reset();
    macros.reset();
    recorder.reset();
    MainWindowTest::TearDown();
  }
};

TEST_F(MacroBindingTest, BoundMacroIsLabelledAndWrittenWithTheProfile) {
  {
    // "Jump": Spacebar pressed, 30 ms, Spacebar released.
    MacroList macros(tmp.path() / "config");
    ASSERT_FALSE(macros.LoadMacros(true));
    ASSERT_EQ(macros.AddMacro(), 0);
    ASSERT_TRUE(macros.RenameMacro(0, u"Jump"));
    Bytes row = SlotRow(Bytes(macros.WorkingRecord()));
    row[kRowWordCountOffset] = 3;
    SetRowWord(row, 0, 0x002C);
    SetRowWord(row, 1, 0xC01E);
    SetRowWord(row, 2, 0x402C);
    ASSERT_TRUE(macros.StoreMacro(0));
    ASSERT_TRUE(macros.SaveMacros());
  }
  StartWithEditor();
  form->Pages().ShowPage(kPageButtons);
  TakeLog();

  bool editorOpened = false;
  QTimer::singleShot(0, [&] {
    form->Pages().ButtonMenu().findChild<QAction*>(QStringLiteral("MacroManagement"))->trigger();
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
    }
    WhenVisible(*popup, [&] {
      editorOpened = popup->isVisible() && popup->Skin() != nullptr;
      if (editorOpened) {
        Click(*popup->Skin(), Name(names::dialog::kOk));
      }
    });
  });
  Click(*form->Pages().PageSkin(kPageButtons), Name(names::buttons::Button(5)));
  Pump(200);
  ASSERT_TRUE(editorOpened);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(
      form->Pages().PageSkin(kPageButtons)->FindButton(Name(names::buttons::Button(5)))->Caption,
      QStringLiteral("Jump"));

  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  const std::vector<std::string> log = TakeLog();
  ASSERT_GE(log.size(), 12u);
  EXPECT_EQ(log[0], "2 0000 0");
  EXPECT_EQ(log[1], "6 C800 59") << "button 5's page at 0xC000 + 4 x 512";
  EXPECT_EQ(log.back(), "7 0000 0");
  // The row as the mouse holds it: macro, caption 7, played once, 3 words.
  const auto page = session().Memory().buttons.begin() + 4 * 512;
  EXPECT_EQ(
      std::vector<std::uint8_t>(page, page + 10),
      (std::vector<std::uint8_t>{0x08, 0x07, 0x01, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40}));
}

}  // namespace
}  // namespace vermio
