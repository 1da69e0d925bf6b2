// Every skin file the program opens, each with the element names the program
// relies on in it, gathered from the names headers of the skins. A skin set
// that lacks one of them leaves something of the window without its element.
#pragma once

#include <string>
#include <vector>

#include "skin/names/buttons_names.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/names/help_names.h"
#include "skin/names/key_editor_names.h"
#include "skin/names/lighting_names.h"
#include "skin/names/macro_manager_names.h"
#include "skin/names/no_tray_note_names.h"
#include "skin/names/profile_dialog_names.h"
#include "skin/names/sensitivity_names.h"

namespace vermio::names {

struct SkinFileNames {
  const char* file;
  std::vector<std::string> names;
};

inline std::vector<SkinFileNames> SkinSetNames() {
  return {
      {frame::kFile, frame::Names()},
      {buttons::kFile, buttons::Names()},
      {sensitivity::kFile, sensitivity::Names()},
      {macro_manager::kPageFile, macro_manager::PageNames()},
      {lighting::kFile, lighting::Names()},
      {help::kFile, help::Names()},
      {dialog::kResetWarnFile, dialog::QuestionNames()},
      {dialog::kClickWarnFile, dialog::NoticeNames()},
      {dialog::kMacroSetWarnFile, dialog::NoticeNames()},
      {dialog::kDeleteMacroWarnFile, dialog::QuestionNames()},
      {dialog::kWriteWarnFile, dialog::WordedMessageNames()},
      {dialog::kFileWarnFile, dialog::WordedMessageNames()},
      {profile_dialog::kFile, profile_dialog::Names()},
      {key_editor::kShortcutFile, key_editor::ShortcutNames()},
      {key_editor::kFireClickFile, key_editor::FireNames()},
      {key_editor::kFireKeyFile, key_editor::FireNames()},
      {macro_manager::kPopupFile, macro_manager::PopupNames()},
      {no_tray_note::kFile, no_tray_note::Names()},
  };
}

}  // namespace vermio::names
