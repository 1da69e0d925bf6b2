// What every configuration page shares with the main window: the profiles,
// the page skins (which the window may rebuild, so they are looked up each
// time) and the skinned message dialog.
#pragma once

#include <QString>
#include <functional>

#include "model/profile_record.h"

namespace vermio {

class SkinSurface;

constexpr int kButtonPageIndex = 0;
constexpr int kSensitivityPageIndex = 1;
constexpr int kMacroPageIndex = 2;
constexpr int kLightingPageIndex = 3;

struct PageContext {
  ModelState* state = nullptr;
  // The skin of page 0..4, or null when it does not exist.
  std::function<SkinSurface*(int page)> pageSkin;
  // Shows a skinned message dialog; returns 1 when it was confirmed.
  std::function<int(const QString& skinFile)> showSkinDialog;
  // Clears hover and press looks on every skin after menus and dialogs.
  std::function<void()> repaintSkins;

  ProfileRecord& Edited() const {
    return state->Profiles[static_cast<std::size_t>(state->EditedProfile)];
  }
  SkinSurface* Page(int index) const { return pageSkin ? pageSkin(index) : nullptr; }
};

}  // namespace vermio
