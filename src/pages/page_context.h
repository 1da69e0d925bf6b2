// What every configuration page shares with the main window: the mouse
// session that holds the profiles, which profile the window shows, the page
// skins (which the window may rebuild, so they are looked up each time) and
// the skinned message dialog.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "model/profile_record.h"
#include "session/mouse_session.h"
#include "skin/dialog_result.h"
#include "skin/skin_message_dialog.h"

namespace vermio {

class SkinSurface;

// The five pages in the order of the frame's tabs.
constexpr int kPageCount = 5;
constexpr int kPageButtons = 0;
constexpr int kPageSensitivity = 1;
constexpr int kPageMacro = 2;
constexpr int kPageLighting = 3;
constexpr int kPageHelp = 4;

// Caption looks the frame and the pages share: colours are 0x00BBGGRR.
constexpr std::uint32_t kCaptionWhite = 0xFFFFFF;
constexpr std::uint32_t kCaptionAccent = 0xCCA81C;
constexpr int kCaptionBold = 1;

struct PageContext {
  MouseSession* session = nullptr;
  // The profile (0..4) whose tab the window shows: the one the pages edit.
  std::function<int()> shownProfile;
  // The skin of page 0..4, or null when it does not exist.
  std::function<SkinSurface*(int page)> pageSkin;
  // Shows a skinned message dialog.
  std::function<DialogResult(const QString& skinFile)> showSkinDialog;
  // Tells the user of a failure in a message whose words vary.
  std::function<void(const SkinMessage& message)> showMessage;
  // Clears hover and press looks on every skin after menus and dialogs.
  std::function<void()> repaintSkins;

  int ShownProfile() const { return shownProfile ? shownProfile() : 0; }
  ProfileRecord& Edited() const { return session->EditableProfile(ShownProfile()); }
  SkinSurface* Page(int index) const { return pageSkin ? pageSkin(index) : nullptr; }
};

}  // namespace vermio
