/*
 * Keeps the captions as three parallel lists, so one number names the same text in each language,
 * and hands them out by number. A locale name becomes a language, the language a pair of lists,
 * and the font choice checks that pair against the installed fonts. CaptionText does not use the
 * pair: it reads a shared pointer that starts at the English list and changes only through
 * SetCaptionListInUse. The lists are built on first use and last until the program ends, so they
 * are passed around as plain pointers without an owner.
 */
#include "model/captions.h"

#include <string_view>

namespace vermio {

// An entry's position is its meaning: catalogue rows and the button menu store these numbers.
// Inserting or removing a text in the middle would shift every later caption, and the same change
// is needed in all three lists.
const CaptionList& EnglishCaptions() {
  // Entry 3 starts with a space so that it can follow a button name directly: "LB" and " Click"
  // join to "LB Click". Texts are not unique, since 9 and 30 are both "DPI Switch", so a text
  // alone does not identify an index.
  static const CaptionList list = {
      "LB",                      // 0
      "RB",                      // 1
      "MB",                      // 2
      " Click",                  // 3
      "DPI Set",                 // 4
      "Configuration",           // 5
      "Exit",                    // 6
      "Assign Macro",            // 7
      "Multimedia",              // 8
      "DPI Switch",              // 9
      "Report Rate",             // 10
      "Basic Commands",          // 11
      "Windows",                 // 12
      "Left Click",              // 13
      "Right Click",             // 14
      "Middle Button",           // 15
      "Double Click",            // 16
      "Keyboard keys",           // 17
      "Mouse click",             // 18
      "Combo Key",               // 19
      "Back",                    // 20
      "Forward",                 // 21
      "Open player",             // 22
      "Pre Track",               // 23
      "Next Track",              // 24
      "Play / pause",            // 25
      "Stop",                    // 26
      "Mute",                    // 27
      "Volume+",                 // 28
      "Volume-",                 // 29
      "DPI Switch",              // 30
      "DPI+",                    // 31
      "DPI-",                    // 32
      "Report rate cycle",       // 33
      "Report rate +",           // 34
      "Report rate -",           // 35
      "Copy",                    // 36
      "Cut",                     // 37
      "New",                     // 38
      "Open",                    // 39
      "Paste",                   // 40
      "Print",                   // 41
      "Redo",                    // 42
      "Save",                    // 43
      "Select All",              // 44
      "Undo",                    // 45
      "My computer",             // 46
      "WWW Home",                // 47
      "Close windows",           // 48
      "Find",                    // 49
      "Maximized",               // 50
      "Minimized",               // 51
      "Show Desktop",            // 52
      "Run",                     // 53
      "Macro Key",               // 54
      "Select a macro",          // 55
      "Shift",                   // 56
      "Tilt wheel Left click",   // 57
      "Tilt wheel Right click",  // 58
      "Scroll up",               // 59
      "Scroll down",             // 60
      "Fire button",             // 61
      "Windows key",             // 62
      "Calculator",              // 63
      "Email",                   // 64
      "www Favorites",           // 65
      "www Forward",             // 66
      "www Back",                // 67
      "www Stop",                // 68
      "www Refresh",             // 69
      "www Search",              // 70
      "Open Driver",             // 71
      "Profile",                 // 72
      "Profile cycle",           // 73
      "Profile up",              // 74
      "Profile down",            // 75
      "Assign a launch",         // 76
      "Button off",              // 77
      "Arial",                   // 78
  };
  return list;
}

// Follows the English list index by index. Two entries may share a text here that differs in
// English: 2 and 15 are both "中鍵", but "MB" and "Middle Button" there.
const CaptionList& TraditionalChineseCaptions() {
  static const CaptionList list = {
      "左鍵",          // 0
      "右鍵",          // 1
      "中鍵",          // 2
      " 點擊",         // 3
      "DPI 設定",      // 4
      "設定",          // 5
      "結束",          // 6
      "指定巨集",      // 7
      "多媒體",        // 8
      "DPI 切換",      // 9
      "回報率",        // 10
      "基本指令",      // 11
      "視窗",          // 12
      "左鍵點擊",      // 13
      "右鍵點擊",      // 14
      "中鍵",          // 15
      "左鍵雙擊",      // 16
      "鍵盤按鍵",      // 17
      "滑鼠點擊",      // 18
      "組合鍵",        // 19
      "後退",          // 20
      "前進",          // 21
      "開啟播放器",    // 22
      "上一曲",        // 23
      "下一曲",        // 24
      "播放 / 暫停",   // 25
      "停止",          // 26
      "靜音",          // 27
      "音量+",         // 28
      "音量-",         // 29
      "DPI 切換",      // 30
      "DPI+",          // 31
      "DPI-",          // 32
      "回報率循環",    // 33
      "回報率 +",      // 34
      "回報率 -",      // 35
      "複製",          // 36
      "剪下",          // 37
      "新增",          // 38
      "開啟",          // 39
      "貼上",          // 40
      "列印",          // 41
      "重做",          // 42
      "儲存",          // 43
      "全選",          // 44
      "復原",          // 45
      "我的電腦",      // 46
      "網頁首頁",      // 47
      "關閉視窗",      // 48
      "尋找",          // 49
      "最大化",        // 50
      "最小化",        // 51
      "顯示桌面",      // 52
      "執行",          // 53
      "巨集鍵",        // 54
      "選擇巨集",      // 55
      "Shift",         // 56
      "滾輪左傾",      // 57
      "滾輪右傾",      // 58
      "向上捲動",      // 59
      "向下捲動",      // 60
      "連發鍵",        // 61
      "Windows 鍵",    // 62
      "小算盤",        // 63
      "電子郵件",      // 64
      "網頁我的最愛",  // 65
      "網頁前進",      // 66
      "網頁後退",      // 67
      "網頁停止",      // 68
      "網頁重新整理",  // 69
      "網頁搜尋",      // 70
      "開啟驅動程式",  // 71
      "設定檔",        // 72
      "設定檔循環",    // 73
      "設定檔向上",    // 74
      "設定檔向下",    // 75
      "指定啟動程式",  // 76
      "按鍵關閉",      // 77
      "微軟正黑體",    // 78
  };
  return list;
}

// Kept as a list of its own because the wording differs from the Traditional one, not just the
// characters: entry 45 is "撤销" here and "復原" there. Entry 78 is again a font name, so it must
// match an installed font's name exactly.
const CaptionList& SimplifiedChineseCaptions() {
  static const CaptionList list = {
      "左键",          // 0
      "右键",          // 1
      "中键",          // 2
      " 点击",         // 3
      "DPI 设置",      // 4
      "设置",          // 5
      "退出",          // 6
      "指定宏",        // 7
      "多媒体",        // 8
      "DPI 切换",      // 9
      "回报率",        // 10
      "基本命令",      // 11
      "窗口",          // 12
      "左键单击",      // 13
      "右键单击",      // 14
      "中键",          // 15
      "左键双击",      // 16
      "键盘按键",      // 17
      "鼠标点击",      // 18
      "组合键",        // 19
      "后退",          // 20
      "前进",          // 21
      "打开播放器",    // 22
      "上一曲",        // 23
      "下一曲",        // 24
      "播放 / 暂停",   // 25
      "停止",          // 26
      "静音",          // 27
      "音量+",         // 28
      "音量-",         // 29
      "DPI 切换",      // 30
      "DPI+",          // 31
      "DPI-",          // 32
      "回报率循环",    // 33
      "回报率 +",      // 34
      "回报率 -",      // 35
      "复制",          // 36
      "剪切",          // 37
      "新建",          // 38
      "打开",          // 39
      "粘贴",          // 40
      "打印",          // 41
      "重做",          // 42
      "保存",          // 43
      "全选",          // 44
      "撤销",          // 45
      "我的电脑",      // 46
      "网页主页",      // 47
      "关闭窗口",      // 48
      "查找",          // 49
      "最大化",        // 50
      "最小化",        // 51
      "显示桌面",      // 52
      "运行",          // 53
      "宏键",          // 54
      "选择宏",        // 55
      "Shift",         // 56
      "滚轮左倾",      // 57
      "滚轮右倾",      // 58
      "向上滚动",      // 59
      "向下滚动",      // 60
      "连发键",        // 61
      "Windows 键",    // 62
      "计算器",        // 63
      "电子邮件",      // 64
      "网页收藏夹",    // 65
      "网页前进",      // 66
      "网页后退",      // 67
      "网页停止",      // 68
      "网页刷新",      // 69
      "网页搜索",      // 70
      "打开驱动程序",  // 71
      "配置文件",      // 72
      "配置文件循环",  // 73
      "配置文件向上",  // 74
      "配置文件向下",  // 75
      "指定启动程序",  // 76
      "按键关闭",      // 77
      "宋体",          // 78
  };
  return list;
}

CaptionLanguage LanguageOfLocale(std::string_view locale) {
  // "zh_TW.UTF-8", "zh-HK", "zh_CN@pinyin": the language and region before
  // any encoding or modifier.
  const std::string_view region = locale.substr(0, locale.find_first_of(".@"));
  // The length test comes first so that positions 2 to 4 exist before they are read. A bare "zh"
  // is too short and ends up as English, as does an empty locale.
  if (region.size() >= 5 && region.substr(0, 2) == "zh" && (region[2] == '_' || region[2] == '-')) {
    // Just two letters after the separator are compared, and case matters. "zh_TW.UTF-8" gives
    // "TW", while a name with a script part such as "zh_Hant_TW" gives "Ha", matches no country
    // and falls through to English.
    const std::string_view country = region.substr(3, 2);
    if (country == "TW" || country == "HK" || country == "MO") {
      return CaptionLanguage::TraditionalChinese;
    }
    if (country == "CN" || country == "SG") {
      return CaptionLanguage::SimplifiedChinese;
    }
  }
  return CaptionLanguage::English;
}

// English leaves the switch to share the last return, so a value outside the enumeration also gets
// a valid list. Without a default label, compilers can warn when a new language has no case.
const CaptionList& CaptionListOf(CaptionLanguage language) {
  switch (language) {
    case CaptionLanguage::TraditionalChinese:
      return TraditionalChineseCaptions();
    case CaptionLanguage::SimplifiedChinese:
      return SimplifiedChineseCaptions();
    case CaptionLanguage::English:
      break;
  }
  return EnglishCaptions();
}

// On an English system both pointers refer to the same list, so the font choice then has no real
// alternative.
CaptionLists ChooseCaptionLists(CaptionLanguage systemLanguage) {
  return CaptionLists{&EnglishCaptions(), &CaptionListOf(systemLanguage)};
}

// Both pointers must be set and both lists must reach index 78, as neither is checked here. Font
// names are compared exactly, including case.
std::string ChooseInterfaceFont(const CaptionLists& lists,
                                const std::vector<std::string>& installedFonts) {
  const std::string& preferred = (*lists.inUse)[kCaptionFontName];
  const std::string& fallback = (*lists.system)[kCaptionFontName];
  // One pass looks for both fonts, because the fallback matters only once the preferred font is
  // known to be absent. The loop stops early when both have been found.
  bool havePreferred = false;
  bool haveFallback = false;
  for (const std::string& font : installedFonts) {
    havePreferred = havePreferred || font == preferred;
    haveFallback = haveFallback || font == fallback;
    if (havePreferred && haveFallback) {
      break;
    }
  }
  // The fallback wins in just one of four cases. With "微軟正黑體" installed and "Arial" not, the
  // former is returned; with neither installed the result is still "Arial", so the returned font
  // is not guaranteed to exist.
  return !havePreferred && haveFallback ? fallback : preferred;
}

namespace {
// Returns a reference to the pointer itself, so that the setter can assign through it. As a
// function-local static it is set up on the first call, which makes it usable even while other
// globals are still being initialised.
const CaptionList*& InUse() {
  static const CaptionList* list = &EnglishCaptions();
  return list;
}
}  // namespace

// Stores the pointer, not a copy, so a list passed here must outlive its use; the built-in lists
// do. The change affects later CaptionText calls, while strings already returned are copies and
// keep their text.
void SetCaptionListInUse(const CaptionList* list) {
  InUse() = list;
}

std::string CaptionText(int index) {
  const CaptionList* list = InUse();
  // The null test must come before size(). The upper bound is the actual size of the list in use,
  // not kCaptionCount, so a shorter list gives empty texts instead of a read past its end.
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
    return {};
  }
  return (*list)[static_cast<std::size_t>(index)];
}

}  // namespace vermio
