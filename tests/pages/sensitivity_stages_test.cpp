// The sensitivity page over a skin that offers six DPI stages, three of them
// without a DPI slider: every stage element shows the edited profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/profile_record.h"
#include "pages/click_table.h"
#include "pages/sensitivity_page.h"
#include "skin/names/sensitivity_names.h"
#include "skin/skin_surface.h"
#include "skin/skin_test_folder.h"
#include "test_support/element_name.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using testing::Name;
using namespace skin_test;
namespace elements = names::sensitivity;

// Header bytes of DPI stage k: enabled at 5 + 5k.
constexpr std::size_t kCurrentStageByte = 1;
std::size_t EnabledByte(int k) {
  return 5 + 5 * static_cast<std::size_t>(k);
}

class SixStages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> lines;
    for (int k = 0; k < 6; ++k) {
      lines.push_back(elements::Mode(k + 1) + "," + std::to_string(10 + 30 * k) + ",10,20,20");
      lines.push_back(elements::DpiCheck(k + 1) + "," + std::to_string(10 + 30 * k) + ",40,20,20");
    }
    for (int k = 0; k < 3; ++k) {
      lines.push_back(elements::DpiSlider(k + 1) + ",10," + std::to_string(70 + 20 * k) +
                      ",100,15");
    }
    // The rest of what the page needs, in a row along the bottom.
    int x = 0;
    for (const std::string& name : elements::Names()) {
      const bool placed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.compare(0, name.size() + 1, name + ",") == 0;
      });
      if (!placed) {
        lines.push_back(name + "," + std::to_string(x) + ",130,5,5");
        x += 6;
      }
    }
    folder_.WriteLooks(200, 140);
    folder_.WriteSkin(Name(elements::kFile), lines);
    skin_ = std::make_unique<SkinSurface>(folder_.Path(), Name(elements::kFile), 0, 0, nullptr,
                                          nullptr, nullptr);
    SessionSetup setup;
    setup.configFolder = files_.path() / "config";
    setup.settingsFile = files_.path() / "config.ini";
    session_ = std::make_unique<MouseSession>(std::move(setup));
    for (int p = 0; p < kProfileCount; ++p) {
      BuildDefaultProfile(session_->EditableProfile(p), p);
    }
    PageContext context;
    context.session = session_.get();
    context.shownProfile = [this] { return shown_; };
    context.pageSkin = [this](int page) {
      return page == kPageSensitivity ? skin_.get() : nullptr;
    };
    page_ = std::make_unique<SensitivityPage>(context, nullptr);
    page_->SetUpElements(*skin_);
  }

  Bytes Header(int profile) { return ProfileHeader(session_->EditableProfile(profile)); }
  void ShowProfile(int profile) {
    shown_ = profile;
    page_->ShowSensitivity(false);
  }
  bool Checked(const QString& name) const { return skin_->IsChecked(name); }
  bool Enabled(const QString& name) const { return skin_->FindButton(name)->Enabled; }

  TempDir files_;
  std::unique_ptr<MouseSession> session_;
  int shown_ = 0;
  SkinFolder folder_;
  std::unique_ptr<SkinSurface> skin_;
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
    EXPECT_TRUE(Checked(Name(elements::DpiCheck(k)))) << k;
    EXPECT_TRUE(Enabled(Name(elements::Mode(k)))) << k;
  }
  EXPECT_TRUE(Checked(Name(elements::Mode(5))));

  ShowProfile(1);
  for (int k = 4; k <= 6; ++k) {
    EXPECT_FALSE(Checked(Name(elements::DpiCheck(k)))) << k << " kept the last profile's tick";
    EXPECT_FALSE(Enabled(Name(elements::Mode(k)))) << k;
  }
  EXPECT_TRUE(Checked(Name(elements::Mode(3))));
  EXPECT_FALSE(Checked(Name(elements::Mode(5))));
}

TEST_F(SixStages, ACurrentStageWithoutItsElementShowsNoStage) {
  ShowProfile(1);
  ASSERT_TRUE(Checked(Name(elements::Mode(3))));
  // Stage 8 (0-based 7) is current, which no skin element offers.
  Header(0)[kCurrentStageByte] = 7;
  ShowProfile(0);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FALSE(Checked(Name(elements::Mode(k)))) << k;
  }
  // Choosing a stage on the page works again from there.
  page_->OnElementClicked(*skin_, *skin_->FindButton(Name(elements::Mode(6))));
  EXPECT_EQ(Header(0)[kCurrentStageByte], 5);
  EXPECT_TRUE(Checked(Name(elements::Mode(6))));
}

}  // namespace
}  // namespace vermio
