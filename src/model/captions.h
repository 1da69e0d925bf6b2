// The caption list: 79 texts that name functions, menus and the tray menu.
// Index 0..12 are not functions (button names for fire clicks, menu headers,
// tray captions), 13..77 caption functions, 78 is the interface font name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vermio {

constexpr int kCaptionCount = 79;

// Caption indices used outside the function rows.
constexpr int kCaptionLeftButton = 0;
constexpr int kCaptionClickSuffix = 3;
constexpr int kCaptionTrayConfiguration = 5;
constexpr int kCaptionTrayExit = 6;
constexpr int kCaptionFontName = 78;

using CaptionList = std::vector<std::string>;  // UTF-8

const CaptionList& EnglishCaptions();
const CaptionList& TraditionalChineseCaptions();
const CaptionList& SimplifiedChineseCaptions();

enum class CaptionLanguage { English, TraditionalChinese, SimplifiedChinese };

// The caption language of a locale name such as "zh_TW.UTF-8": Taiwan, Hong
// Kong and Macau read Traditional Chinese, mainland China and Singapore
// Simplified Chinese, everything else English.
CaptionLanguage LanguageOfLocale(std::string_view locale);

const CaptionList& CaptionListOf(CaptionLanguage language);

// The list whose captions are shown (always English) and the list of the
// system's language, which only supplies the fallback font.
struct CaptionLists {
  const CaptionList* inUse;
  const CaptionList* system;
};
CaptionLists ChooseCaptionLists(CaptionLanguage systemLanguage);

// The interface font: the font of the list in use, unless it is not installed
// and the system list's font is.
std::string ChooseInterfaceFont(const CaptionLists& lists,
                                const std::vector<std::string>& installedFonts);

// The list that CaptionText reads; English unless the window chose another.
// Passing nullptr leaves no list in use.
void SetCaptionListInUse(const CaptionList* list);

// The caption at index in the list in use; empty for an index outside the
// list or when no list is in use.
std::string CaptionText(int index);

}  // namespace vermio
