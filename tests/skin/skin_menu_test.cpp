/*
 * Opens real menus under skin elements and checks their position, item sizes, handler calls and
 * drawing. PrepareOwnerDrawMenu gives a menu its handler and look, then PopupAtRect or
 * PopupAtButton works out the metrics from the element's width and opens it. Opening blocks until
 * the menu closes, so each test queues a timer beforehand that looks at the open menu and then
 * closes it. The metrics are shared by all menus, which is why the fixture resets them.
 */
#include "skin/skin_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "skin/skin_colour.h"
#include "skin/skin_image_control.h"
#include "skin/skin_log_capture.h"
#include "skin/skin_surface.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using skin_test::SkinLogCapture;

// What an opened menu looked like while it was on screen.
struct OpenedMenu {
  // In screen coordinates, since an open menu is a window of its own.
  QPoint pos;
  QSize size;
  std::vector<QRect> items;  // in menu order
};

// Opens the menu at the element, records its geometry once shown and closes it.
OpenedMenu OpenAndRecord(QMenu& menu, QWidget* surface, const QRect& element) {
  OpenedMenu seen;
  // The timer has to be queued before the menu opens, because PopupAtRect returns only after the
  // menu has closed. It fires inside the menu's own event loop, and without the close call there
  // the test would hang. The blocking also keeps the captured local valid.
  QTimer::singleShot(0, &menu, [&] {
    seen.pos = menu.pos();
    seen.size = menu.size();
    for (QAction* action : menu.actions()) {
      seen.items.push_back(menu.actionGeometry(action));
    }
    menu.close();
  });
  PopupAtRect(menu, surface, element);
  return seen;
}

class SkinMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests expect an item width of 0 after no menu opened, so values left by an earlier test
    // must go.
    SharedMenuMetrics() = MenuMetrics{};
    host_.setGeometry(100, 100, 500, 300);
    // The host owns the surface through the parent link, so it is not deleted here.
    surface_ = new QWidget(&host_);
    surface_->setGeometry(10, 20, 400, 250);
    host_.show();
    first_ = menu_.addAction(QStringLiteral("Left Click"));
    separator_ = menu_.addSeparator();
    last_ = menu_.addAction(QStringLiteral("Copy"));
  }

  QWidget host_;
  QWidget* surface_ = nullptr;
  QMenu menu_;
  QAction* first_ = nullptr;
  QAction* separator_ = nullptr;
  QAction* last_ = nullptr;
  std::vector<QString> chosen_;
  // Notes the text of each chosen item. It captures this, so it must not be called after the
  // fixture is gone.
  MenuItemHandler record_ = [this](QAction& item) { chosen_.push_back(item.text()); };
};

TEST_F(SkinMenu, OpensUnderTheElementWithItemsSizedFromItsWidth) {
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  const QRect element(30, 40, 140, 22);  // right edge 170, bottom edge 62 (exclusive)

  const OpenedMenu seen = OpenAndRecord(menu_, surface_, element);

  // The menu starts one pixel right of the element's left edge, 30 + 1 = 31, and directly below
  // it, 40 + 22 = 62.
  EXPECT_EQ(seen.pos, surface_->mapToGlobal(QPoint(31, 62)));
  EXPECT_EQ(seen.pos, QPoint(100 + 10 + 31, 100 + 20 + 62));
  ASSERT_EQ(seen.items.size(), 3u);
  // An element 140 wide gives an anchor width of 140 - 1 = 139, and the items get 139 - 18 = 121.
  EXPECT_EQ(seen.items[0].size(), QSize(121, 19));
  EXPECT_EQ(seen.items[2].size(), QSize(121, 19));
  // A separator keeps the height the style proposes; only its width follows.
  EXPECT_EQ(seen.items[1].width(), 121);
  EXPECT_NE(seen.items[1].height(), 19);
  EXPECT_GT(seen.items[1].height(), 0);
  // Frame and margins make up the rest: the menu spans left + 1 .. right.
  EXPECT_EQ(seen.size.width(), 139);

  const MenuMetrics& metrics = SharedMenuMetrics();
  EXPECT_EQ(metrics.MenuAnchorWidth, 139);
  EXPECT_EQ(metrics.MenuItemWidth, 121);
  EXPECT_EQ(metrics.MenuItemHeight, 19);
}

