/*
 * Builds the whole skin set as a list of values, one call to a builder function for each skin. The
 * page and popup builders take no arguments, while the message windows get their file name, image
 * prefix and wording here. The list is made anew on each call, and its order is the order in which
 * the skins are appended.
 */
#include "skin/names/dialog_names.h"
#include "skin_set_parts.h"

namespace vermio::skingen {

std::vector<SkinDescription> DefaultSkins() {
  std::vector<SkinDescription> skins;
  skins.push_back(FrameSkin());
  skins.push_back(ButtonPageSkin());
  skins.push_back(SensitivityPageSkin());
  skins.push_back(MacroPageSkin());
  skins.push_back(LightingPageSkin());
  skins.push_back(HelpPageSkin());
  // The file name comes from a shared constant, but the image prefix is a literal of its own. It
  // has to differ from the other prefixes, or two skins in one folder would claim the same image
  // names.
  skins.push_back(MessageSkin(
      QLatin1String(names::dialog::kResetWarnFile), QStringLiteral("reset_warn"),
      QStringLiteral("RESET PROFILE"),
      QStringLiteral("Reset this profile to its default settings?"),
      QStringLiteral("Buttons, DPI stages, lighting and pointer settings go back to their "
                     "defaults and are written to the mouse."),
      QStringLiteral("RESET"), QStringLiteral("CANCEL")));
  // A notice with nothing to decide passes an empty second button label, where the yes-or-no
  // prompts pass CANCEL.
  skins.push_back(MessageSkin(
      QLatin1String(names::dialog::kClickWarnFile), QStringLiteral("click_warn"),
      QStringLiteral("LEFT CLICK"), QStringLiteral("This button holds the only Left Click."),
      QStringLiteral("Give Left Click to another button first, then change this one."),
      QStringLiteral("OK"), QString()));
  skins.push_back(MessageSkin(
      QLatin1String(names::dialog::kMacroSetWarnFile), QStringLiteral("macro_set_warn"),
      QStringLiteral("RECORD MACRO"), QStringLiteral("Select a macro before recording."),
      QStringLiteral("Create one with New or pick one from the list, then press Record."),
      QStringLiteral("OK"), QString()));
  skins.push_back(MessageSkin(
      QLatin1String(names::dialog::kDeleteMacroWarnFile), QStringLiteral("delete_macro_warn"),
      QStringLiteral("DELETE MACRO"), QStringLiteral("Delete the selected macro?"),
      QStringLiteral("Buttons that play it keep their copy until they are reassigned."),
      QStringLiteral("DELETE"), QStringLiteral("CANCEL")));
  // No message wording is passed here, only the title.
  skins.push_back(CaptionMessageSkin(QLatin1String(names::dialog::kWriteWarnFile),
                                     QStringLiteral("write_warn"),
                                     QStringLiteral("MOUSE NOT UPDATED")));
  skins.push_back(CaptionMessageSkin(QLatin1String(names::dialog::kFileWarnFile),
                                     QStringLiteral("file_warn"),
                                     QStringLiteral("FILE NOT LOADED")));
  skins.push_back(ProfileEditSkin());
  skins.push_back(ShortcutSkin());
  skins.push_back(FireClickSkin());
  skins.push_back(FireKeySkin());
  skins.push_back(MacroPopupSkin());
  skins.push_back(NoTrayNoteSkin());
  return skins;
}

}  // namespace vermio::skingen
