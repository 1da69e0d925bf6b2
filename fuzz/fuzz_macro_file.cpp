// Feeds arbitrary bytes to the macro file reader. An input of the file's size
// is also read once more with its checksum made right, so that the list
// operations see every kind of record content: selecting, naming, labelling
// and removing macros must keep the names parallel to the records.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/function_row_builders.h"
#include "model/macro_list.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void ExerciseList(const vermio::MacroFileImage& image, const std::uint8_t* data, std::size_t size) {
  using namespace vermio;
  // Never loaded or saved: the folder is only where the file would be.
  MacroList list("/nonexistent/vermio-fuzz");
  list.SetImage(image, true);
  const int count = list.Count();
  Check(count <= kMaxMacros && list.Names().size() == static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Check(list.Record(i)[2 * kSlotNameMaxUnits] == 0 &&
          list.Record(i)[2 * kSlotNameMaxUnits + 1] == 0);
    Check(list.Names()[static_cast<std::size_t>(i)] == list.MacroName(i));
    const int found = list.FindMacro(list.MacroName(i));
    Check(found >= 0 && found <= i);
    Check(list.MacroEventCount(i) >= 0);
    list.SelectMacro(i);
    Check(list.Selection() == i);
    for (int kind = 0; kind <= 5; ++kind) {
      (void)FunctionCaption(list.WorkingRecord(), kind);
      (void)FunctionCaption(list.Record(i), kind);
    }
  }
  std::size_t k = 0;
  while (list.Count() > 0) {
    const int before = list.Count();
    const int index = size > 0 ? data[k++ % size] % (before + 1) : 0;
    list.SelectMacro(size > 1 ? data[(k * 7) % size] % (before + 1) : 0);
    list.RemoveMacro(index);
    Check(list.Count() == (index < before ? before - 1 : before));
    Check(list.Names().size() == static_cast<std::size_t>(list.Count()));
    Check(list.Selection() < list.Count());
    if (index == before) {
      list.RemoveMacro(0);
    }
  }
  Check(list.Selection() == -1 && list.AddMacro() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vermio;
  const ConstBytes bytes(data, size);
  const std::optional<MacroFileImage> image = ParseMacroFile(bytes);
  if (image) {
    Check(size == kMacroFileSize &&
          ReadU16(bytes, kMacroChecksumOffset) == MacroFileChecksum(bytes));
    ExerciseList(*image, data, size);
  }
  if (size != kMacroFileSize) {
    return 0;
  }
  std::vector<std::uint8_t> sealed(data, data + size);
  WriteU16(sealed, kMacroChecksumOffset, MacroFileChecksum(sealed));
  const std::optional<MacroFileImage> resealed = ParseMacroFile(sealed);
  Check(resealed.has_value() == (ReadU16(sealed, kMacroCountOffset) <= kMaxMacros));
  if (resealed && !image) {
    ExerciseList(*resealed, data, size);
  }
  return 0;
}