TEST_F(SkinMenu, ReopeningFromAnotherElementMeasuresTheItemsAgain) {
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  const OpenedMenu wide = OpenAndRecord(menu_, surface_, QRect(0, 0, 200, 20));
  const OpenedMenu narrow = OpenAndRecord(menu_, surface_, QRect(50, 100, 100, 30));

  // The widths follow each opening: 200 - 1 - 18 = 181, then 100 - 1 - 18 = 81. A size kept from
  // the first opening would fail the second check.
  EXPECT_EQ(wide.items[0].width(), 181);
  EXPECT_EQ(narrow.items[0].width(), 81);
  EXPECT_EQ(narrow.size.width(), 99);
  EXPECT_EQ(narrow.pos, surface_->mapToGlobal(QPoint(51, 130)));
}

TEST_F(SkinMenu, MetricsForElementWidths) {
  struct Case {
    int elementWidth;
    int anchorWidth;
    int itemWidth;
  };
  // The subtraction is not clamped: an element 1 wide gives an item width of 1 - 1 - 18 = -18.
  for (const Case& c : {Case{140, 139, 121}, Case{19, 18, 0}, Case{1, 0, -18}}) {
    const MenuMetrics metrics = MenuMetricsForElement(c.elementWidth);
    EXPECT_EQ(metrics.MenuAnchorWidth, c.anchorWidth) << c.elementWidth;
    EXPECT_EQ(metrics.MenuItemWidth, c.itemWidth) << c.elementWidth;
    EXPECT_EQ(metrics.MenuItemHeight, 19) << c.elementWidth;
  }
}

TEST_F(SkinMenu, ElementTooNarrowForItemsKeepsTheProposedWidth) {
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  const OpenedMenu seen = OpenAndRecord(menu_, surface_, QRect(10, 10, 12, 12));
  ASSERT_EQ(seen.items.size(), 3u);
  // The computed width is 12 - 1 - 18 = -7. A width that is not positive is not applied, so the
  // style's own proposal stays, while the height is still set.
  EXPECT_GT(seen.items[0].width(), 0);
  EXPECT_EQ(seen.items[0].height(), 19);
}

TEST_F(SkinMenu, WithoutSurfaceNoMenuOpens) {
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  bool shown = false;
  QObject::connect(&menu_, &QMenu::aboutToShow, [&] { shown = true; });
  PopupAtRect(menu_, nullptr, QRect(0, 0, 140, 20));
  EXPECT_FALSE(shown);
  EXPECT_EQ(SharedMenuMetrics().MenuItemWidth, 0);
}

TEST_F(SkinMenu, OnlyLeafItemsCallTheHandlerOnceTheEventLoopRuns) {
  QMenu* sub = menu_.addMenu(QStringLiteral("Multimedia"));
  QAction* play = sub->addAction(QStringLiteral("Play/Pause"));
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));

  last_->trigger();
  EXPECT_TRUE(chosen_.empty()) << "the handler runs once the menu has closed, not inside it";
  // The handler call is queued by the trigger and delivered by the event loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(chosen_, std::vector<QString>{QStringLiteral("Copy")});

  chosen_.clear();
  // Triggering the entry that opens a sub-menu must not reach the handler; only the item inside it
  // does.
  sub->menuAction()->trigger();
  play->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(chosen_, std::vector<QString>{QStringLiteral("Play/Pause")});
  // A widget without a style of its own reports the application's. Finding the style among the
  // sub-menu's direct children shows that it was given one.
  EXPECT_EQ(sub->style(), sub->findChild<QStyle*>(QString(), Qt::FindDirectChildrenOnly))
      << "sub-menus measure their items too";
}

TEST_F(SkinMenu, PreparingAgainReplacesTheHandler) {
  std::vector<QString> earlier;
  ASSERT_TRUE(PrepareOwnerDrawMenu(
      menu_, [&](QAction& item) { earlier.push_back(item.text()); }, &host_));
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  // Preparing twice with the same handler must not connect it twice; a single trigger still gives
  // one entry.
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));

  first_->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(earlier.empty());
  EXPECT_EQ(chosen_, std::vector<QString>{QStringLiteral("Left Click")});
}

