// Skinned surfaces through Qt's accessibility interfaces, as assistive
// technology reads them: the tree under an image control, the elements'
// roles, names, hints, states, values and actions, a page behind another,
// and what is announced when elements change.
#include "skin/skin_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_surface.h"
#include "skin_test_folder.h"

namespace vermio {
namespace {

using namespace skin_test;

void Pump() {
  QApplication::processEvents();
  QApplication::processEvents();
}

class SkinAccessible : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSkinAccessibility();
    folder_.WriteLooks(300, 200);
    folder_.WriteSkin("a.ini", {"Tab,10,10,60,20", "Other,80,10,60,20", "Btn,10,40,100,20",
                                "Box,120,40,60,20", "Slider,10,70,100,20", "Value,120,70,60,20",
                                "Off,10,100,40,20", "Twin,60,100,40,20", "Spin,120,100,40,21"});
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    image_ = new SkinImageControl(window_.get());
    skin_ = std::make_unique<SkinSurface>(
        folder_.Path(), "a.ini", 0, 0, window_.get(), image_,
        [this](SkinSurface&, SkinElement& b) { clicks_.push_back(b.Name.toStdString()); });
    skin_->MakeChecks({"Tab", "Other"}, 1);
    skin_->SetChecked("Tab", true);
    skin_->SetAccess("Tab", {SkinRole::PageTab, "Buttons", {}, {}, false});
    skin_->SetAccess("Other", {SkinRole::PageTab, "Help", {}, {}, false});
    skin_->SetCaption("Btn", "Middle Button");
    skin_->SetAccess("Btn", {SkinRole::Button, "Button 3", {}, "Opens the menu", true});
    skin_->MakeCheck("Box", -1);
    skin_->SetCaption("Box", "Lights");
    skin_->MakeSlider("Slider", 0, 8, 2, false, false, false);
    skin_->SetAccess("Slider", {SkinRole::Slider, "DPI stage 2", "Value", {}, false});
    skin_->SetCaption("Value", "1600");
    skin_->SetAccess("Value", {SkinRole::StaticText, {}, {}, {}, false});
    skin_->SetEnabled("Off", false);
    skin_->SetAccess("Off", {SkinRole::Button, "Delete", {}, {}, false});
    skin_->SetAccess("Twin", {SkinRole::Hidden, {}, {}, {}, false});
    skin_->MakeSpin("Spin", 0, 10, 4, true, QString());
    skin_->SetSpokenTexts({QStringLiteral("What the picture says.")});
    skin_->SetSpokenName(QStringLiteral("Page"));
    window_->show();
  }

  QAccessibleInterface* Panel() const { return QAccessible::queryAccessibleInterface(image_); }
  QAccessibleInterface* Child(const char* name) const {
    QAccessibleInterface* panel = Panel();
    for (int i = 0; i < panel->childCount(); ++i) {
      if (panel->child(i)->text(QAccessible::Name).startsWith(QLatin1String(name))) {
        return panel->child(i);
      }
    }
    return nullptr;
  }

  SkinFolder folder_;
  std::unique_ptr<QWidget> window_;
  SkinImageControl* image_ = nullptr;
  std::unique_ptr<SkinSurface> skin_;
  std::vector<std::string> clicks_;
};

