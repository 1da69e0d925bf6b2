// Feeds arbitrary bytes to the JSON reader, and what it accepts to the writer
// and back: besides memory safety it checks that a value written reads back
// equal (reals aside, whose last digit may round), and that a document of
// profile settings is either taken or refused with a reason, and that what
// it sets on the buttons reads back in forms that write the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/json.h"
#include "model/button_function.h"
#include "model/profile_keys.h"
#include "model/profile_record.h"

namespace {

bool HasReal(const vermio::JsonValue& value) {
  if (value.GetKind() == vermio::JsonValue::Kind::Real) {
    return true;
  }
  if (const auto* array = value.AsArray()) {
    for (const auto& item : *array) {
      if (HasReal(item)) return true;
    }
  }
  if (const auto* object = value.AsObject()) {
    for (const auto& member : *object) {
      if (HasReal(member.second)) return true;
    }
  }
  return false;
}

// Every button reads in a form that, given back to its slot, writes the same
// 295 bytes (macro:NAME aside: without a macro list it cannot be bound).
void CheckButtonForms(const vermio::ProfileRecord& record) {
  for (int b = 0; b < vermio::kButtonCount; ++b) {
    const vermio::ConstBytes slot = vermio::ProfileSlot(record, b, 0);
    const std::string form = vermio::ButtonFunctionForm(slot, nullptr);
    if (form.rfind("macro:", 0) == 0) {
      continue;
    }
    vermio::SlotRecord again{};
    std::copy(slot.begin(), slot.end(), again.begin());
    if (vermio::AssignButtonFunction(again, form, nullptr) ||
        !std::equal(again.begin(), again.end(), slot.begin(), slot.end())) {
      std::abort();
    }
  }
}

// The settings members with text, integer or boolean values, set on a
// default profile: every outcome must be a refusal or a change, and a change
// reads back in forms that write it again.
void TrySettings(const vermio::JsonValue& value) {
  const vermio::JsonValue* settings = value.Find("settings");
  if (settings == nullptr || settings->AsObject() == nullptr) {
    return;
  }
  vermio::KeyValues values;
  for (const auto& [name, v] : *settings->AsObject()) {
    if (const bool* b = v.AsBoolean()) values.emplace_back(name, *b);
    if (const std::int64_t* i = v.AsInteger()) values.emplace_back(name, *i);
    if (const std::string* s = v.AsString()) values.emplace_back(name, *s);
  }
  vermio::ProfileRecord record{};
  vermio::BuildDefaultProfile(record, 0);
  const vermio::ProfileRecord before = record;
  const vermio::KeyChange change = vermio::ApplyProfileKeys(record, values, nullptr);
  if (change.error && record != before) {
    std::abort();
  }
  if (!change.error) {
    CheckButtonForms(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vermio::JsonParseResult parsed = vermio::ParseJson(text);
  if (!parsed.value) {
    if (parsed.error.empty()) std::abort();
    return 0;
  }
  const vermio::JsonParseResult again = vermio::ParseJson(vermio::WriteJson(*parsed.value));
  if (!again.value || (!HasReal(*parsed.value) && *again.value != *parsed.value)) {
    std::abort();
  }
  TrySettings(*parsed.value);
  return 0;
}
