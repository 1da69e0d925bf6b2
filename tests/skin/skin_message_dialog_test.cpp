/*
 * Opens real SkinMessageDialog windows from skins written into a temporary folder and checks their
 * result, place, shape and captions. ShowSkinDialog and ShowMessage block while the dialog is
 * open, so whatever a test does to an open dialog is queued on a timer before the call and runs
 * inside the dialog's own event loop. Run wraps this for ShowSkinDialog and leaves the geometry
 * and mask it saw in the fixture, because the dialog has closed again by the time the test can
 * compare. Closing also frees the skin, so what a test wants to know of an element is copied out
 * while the dialog is up.
 */
#include "skin/skin_message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "skin/names/dialog_names.h"
#include "skin/skin_surface.h"
#include "test_support/element_name.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using testing::Name;

// One line of the [BUTTONPOS] section. The rectangle is written as left, top, width and height,
// not as right and bottom edges.
struct Element {
  std::string name;
  QRect rect;
};

// Writes the description file `name` with a Normal image of the given size
// (and a mask that cuts away a 10 x 10 corner when asked) into the folder.
void WriteDialogSkin(const std::filesystem::path& folder, const std::string& name, QSize size,
                     const std::vector<Element>& elements, bool withMask) {
  // The size of this picture becomes the size of the dialog. The ASSERT macros leave just this
  // function, so a failed write is reported while the calling test carries on.
  QImage normal(size, QImage::Format_RGB32);
  normal.fill(QColor(40, 40, 40));
  ASSERT_TRUE(
      normal.save(QString::fromStdString((folder / (name + "_normal.bmp")).string()), "BMP"));
  // The image names are built from the whole file name, so several skins can share the folder
  // without overwriting each other's pictures: a.ini gets a.ini_normal.bmp.
  std::string ini = "[SCREEN]\nNormal=" + name + "_normal.bmp\n";
  if (withMask) {
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // White is what gets cut away: points 0..9 in both directions fall out of the window's shape
    // and the black rest stays.
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) mask.setPixel(x, y, qRgb(255, 255, 255));
    }
    ASSERT_TRUE(mask.save(QString::fromStdString((folder / (name + "_mask.bmp")).string()), "BMP"));
    ini += "Mask=" + name + "_mask.bmp\n";
  }
  ini += "[BUTTONPOS]\n";
  int key = 0;
  // The running key just keeps the lines apart; an element is found by the first value. A first
  // element X at QRect(20, 100, 60, 24) gives B0=X,20,100,60,24.
  for (const Element& e : elements) {
    ini += "B" + std::to_string(key++) + "=" + e.name + "," + std::to_string(e.rect.x()) + "," +
           std::to_string(e.rect.y()) + "," + std::to_string(e.rect.width()) + "," +
           std::to_string(e.rect.height()) + "\n";
  }
  // The file is flushed and closed when it goes out of scope, so the skin is complete on disk once
  // the function returns.
  QFile file(QString::fromStdString((folder / name).string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ini.c_str());
}

