// The JSON documents the tool prints with --json and reads with --from-json.
// Every document is an object whose member "format" is 1; docs/json.md
// describes each one. A new member may be added to a document in a later
// version; a member is never renamed, retyped or removed without raising
// "format".
#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "model/profile_keys.h"

namespace vermio {

inline constexpr int kJsonFormat = 1;

// {"format": 1, ...members}
JsonValue Document(JsonObject members);

// The settings of a profile as an object: switches are booleans, numbers
// integers, colours an integer (palette index) or a text, the rest texts.
JsonValue SettingsObject(const KeyValues& values);

// What get --json prints: {"format": 1, "profile": N, "settings": {...}}.
JsonValue ProfileDocument(int profile, const KeyValues& values);

// The settings of a document that get --json wrote, in its order. The
// document may leave out "format" and "profile" ("profile" is not used: the
// command line names the profile) but must hold "settings" and nothing else.
// Nothing, with the reason in error, for anything else.
std::optional<KeyValues> SettingsOfDocument(const JsonValue& document, std::string& error);

// Writes the document to standard output.
void PrintJson(const JsonValue& document);

}  // namespace vermio
