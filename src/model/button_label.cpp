/*
 * Chooses a button's text by the low four bits of its row's category: FunctionCaption labels the
 * macro-manager kinds from the whole slot, and other categories show the caption stored in the
 * row.
 */
#include "model/button_label.h"

#include "model/captions.h"
#include "model/function_row_builders.h"
#include "model/slot_record.h"

namespace vermio {

std::string ButtonLabel(ConstBytes slot) {
  const ConstBytes row = SlotRow(slot);
  switch (row[kRowCategoryOffset] & 0x0F) {
    case kCategoryFireClick:
      return FunctionCaption(slot, 1);
    case kCategoryHotKey:
      return FunctionCaption(slot, 0);
    case kCategoryFireKey:
      return FunctionCaption(slot, 2);
    case kCategoryMacro:
      return FunctionCaption(slot, 4);
    default:
      return CaptionText(row[kRowCaptionIndexOffset]);
  }
}

}  // namespace vermio
