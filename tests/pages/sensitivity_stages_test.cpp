// The sensitivity page over a skin that offers six DPI stages, three of them
// without a DPI slider: every stage element shows the edited profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/profile_record.h"
#include "pages/click_table.h"
#include "pages/sensitivity_page.h"
#include "skin/skin_surface.h"
#include "skin/skin_test_folder.h"

namespace vermio {
namespace {

using namespace skin_test;

// Header bytes of DPI stage k: enabled at 5 + 5k.
constexpr std::size_t kCurrentStageByte = 1;
std::size_t EnabledByte(int k) {
  return 5 + 5 * static_cast<std::size_t>(k);
}

class SixStages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> elements;
    for (int k = 0; k < 6; ++k) {
      elements.push_back("Mode" + std::to_string(k + 1) + "," + std::to_string(10 + 30 * k) +
                         ",10,20,20");
      elements.push_back("DPICheck" + std::to_string(k + 1) + "," + std::to_string(10 + 30 * k) +
                         ",40,20,20");
    }
    for (int k = 0; k < 3; ++k) {
      elements.push_back("DPI" + std::to_string(k + 1) + ",10," + std::to_string(70 + 20 * k) +
                         ",100,15");
    }
    folder_.WriteLooks(200, 140);
    folder_.WriteSkin("skin_sensitivity.ini", elements);
    skin_ = std::make_unique<SkinSurface>(folder_.Path(), "skin_sensitivity.ini", 0, 0, nullptr,
                                          nullptr, nullptr);
    for (int p = 0; p < kProfileCount; ++p) {
      BuildDefaultProfile(state_.Profiles[static_cast<std::size_t>(p)], p);
    }
    PageContext context;
    context.state = &state_;
    context.pageSkin = [this](int page) {
      return page == kPageSensitivity ? skin_.get() : nullptr;
    };
    page_ = std::make_unique<SensitivityPage>(context, nullptr);
    page_->SetUpElements(*skin_);
  }

  Bytes Header(int profile) {
    return ProfileHeader(state_.Profiles[static_cast<std::size_t>(profile)]);
  }
  void ShowProfile(int profile) {
    state_.EditedProfile = profile;
    page_->ShowSensitivity(false);
  }
  bool Checked(const QString& name) const { return skin_->IsChecked(name); }
  bool Enabled(const QString& name) const { return skin_->FindButton(name)->Enabled; }

  SkinFolder folder_;
  std::unique_ptr<SkinSurface> skin_;
  ModelState state_;
  std::unique_ptr<SensitivityPage> page_;
};

TEST_F(SixStages, EveryStageFollowsAProfileSwitch) {
  // Profile 0: stages 4..6 on, stage 5 current. Profile 1: the defaults
  // (stages 1..3 on, stage 3 current, 4..6 off).
  for (int k = 3; k < 6; ++k) {
    Header(0)[EnabledByte(k)] = 1;
  }
  Header(0)[kCurrentStageByte] = 4;
  ShowProfile(0);
  for (int k = 4; k <= 6; ++k) {
    EXPECT_TRUE(Checked(QStringLiteral("DPICheck%1").arg(k))) << k;
    EXPECT_TRUE(Enabled(QStringLiteral("Mode%1").arg(k))) << k;
  }
  EXPECT_TRUE(Checked(QStringLiteral("Mode5")));

  ShowProfile(1);
  for (int k = 4; k <= 6; ++k) {
    EXPECT_FALSE(Checked(QStringLiteral("DPICheck%1").arg(k)))
        << k << " kept the last profile's tick";
    EXPECT_FALSE(Enabled(QStringLiteral("Mode%1").arg(k))) << k;
  }
  EXPECT_TRUE(Checked(QStringLiteral("Mode3")));
  EXPECT_FALSE(Checked(QStringLiteral("Mode5")));
}

TEST_F(SixStages, ACurrentStageWithoutItsElementShowsNoStage) {
  ShowProfile(1);
  ASSERT_TRUE(Checked(QStringLiteral("Mode3")));
  // Stage 8 (0-based 7) is current, which no skin element offers.
  Header(0)[kCurrentStageByte] = 7;
  ShowProfile(0);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FALSE(Checked(QStringLiteral("Mode%1").arg(k))) << k;
  }
  // Choosing a stage on the page works again from there.
  page_->OnElementClicked(*skin_, *skin_->FindButton(QStringLiteral("Mode6")));
  EXPECT_EQ(Header(0)[kCurrentStageByte], 5);
  EXPECT_TRUE(Checked(QStringLiteral("Mode6")));
}

}  // namespace
}  // namespace vermio
