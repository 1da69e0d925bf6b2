// Element names the window skins share (the OK, cancel and close buttons),
// and the six message dialogs: skin_reset_warn.ini, skin_click_warn.ini,
// skin_macro_set_warn.ini, skin_delete_macro_warn.ini, skin_write_warn.ini and
// skin_file_warn.ini.
#pragma once

#include <string>
#include <vector>

namespace vermio::names::dialog {

// The message dialogs. Their message is drawn into the images, except in the
// write and file warnings, whose words the program sets into kMessage and
// kMessageNote.
inline constexpr char kResetWarnFile[] = "skin_reset_warn.ini";
inline constexpr char kClickWarnFile[] = "skin_click_warn.ini";
inline constexpr char kMacroSetWarnFile[] = "skin_macro_set_warn.ini";
inline constexpr char kDeleteMacroWarnFile[] = "skin_delete_macro_warn.ini";
inline constexpr char kWriteWarnFile[] = "skin_write_warn.ini";
inline constexpr char kFileWarnFile[] = "skin_file_warn.ini";

// Confirm, cancel and the close box, in every window skin that has them
// (also the frame and the macro page).
inline constexpr char kOk[] = "BUTTON_OK";
inline constexpr char kCancel[] = "BUTTON_CANCEL";
inline constexpr char kExit[] = "BUTTON_EXIT";

// Other skins' names for the same buttons, which the profile window and the
// editors accept as well; the default set does not use them.
inline constexpr char kOkUpper[] = "OK";
inline constexpr char kOkTitle[] = "Ok";
inline constexpr char kCancelTitle[] = "Cancel";
inline constexpr char kCancleTitle[] = "Cancle";
inline constexpr char kExitTitle[] = "Exit";

// The captions of the messages whose words vary: what happened, and what to
// do. A skin without them shows its images alone.
inline constexpr char kMessage[] = "Message";
inline constexpr char kMessageNote[] = "Message Note";

// What the program relies on in a question (reset, delete): confirm, cancel
// and close.
inline std::vector<std::string> QuestionNames() {
  return {kOk, kCancel, kExit};
}

// In a notice (click, macro set): the button that closes it.
inline std::vector<std::string> NoticeNames() {
  return {kOk};
}

// In a message with words (write, file): both captions and OK.
inline std::vector<std::string> WordedMessageNames() {
  return {kMessage, kMessageNote, kOk};
}

}  // namespace vermio::names::dialog
