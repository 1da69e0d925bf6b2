// What each dialog skin says, in words: the window title of the dialog and,
// for the message dialogs whose words are drawn into their images, the
// message and its note. The window system shows the title; screen readers
// read the words, since a picture tells them nothing; the default skin set
// draws the same words into its images.
#pragma once

#include <string_view>

#include "skin/names/dialog_names.h"
#include "skin/names/key_editor_names.h"
#include "skin/names/macro_manager_names.h"
#include "skin/names/profile_dialog_names.h"

namespace vermio::names::dialog {

struct DialogWords {
  const char* file;     // the dialog skin
  const char* title;    // the window's title
  const char* message;  // what the dialog says; empty where the program sets it
  const char* note;     // what to do about it
};

inline constexpr DialogWords kDialogWords[] = {
    {kResetWarnFile, "Reset Profile", "Reset this profile to its default settings?",
     "Buttons, DPI stages, lighting and pointer settings go back to their defaults and are "
     "written to the mouse."},
    {kClickWarnFile, "Left Click", "This button holds the only Left Click.",
     "Give Left Click to another button first, then change this one."},
    {kMacroSetWarnFile, "Record Macro", "Select a macro before recording.",
     "Create one with New or pick one from the list, then press Record."},
    {kDeleteMacroWarnFile, "Delete Macro", "Delete the selected macro?",
     "Buttons that play it keep their copy until they are reassigned."},
    {kWriteWarnFile, "Mouse Not Updated", "", ""},
    {kFileWarnFile, "File Not Loaded", "", ""},
    {profile_dialog::kFile, "Profile", "", ""},
    {key_editor::kShortcutFile, "Key Combination", "", ""},
    {key_editor::kFireClickFile, "Mouse Click Repeat", "", ""},
    {key_editor::kFireKeyFile, "Key Repeat", "", ""},
    {macro_manager::kPopupFile, "Macro Key", "", ""},
};

// The words of a dialog skin, or null for a skin file not listed.
constexpr const DialogWords* WordsOf(std::string_view file) {
  for (const DialogWords& words : kDialogWords) {
    if (file == words.file) {
      return &words;
    }
  }
  return nullptr;
}

}  // namespace vermio::names::dialog