TEST_F(SkinMenu, HandlerDoesNotOutliveItsReceiver) {
  auto receiver = std::make_unique<QObject>();
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, receiver.get()));
  first_->trigger();
  // The receiver goes while the call is still queued, so the pending call has to be dropped with
  // it.
  receiver.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(SkinMenu, EmptyMenuKeepsOrReturnsToItsOrdinaryLook) {
  QMenu empty;
  EXPECT_FALSE(PrepareOwnerDrawMenu(empty, record_, &host_));
  EXPECT_EQ(empty.style(), QApplication::style());

  // A menu refilled with nothing after it had items.
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  // Makes sure the style really was replaced, otherwise the last check would pass without anything
  // being restored.
  ASSERT_NE(menu_.style(), QApplication::style());
  menu_.clear();
  EXPECT_FALSE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  EXPECT_EQ(menu_.style(), QApplication::style());
}

TEST_F(SkinMenu, HighlightedItemIsDrawnInTheAccentColour) {
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  QImage drawn;
  QTimer::singleShot(0, &menu_, [&] {
    // The picture must be taken while the menu is open and after the item is made active, since
    // the highlight is what is tested.
    menu_.setActiveAction(last_);
    drawn = menu_.grab().toImage();
    menu_.close();
  });
  PopupAtRect(menu_, surface_, QRect(0, 0, 140, 20));
  ASSERT_FALSE(drawn.isNull());

  // Sample near the right end of each item, clear of caption and frame.
  const auto sample = [&](QAction* action) {
    const QRect r = menu_.actionGeometry(action);
    return FromQColor(drawn.pixelColor(r.right() - 2, r.center().y()));
  };
  // Both values hold red in the low byte: 0xCCA81C is red 0x1C, green 0xA8, blue 0xCC.
  EXPECT_EQ(sample(last_), 0xCCA81Cu);
  EXPECT_EQ(sample(first_), 0x2B2B2Bu);
}

// A button page with one element "Btn4" at 40, 60, 140 x 24.
class SkinMenuOnSkin : public SkinMenu {
 protected:
  void SetUp() override {
    // The base set-up creates the host and the menu items, so it has to run as well.
    SkinMenu::SetUp();
    folder_ = QString::fromStdString(dir_.path().string()) + "/";
    QImage normal(300, 200, QImage::Format_RGB32);
    normal.fill(QColor(30, 30, 30));
    ASSERT_TRUE(normal.save(folder_ + "page.bmp", "BMP"));
    QFile ini(folder_ + "page.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SCREEN]\r\nNormal=page.bmp\r\n[BUTTONPOS]\r\nb1=Btn4,40,60,140,24\r\n");
  }

  TempDir dir_;
  QString folder_;
};

TEST_F(SkinMenuOnSkin, OpensUnderTheElementInTheSkinsImageControl) {
  auto* image = new SkinImageControl(&host_);
  const SkinSurface skin(folder_, "page.ini", 25, 35, &host_, image, {});
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));

  OpenedMenu seen;
  QTimer::singleShot(0, &menu_, [&] {
    seen.pos = menu_.pos();
    seen.items.push_back(menu_.actionGeometry(first_));
    menu_.close();
  });
  PopupAtButton(menu_, skin, QStringLiteral("Btn4"));

  // Host at 100,100, skin at 25,35, and the element's left 40 + 1 = 41 and bottom 60 + 24 = 84.
  EXPECT_EQ(seen.pos, QPoint(100 + 25 + 41, 100 + 35 + 84));
  ASSERT_EQ(seen.items.size(), 1u);
  EXPECT_EQ(seen.items[0].size(), QSize(121, 19));
}

TEST_F(SkinMenuOnSkin, NoMenuWithoutImageControlOrElement) {
  ASSERT_TRUE(PrepareOwnerDrawMenu(menu_, record_, &host_));
  int shown = 0;
  QObject::connect(&menu_, &QMenu::aboutToShow, [&] { ++shown; });
  // Should a menu open after all, this closes it, so the test fails on the count instead of
  // waiting for ever.
  QTimer::singleShot(0, &menu_, [&] { menu_.close(); });

  const SkinSurface unbound(folder_, "page.ini", 0, 0, &host_, nullptr, {});
  PopupAtButton(menu_, unbound, QStringLiteral("Btn4"));
  auto* image = new SkinImageControl(&host_);
  const SkinSurface bound(folder_, "page.ini", 0, 0, &host_, image, {});
  {
    SkinLogCapture log;                                   // a debug build tells of the miss
    PopupAtButton(menu_, bound, QStringLiteral("btn4"));  // names compare exactly
  }

  EXPECT_EQ(shown, 0);
  // The metrics are still at their reset value, so neither call got as far as measuring.
  EXPECT_EQ(SharedMenuMetrics().MenuItemWidth, 0);
}

}  // namespace
}  // namespace vermio
