#include "model/captions.h"

namespace vermio {

const CaptionList& EnglishCaptions() {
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

namespace {
const CaptionList*& InUse() {
  static const CaptionList* list = &EnglishCaptions();
  return list;
}
}  // namespace

void SetCaptionListInUse(const CaptionList* list) {
  InUse() = list;
}

std::string CaptionText(int index) {
  const CaptionList* list = InUse();
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
    return {};
  }
  return (*list)[static_cast<std::size_t>(index)];
}

}  // namespace vermio