TEST_F(SkinAccessible, TreeShowsRolesNamesStatesAndActions) {
  QAccessibleInterface* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->role(), QAccessible::Pane);
  EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Page"));
  struct Row {
    QAccessible::Role role;
    const char* name;
    const char* description;
    bool checked, disabled, focusable;
    QStringList actions;
  };
  const QStringList press = {QAccessibleActionInterface::pressAction(),
                             QAccessibleActionInterface::setFocusAction()};
  const QStringList steps = {QAccessibleActionInterface::increaseAction(),
                             QAccessibleActionInterface::decreaseAction(),
                             QAccessibleActionInterface::setFocusAction()};
  const std::vector<Row> rows = {
      {QAccessible::StaticText, "What the picture says.", "", false, false, false, {}},
      {QAccessible::PageTab, "Buttons", "", false, false, true, press},
      {QAccessible::PageTab, "Help", "", false, false, true, press},
      {QAccessible::PushButton, "Button 3: Middle Button", "Opens the menu", false, false, true,
       press},
      {QAccessible::CheckBox, "Lights", "", false, false, true, press},
      {QAccessible::Slider, "DPI stage 2: 1600", "", false, false, true, steps},
      {QAccessible::StaticText, "1600", "", false, false, false, {}},
      {QAccessible::PushButton, "Delete", "", false, true, false, {}},
      {QAccessible::SpinBox, "4", "", false, false, true, steps},
  };
  ASSERT_EQ(panel->childCount(), static_cast<int>(rows.size())) << "the twin is not shown";
  for (int i = 0; i < panel->childCount(); ++i) {
    const Row& row = rows[static_cast<std::size_t>(i)];
    SCOPED_TRACE(row.name);
    QAccessibleInterface* child = panel->child(i);
    EXPECT_EQ(child->role(), row.role);
    EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(row.name));
    EXPECT_EQ(child->text(QAccessible::Description), QString::fromUtf8(row.description));
    EXPECT_EQ(child->state().checked, row.checked);
    EXPECT_EQ(child->state().disabled, row.disabled);
    EXPECT_EQ(child->state().focusable, row.focusable);
    EXPECT_EQ(child->parent(), panel);
    EXPECT_EQ(panel->indexOfChild(child), i);
    QAccessibleActionInterface* actions = child->actionInterface();
    EXPECT_EQ(actions != nullptr ? actions->actionNames() : QStringList(), row.actions);
  }
  EXPECT_TRUE(Child("Button 3")->state().hasPopup);
  EXPECT_TRUE(Child("Buttons")->state().selected) << "the page tab shown";
  EXPECT_EQ(Child("Button 3")->rect(), QRect(image_->mapToGlobal(QPoint(10, 40)), QSize(100, 20)));
  EXPECT_EQ(panel->childAt(image_->mapToGlobal(QPoint(15, 45)).x(),
                           image_->mapToGlobal(QPoint(15, 45)).y()),
            Child("Button 3"));

  QAccessibleValueInterface* value = Child("DPI stage")->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 2);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 8);
  EXPECT_EQ(Child("Button 3")->valueInterface(), nullptr);

  // Actions run from the event loop, as the pointer's would.
  Child("Button 3")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Child("Lights")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  Child("DPI stage")->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
  Child("Help")->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  EXPECT_TRUE(clicks_.empty()) << "not while the request is being answered";
  Pump();
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Btn", "Box", "Slider"}));
  EXPECT_TRUE(Child("Lights")->state().checked);
  EXPECT_EQ(value->currentValue().toInt(), 3);
  ASSERT_NE(skin_->FocusElement(), nullptr);
  EXPECT_EQ(skin_->FocusElement()->Name, QStringLiteral("Other"));
  value->setCurrentValue(7);
  Pump();
  EXPECT_EQ(skin_->FindButton("Slider")->SliderPos, 7);
}

// What is announced as elements change needs the platform's accessibility,
// which the offscreen platform lacks: the end-to-end test listens to it.
TEST_F(SkinAccessible, PageBehindIsEmptyAndFocusIsOnTheElement) {
  auto* frontImage = new SkinImageControl(window_.get());
  SkinSurface front(folder_.Path(), "a.ini", 0, 0, window_.get(), frontImage, {});
  frontImage->show();
  front.BringToFront();
  EXPECT_EQ(Panel()->childCount(), 0) << "a page behind another shows nothing";
  EXPECT_TRUE(Panel()->state().invisible);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(frontImage)->childCount(), 9)
      << "every element of the page in front, as it sets none up";

  skin_->BringToFront();
  EXPECT_FALSE(Panel()->state().invisible);
  ASSERT_EQ(Panel()->childCount(), 9);
  skin_->SetCaption("Btn", "Double Click");
  EXPECT_NE(Child("Button 3: Double Click"), nullptr) << "names follow the captions";

  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  skin_->FocusOn(skin_->FindButton("Btn"), Qt::TabFocusReason);
  Pump();
  ASSERT_TRUE(image_->hasFocus());
  EXPECT_TRUE(Child("Button 3")->state().focused);
  EXPECT_FALSE(Child("Buttons")->state().focused);
  EXPECT_EQ(Panel()->focusChild(), Child("Button 3"));
}

}  // namespace
}  // namespace vermio
