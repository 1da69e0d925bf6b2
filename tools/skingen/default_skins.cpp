/*
 * Collects the skins by calling one builder for each and appending its result to a list in a fixed
 * order. The dialogs with a message go through WordedMessage, which looks the text up by file
 * name, so the drawn words come from the same table as the spoken ones.
 */
#include "skin/names/dialog_words.h"
#include "skin_set_parts.h"

namespace vermio::skingen {

namespace {

// The message and note the program reads out for the dialog, drawn.
SkinDescription WordedMessage(const char* file, const char* stem, const QString& okLabel,
                              const QString& cancelLabel) {
  // The file must be one that WordsOf has words for, because the result is dereferenced at once.
  const names::dialog::DialogWords& words = *names::dialog::WordsOf(file);
  // The texts are decoded as UTF-8, while the file name and stem are read as Latin-1 and so should
  // stay plain ASCII.
  return MessageSkin(QLatin1String(file), QLatin1String(stem), DialogTitle(file),
                     QString::fromUtf8(words.message), QString::fromUtf8(words.note), okLabel,
                     cancelLabel);
}

}  // namespace

std::vector<SkinDescription> DefaultSkins() {
  std::vector<SkinDescription> skins;
  skins.push_back(FrameSkin());
  skins.push_back(ButtonPageSkin());
  skins.push_back(SensitivityPageSkin());
  skins.push_back(MacroPageSkin());
  skins.push_back(LightingPageSkin());
  skins.push_back(HelpPageSkin());
  skins.push_back(WordedMessage(names::dialog::kResetWarnFile, "reset_warn",
                                QStringLiteral("RESET"), QStringLiteral("CANCEL")));
  // The null QString stands in the place of the cancel label, as this dialog has OK alone.
  skins.push_back(
      WordedMessage(names::dialog::kClickWarnFile, "click_warn", QStringLiteral("OK"), QString()));
  skins.push_back(WordedMessage(names::dialog::kMacroSetWarnFile, "macro_set_warn",
                                QStringLiteral("OK"), QString()));
  skins.push_back(WordedMessage(names::dialog::kDeleteMacroWarnFile, "delete_macro_warn",
                                QStringLiteral("DELETE"), QStringLiteral("CANCEL")));
  // This skin and the next pass no message, note or button labels from here, just file, stem and
  // title.
  skins.push_back(CaptionMessageSkin(QLatin1String(names::dialog::kWriteWarnFile),
                                     QStringLiteral("write_warn"),
                                     DialogTitle(names::dialog::kWriteWarnFile)));
  skins.push_back(CaptionMessageSkin(QLatin1String(names::dialog::kFileWarnFile),
                                     QStringLiteral("file_warn"),
                                     DialogTitle(names::dialog::kFileWarnFile)));
  skins.push_back(ProfileEditSkin());
  skins.push_back(ShortcutSkin());
  skins.push_back(FireClickSkin());
  skins.push_back(FireKeySkin());
  skins.push_back(MacroPopupSkin());
  skins.push_back(NoTrayNoteSkin());
  return skins;
}

}  // namespace vermio::skingen
