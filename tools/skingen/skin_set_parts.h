// Builders of the individual skins of the default set.
#pragma once

#include <QPainterPath>

#include "skin_description.h"

namespace vermio::skingen {

// All page images share this size; the frame's "Page position" has it.
inline constexpr QSize kPageSize{900, 470};

SkinDescription FrameSkin();
SkinDescription ButtonPageSkin();
SkinDescription SensitivityPageSkin();
SkinDescription MacroPageSkin();
SkinDescription LightingPageSkin();
SkinDescription HelpPageSkin();

SkinDescription MacroPopupSkin();
SkinDescription ShortcutSkin();
SkinDescription FireClickSkin();
SkinDescription FireKeySkin();
SkinDescription ProfileEditSkin();

// A dialog's title as its picture shows it: the program's title for the
// dialog skin (skin/names/dialog_words.h, which screen readers read out), in
// capitals.
QString DialogTitle(const char* file);

// Message dialogs: a title, a message and a smaller note drawn into the
// images; an OK button and, when cancelLabel is not empty, a cancel button.
SkinDescription MessageSkin(const QString& file, const QString& stem, const QString& title,
                            const QString& message, const QString& note, const QString& okLabel,
                            const QString& cancelLabel);

// Message dialogs whose words the program sets: the title drawn into the
// images, the caption elements "Message" and "Message Note", an OK button.
SkinDescription CaptionMessageSkin(const QString& file, const QString& stem, const QString& title);
// The note on a desktop without a tray: a message with OK and the check
// element "Check Dont Show Again".
SkinDescription NoTrayNoteSkin();

// A slider with its tick marks, drawn into the background; ticks are placed
// where the program puts the thumb for each value.
void DrawTicks(QPainter& p, const QRect& slider, int steps);

}  // namespace vermio::skingen