void WriteText(const std::filesystem::path& path, const char* text) {
  QFile file(QString::fromStdString(path.string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A full click on the element as the pointer gives it: over, down, up.
void Click(SkinSurface& skin, const QString& name) {
  // A missing element ends just this helper. The dialog then stays open until the safety timer in
  // Run closes it.
  SkinElement* button = skin.FindButton(name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  const QPoint c = button->Main.Rect.Centre();
  // The third argument is the state of the mouse button. The click counts at the release, which
  // may close the dialog, so nothing after it uses the element.
  skin.ProcessPointer(c.x(), c.y(), false, true);
  skin.ProcessPointer(c.x(), c.y(), true, true);
  skin.ProcessPointer(c.x(), c.y(), false, true);
}

class SkinMessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The odd width leaves half a pixel when the 300 wide dialog is centred: (863 - 300) / 2 =
    // 281.5, cut to 281, gives a left edge of 381.
    mainWindow_.setGeometry(100, 100, 863, 484);
    // Showing the window creates its native handle, which the transient parent check compares
    // with.
    mainWindow_.show();
    const std::vector<Element> buttons = {{names::dialog::kOk, QRect(20, 100, 60, 24)},
                                          {names::dialog::kCancel, QRect(120, 100, 60, 24)},
                                          {names::dialog::kExit, QRect(270, 5, 20, 20)},
                                          {names::dialog::kOkUpper, QRect(200, 100, 60, 24)}};
    WriteDialogSkin(folder_.path(), names::dialog::kResetWarnFile, QSize(300, 150), buttons, true);
  }

  // Shows the dialog and runs whileShown once it is on screen; a dialog still
  // open after three seconds is closed and fails the test. Both timers end
  // with the call, so a dialog that never showed leaves nothing behind.
  DialogResult Run(const QString& file, std::function<void(SkinMessageDialog&)> whileShown = {}) {
    // A zero timer fires as soon as an event loop runs, here the one of the open dialog. When
    // ShowSkinDialog returns without opening, no loop runs and whileShown is not called, which is
    // how a test can tell that nothing was shown.
    QTimer onShown;
    onShown.setSingleShot(true);
    QObject::connect(&onShown, &QTimer::timeout, [this, whileShown] {
      // Taken before whileShown, since that usually closes the dialog.
      shownGeometry_ = dialog_.geometry();
      shownMask_ = dialog_.mask();
      if (whileShown) whileShown(dialog_);
    });
    onShown.start(0);
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [this] {
      if (dialog_.isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        // Ends the dialog's event loop, so a close that does not work costs one failure instead of
        // a run that hangs.
        dialog_.reject();
      }
    });
    safety.start(3000);
    return dialog_.ShowSkinDialog(file);
  }

  TempDir folder_;
  QWidget mainWindow_;
  // Its initialiser uses the two members above, so it has to stay declared after them; it is also
  // destroyed before them.
  SkinMessageDialog dialog_{&mainWindow_, QString::fromStdString(folder_.path().string() + "/")};
  // Set by Run while the dialog is open. A call that shows nothing leaves the values of the dialog
  // before it.
  QRect shownGeometry_;
  QRegion shownMask_;
};

TEST(DialogPlacement, CentresOverTheMainWindowRoundingHalvesTowardZero) {
  struct Case {
    QRect main;
    QSize image;
    QPoint topLeft;
  };
  // The half is cut from the offset before the main window's position is added. The last row tells
  // the two apart: (101 - 100) / 2 gives 0 and so -400, while rounding -399.5 toward zero would
  // give -399.
  const Case cases[] = {
      {QRect(100, 100, 863, 484), QSize(300, 150), QPoint(381, 267)},
      {QRect(0, 0, 300, 150), QSize(300, 150), QPoint(0, 0)},
      // Main window smaller than the dialog: -50.5 and -25.5 become -50 and -25.
      {QRect(0, 0, 200, 100), QSize(301, 151), QPoint(-50, -25)},
      {QRect(-400, 50, 101, 61), QSize(100, 60), QPoint(-400, 50)},
  };
  for (const Case& c : cases) {
    const QRect placed = DialogPlacement(c.main, c.image);
    EXPECT_EQ(placed.topLeft(), c.topLeft) << c.main.x() << "," << c.main.width();
    EXPECT_EQ(placed.size(), c.image);
  }
}

TEST_F(SkinMessageDialogTest, ClosingElementsAndWindowCloseGiveTheirResults) {
  struct Case {
    const char* how;
    std::function<void(SkinMessageDialog&)> close;
    DialogResult result;
  };
  const Case cases[] = {
      {names::dialog::kOk, [](SkinMessageDialog& d) { Click(*d.Skin(), Name(names::dialog::kOk)); },
       DialogResult::Confirmed},
      {names::dialog::kCancel,
       [](SkinMessageDialog& d) { Click(*d.Skin(), Name(names::dialog::kCancel)); },
       DialogResult::Cancelled},
      {names::dialog::kExit,
       [](SkinMessageDialog& d) { Click(*d.Skin(), Name(names::dialog::kExit)); },
       DialogResult::Cancelled},
      {"window close", [](SkinMessageDialog& d) { d.close(); }, DialogResult::Cancelled},
  };
  // The rounds share one dialog object, so they also show that it can be opened again after every
  // way of closing.
  for (const Case& c : cases) {
    bool modal = false;
    QString title;
    const QWindow* transientParent = nullptr;
    const DialogResult result = Run(Name(names::dialog::kResetWarnFile), [&](SkinMessageDialog& d) {
      // Modality, title and parent are read before the close, while the dialog is still up.
      modal = QApplication::activeModalWidget() == &d;
      title = d.windowTitle();
      transientParent = d.windowHandle()->transientParent();
      c.close(d);
    });
    EXPECT_EQ(result, c.result) << c.how;
    EXPECT_TRUE(modal) << c.how;
    // The window system sees a dialog of the main window, titled for its
    // question.
    EXPECT_EQ(title, QStringLiteral("Reset Profile")) << c.how;
    EXPECT_EQ(transientParent, mainWindow_.windowHandle()) << c.how;
    EXPECT_EQ(shownGeometry_, QRect(381, 267, 300, 150)) << c.how;
    EXPECT_EQ(dialog_.Skin(), nullptr) << c.how << ": the skin is freed when the dialog closes";
  }
}

TEST_F(SkinMessageDialogTest, ElementNamedOkDoesNotClose) {
  bool stillOpen = false;
  const DialogResult result = Run(Name(names::dialog::kResetWarnFile), [&](SkinMessageDialog& d) {
    Click(*d.Skin(), Name(names::dialog::kOkUpper));
    // Read between the two clicks: the first must leave the dialog open, and the second is there
    // to end it.
    stillOpen = d.isVisible();
    Click(*d.Skin(), Name(names::dialog::kCancel));
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, DialogResult::Cancelled);
}

TEST_F(SkinMessageDialogTest, TwoDialogsInARowTakeTheSizeAndShapeOfTheirOwnSkins) {
  WriteDialogSkin(folder_.path(), names::dialog::kClickWarnFile, QSize(200, 120),
                  {{names::dialog::kOk, QRect(10, 80, 50, 20)}}, false);

  EXPECT_EQ(Run(Name(names::dialog::kResetWarnFile),
                [](SkinMessageDialog& d) { Click(*d.Skin(), Name(names::dialog::kOk)); }),
            DialogResult::Confirmed);
  EXPECT_EQ(shownGeometry_, QRect(381, 267, 300, 150));
  EXPECT_FALSE(shownMask_.contains(QPoint(5, 5))) << "white corner cut away";
  EXPECT_TRUE(shownMask_.contains(QPoint(150, 75)));

  EXPECT_EQ(Run(Name(names::dialog::kClickWarnFile),
                [](SkinMessageDialog& d) { Click(*d.Skin(), Name(names::dialog::kOk)); }),
            DialogResult::Confirmed);
  // Centred anew for the smaller picture: 100 + 331.5 cut to 431, and 100 + (484 - 120) / 2 = 282.
  EXPECT_EQ(shownGeometry_, QRect(431, 282, 200, 120));
  // An empty region is how Qt reports a widget without a mask, so the cut corner of the dialog
  // before must be gone too.
  EXPECT_TRUE(shownMask_.isEmpty()) << "a skin without mask shows the whole rectangle";
}

TEST_F(SkinMessageDialogTest, UnusableSkinsReturnCancelAtOnceWithoutShowing) {
  const auto& dir = folder_.path();
  // The skins fail at different steps: no Normal entry, an entry whose file is absent, a file that
  // is no picture, and at last a good picture whose mask leaves nothing to show.
  WriteText(dir / "no_normal.ini", "[SCREEN]\nOver=x.bmp\n[BUTTONPOS]\nb=BUTTON_OK,0,0,10,10\n");
  WriteText(dir / "normal_missing.ini", "[SCREEN]\nNormal=absent.bmp\n");
  WriteText(dir / "garbage.bmp", "this is not a bitmap");
  WriteText(dir / "normal_garbage.ini", "[SCREEN]\nNormal=garbage.bmp\n");
  QImage white(40, 30, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(QString::fromStdString((dir / "white.bmp").string()), "BMP"));
  WriteText(dir / "all_white_mask.ini",
            "[SCREEN]\nNormal=white.bmp\nMask=white.bmp\n[BUTTONPOS]\nb=BUTTON_OK,0,0,10,10\n");

  for (const char* file : {"absent.ini", "no_normal.ini", "normal_missing.ini",
                           "normal_garbage.ini", "all_white_mask.ini"}) {
    bool shown = false;
    const DialogResult result = Run(file, [&](SkinMessageDialog&) { shown = true; });
    EXPECT_EQ(result, DialogResult::Cancelled) << file;
    EXPECT_FALSE(shown) << file;
    EXPECT_EQ(dialog_.Skin(), nullptr) << file;
  }
  // The window is still good for a usable skin afterwards.
  EXPECT_EQ(Run(Name(names::dialog::kResetWarnFile),
                [](SkinMessageDialog& d) { Click(*d.Skin(), Name(names::dialog::kOk)); }),
            DialogResult::Confirmed);
}

TEST_F(SkinMessageDialogTest, SecondDialogWhileOneIsOpenIsRefused) {
  WriteDialogSkin(folder_.path(), names::dialog::kClickWarnFile, QSize(200, 120),
                  {{names::dialog::kOk, QRect(10, 80, 50, 20)}}, false);
  // Starts as the opposite of what is expected, so a nested call that does not run cannot pass.
  DialogResult nested = DialogResult::Confirmed;
  SkinSurface* skinDuringNested = nullptr;
  SkinSurface* skinBefore = nullptr;
  const DialogResult result = Run(Name(names::dialog::kResetWarnFile), [&](SkinMessageDialog& d) {
    skinBefore = d.Skin();
    // Called from inside the first dialog's event loop. It must return at once and leave the first
    // skin in place, which the pointer comparison and the last click confirm.
    nested = d.ShowSkinDialog(Name(names::dialog::kClickWarnFile));
    skinDuringNested = d.Skin();
    Click(*d.Skin(), Name(names::dialog::kOk));
  });
  EXPECT_EQ(nested, DialogResult::Cancelled);
  EXPECT_EQ(skinDuringNested, skinBefore);
  EXPECT_EQ(result, DialogResult::Confirmed);
}

TEST_F(SkinMessageDialogTest, MessagesFillTheCaptionElementsOfTheirSkin) {
  WriteDialogSkin(folder_.path(), names::dialog::kWriteWarnFile, QSize(400, 200),
                  {{names::dialog::kMessage, QRect(60, 40, 320, 50)},
                   {names::dialog::kMessageNote, QRect(60, 95, 320, 50)},
                   {names::dialog::kOk, QRect(300, 160, 80, 24)}},
                  false);
  // An older skin without the caption elements still shows and closes.
  WriteDialogSkin(folder_.path(), names::dialog::kFileWarnFile, QSize(300, 150),
                  {{names::dialog::kOk, QRect(200, 110, 80, 24)}}, false);
  const SkinMessage words{
      Name(names::dialog::kWriteWarnFile), QStringLiteral("The mouse was not updated"),
      QStringLiteral("The mouse stopped answering."), QStringLiteral("Write the settings again.")};
  // What the two captions held while the dialog was up.
  struct Seen {
    QString caption;
    // The starting values are ones the checks reject, so captions that were not read fail. A style
    // of -1 has the bold bit set, which the note must not have.
    bool wordWrap = false;
    bool enabled = true;
    int style = -1;
  } message, note;
  const auto see = [](const SkinElement& e) {
    return Seen{e.Caption, e.WordWrap, e.Enabled, e.NormalStyle.Style};
  };
  QString title;
  // ShowMessage does not pass through Run, so the action is queued here, before the call that
  // blocks.
  QTimer::singleShot(0, &dialog_, [&] {
    // Without a skin no dialog is open and there is nothing to read or click.
    if (dialog_.Skin() == nullptr) return;
    message = see(*dialog_.Skin()->FindButton(Name(names::dialog::kMessage)));
    note = see(*dialog_.Skin()->FindButton(Name(names::dialog::kMessageNote)));
    title = dialog_.windowTitle();
    Click(*dialog_.Skin(), Name(names::dialog::kOk));
  });
  EXPECT_TRUE(dialog_.ShowMessage(words));
  EXPECT_EQ(message.caption, words.message);
  EXPECT_TRUE(message.wordWrap);
  EXPECT_FALSE(message.enabled) << "a label: hovering it changes nothing";
  EXPECT_EQ(message.style & kSkinStyleBold, kSkinStyleBold);
  EXPECT_EQ(note.caption, words.note);
  EXPECT_EQ(note.style & kSkinStyleBold, 0);
  EXPECT_EQ(title, words.title);
  EXPECT_EQ(dialog_.Skin(), nullptr);

  bool shown = false;
  QTimer::singleShot(0, &dialog_, [&] {
    if (dialog_.Skin() == nullptr) return;
    shown = true;
    Click(*dialog_.Skin(), Name(names::dialog::kOk));
  });
  SkinMessage older = words;
  older.skinFile = Name(names::dialog::kFileWarnFile);
  EXPECT_TRUE(dialog_.ShowMessage(older));
  EXPECT_TRUE(shown);

  // No action is queued this time, as the call has to return by itself.
  older.skinFile = QStringLiteral("absent.ini");
  EXPECT_FALSE(dialog_.ShowMessage(older)) << "the caller then tells the user another way";
}

}  // namespace
}  // namespace vermio
