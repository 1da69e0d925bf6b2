/*
 * Builds the JSON documents that the tool prints and reads settings back out of one. Document puts
 * the format number ahead of the members it is given, and ProfileDocument uses it to wrap a
 * profile's settings. SettingsOfDocument goes the other way: it checks the outer members, converts
 * the values one by one, and on failure returns nothing and leaves the reason in error.
 */
#include "cli/json_documents.h"

#include <cstdio>

#include "base/log.h"
#include "base/text.h"

namespace vermio {

namespace {

JsonValue JsonOf(const KeyValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    return JsonValue(*b);
  }
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    return JsonValue(*i);
  }
  return JsonValue(std::get<std::string>(value));
}

// The reverse of JsonOf. Null, an array or an object has no counterpart among the key values and
// gives nothing, which the caller reports with the key's name.
std::optional<KeyValue> KeyValueOf(const JsonValue& value) {
  if (const bool* b = value.AsBoolean()) {
    return KeyValue(*b);
  }
  if (const std::int64_t* i = value.AsInteger()) {
    return KeyValue(*i);
  }
  if (const std::string* s = value.AsString()) {
    return KeyValue(*s);
  }
  return std::nullopt;
}

}  // namespace

JsonValue Document(JsonObject members) {
  members.insert(members.begin(), {"format", JsonValue(kJsonFormat)});
  return JsonValue(std::move(members));
}

JsonValue SettingsObject(const KeyValues& values) {
  JsonObject settings;
  for (const auto& [name, value] : values) {
    settings.emplace_back(name, JsonOf(value));
  }
  return JsonValue(std::move(settings));
}

JsonValue ProfileDocument(int profile, const KeyValues& values) {
  return Document({{"profile", JsonValue(profile)}, {"settings", SettingsObject(values)}});
}

std::optional<KeyValues> SettingsOfDocument(const JsonValue& document, std::string& error) {
  const JsonObject* members = document.AsObject();
  if (members == nullptr) {
    error = "the document is not a JSON object";
    return std::nullopt;
  }
  const JsonValue* settings = nullptr;
  for (const auto& [name, value] : *members) {
    if (name == "format") {
      const std::int64_t* format = value.AsInteger();
      if (format == nullptr || *format != kJsonFormat) {
        error = Format("\"format\" must be %d", kJsonFormat);
        return std::nullopt;
      }
    } else if (name == "settings") {
      // Only remembered here and examined after the loop, so the members may come in any order.
      settings = &value;
    } else if (name != "profile") {
      // The name comes from the document, so it is made printable before it enters a message.
      error = "unknown member \"" + PrintableText(name) + "\"";
      return std::nullopt;
    }
  }
  if (settings == nullptr || settings->AsObject() == nullptr) {
    error = "\"settings\" must be an object of keys and values";
    return std::nullopt;
  }
  KeyValues values;
  for (const auto& [name, value] : *settings->AsObject()) {
    std::optional<KeyValue> v = KeyValueOf(value);
    if (!v) {
      error = "settings \"" + PrintableText(name) +
              "\": a boolean, an integer or a text was expected, not " +
              std::string(JsonKindName(value.GetKind()));
      return std::nullopt;
    }
    values.emplace_back(name, std::move(*v));
  }
  return values;
}

void PrintJson(const JsonValue& document) {
  std::fputs(WriteJson(document).c_str(), stdout);
}

}  // namespace vermio
