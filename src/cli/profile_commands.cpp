// The commands on the configuration: profiles, macros, functions, get and set.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/log.h"
#include "base/text.h"
#include "cli/json_documents.h"
#include "cli/mousectl.h"
#include "cli/own_session.h"
#include "model/button_function.h"
#include "model/button_label.h"
#include "model/function_row.h"
#include "model/macro_list.h"
#include "model/profile_keys.h"
#include "model/profile_record.h"

namespace vermio {

namespace {

// Texts from the files are printed with their control characters escaped, so
// that a name read from a file cannot forge a line or drive the terminal.
void PrintProfileSummary(const MouseSession& session, int p) {
  const ProfileRecord& record = session.Profile(p);
  const std::u16string path = ProfileExePath(record);
  std::printf("Profile %d: %s%s\n", p + 1, PrintableText(Utf16ToUtf8(ProfileName(record))).c_str(),
              p == session.ActiveProfile() ? " (active)" : "");
  std::printf("  Application: %s\n",
              path.empty() ? "(none)" : PrintableText(Utf16ToUtf8(path)).c_str());
  for (int b = 0; b < kButtonCount; ++b) {
    std::printf("  Button %d: %s\n", b + 1,
                PrintableText(ButtonLabel(ProfileSlot(record, b, 0))).c_str());
  }
}

// The largest --from-json document read: the settings of a profile take
// about 2 KiB, so a megabyte is room for any document get writes.
constexpr std::size_t kMaxSettingsFile = 1024 * 1024;

// The settings a --from-json file holds; "-" reads standard input. Only a
// regular file (or standard input) of at most kMaxSettingsFile is read.
std::optional<KeyValues> SettingsFromFile(const std::string& file) {
  const UserFileText read = file == "-" ? ReadUserStream(STDIN_FILENO, kMaxSettingsFile)
                                        : ReadUserFile(file, kMaxSettingsFile);
  const std::string shown = file == "-" ? std::string("standard input") : PrintableText(file);
  if (!read.text) {
    Complain(kExitUsage, "--from-json: " + shown + " " + read.problem +
                             "; give a file that get --json wrote, or - for standard input");
    return std::nullopt;
  }
  const JsonParseResult parsed = ParseJson(*read.text);
  std::string error = parsed.error;
  std::optional<KeyValues> values;
  if (parsed.value) {
    values = SettingsOfDocument(*parsed.value, error);
  }
  if (!values) {
    Complain(kExitUsage, shown + ": " + error);
  }
  return values;
}

// KEY=VALUE arguments and --from-json files, in order.
std::optional<KeyValues> Assignments(const std::vector<std::string>& args) {
  KeyValues values;
  // Starts at 1 because args[0] is the profile number, which CommandSet has already checked.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--from-json") {
      if (i + 1 >= args.size()) {
        Complain(kExitUsage, "--from-json needs a file");
        return std::nullopt;
      }
      // The increment consumes the file name, so that the loop does not take it for an assignment.
      std::optional<KeyValues> file = SettingsFromFile(args[++i]);
      if (!file) {
        return std::nullopt;
      }
      // Appended, not merged: a key given twice stays in the list twice, in command-line order.
      // With "--from-json FILE KEY=VALUE" the file's settings come first and the assignment last.
      values.insert(values.end(), file->begin(), file->end());
    } else if (auto assignment = ParseKeyAssignment(args[i])) {
      values.push_back(std::move(*assignment));
    } else {
      Complain(kExitUsage, "'" + args[i] + "' is not KEY=VALUE");
      return std::nullopt;
    }
  }
  // Reached with nothing but the profile number, and also when the files named held no settings at
  // all.
  if (values.empty()) {
    Complain(kExitUsage, "usage: set PROFILE KEY=VALUE... or set PROFILE --from-json FILE");
    return std::nullopt;
  }
  return values;
}

// The values of the keys named (all when none are), or nothing after saying
// which key is unknown.
std::optional<KeyValues> Selected(const KeyValues& all, const std::vector<std::string>& keys) {
  if (keys.empty()) {
    return all;
  }
  // The result follows the order of the keys on the command line, not that of the profile, and a
  // key named twice appears twice. One unknown key discards the whole selection, so nothing is
  // printed for the valid ones.
  KeyValues chosen;
  for (const std::string& key : keys) {
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const auto& kv) { return kv.first == key; });
    if (it == all.end()) {
      Complain(kExitUsage, "unknown key '" + key + "'");
      return std::nullopt;
    }
    chosen.push_back(*it);
  }
  return chosen;
}

}  // namespace

int CommandProfiles(const Context& context) {
  const std::unique_ptr<MouseSession> session = OpenFileSession(context);
  if (!context.options.json) {
    for (int p = 0; p < kProfileCount; ++p) {
      PrintProfileSummary(*session, p);
    }
    return kExitOk;
  }
  // The macro:NAME forms get prints are checked against the library as the
  // file holds it (a damaged file is told, and left as it is).
  JsonArray profiles;
  for (int p = 0; p < kProfileCount; ++p) {
    profiles.push_back(JsonObject{
        {"profile", JsonValue(p + 1)},
        {"settings", SettingsObject(ReadProfileKeys(session->Profile(p), &session->Macros()))}});
  }
  PrintJson(Document({{"active", JsonValue(session->ActiveProfile() + 1)},
                      {"profiles", JsonValue(std::move(profiles))}}));
  return kExitOk;
}

int CommandMacros(const Context& context) {
  // The session's library: a damaged file is told and left as it is.
  const std::unique_ptr<MouseSession> session = OpenFileSession(context);
  const MacroList& macros = session->Macros();
  JsonArray list;
  for (int i = 0; i < macros.Count(); ++i) {
    // A row holds at most 125 events; a larger stored count is damage, and
    // only the events the row holds are shown, edited and bound.
    const int stored = macros.MacroEventCount(i);
    const int used = std::min(stored, static_cast<int>(kRowMaxWords));
    const std::string name = Utf16ToUtf8(macros.MacroName(i));
    if (context.options.json) {
      list.push_back(JsonObject{{"number", JsonValue(i + 1)},
                                {"name", JsonValue(name)},
                                {"events", JsonValue(stored)},
                                {"used", JsonValue(used)}});
    } else if (used == stored) {
      std::printf("%d: %s (%d %s)\n", i + 1, name.c_str(), stored,
                  stored == 1 ? "event" : "events");
    } else {
      std::printf("%d: %s (%d events stored, %d used)\n", i + 1, name.c_str(), stored, used);
    }
  }
  if (context.options.json) {
    PrintJson(Document({{"macros", JsonValue(std::move(list))}}));
  } else if (macros.Count() == 0) {
    std::puts("No macros.");
  }
  return kExitOk;
}

// Works from built-in tables and uses nothing of the Context but the json option. Text output
// lists the named functions first and then the written forms a function can take; JSON keeps them
// apart in two arrays.
int CommandFunctions(const Context& context) {
  JsonArray list;
  for (const AssignableFunction& f : AssignableFunctions()) {
    if (context.options.json) {
      list.push_back(JsonObject{{"name", JsonValue(f.caption)},
                                {"kind", JsonValue(f.kind)},
                                {"menu", JsonValue(f.inMenu)}});
    } else {
      std::printf("%-24s %-10.*s%s\n", f.caption.c_str(), static_cast<int>(f.kind.size()),
                  f.kind.data(), f.inMenu ? "" : " (not in the window's menu)");
    }
  }
  JsonArray forms;
  for (const std::string_view form : kButtonFunctionForms) {
    forms.emplace_back(form);
    if (!context.options.json) {
      std::printf("%.*s\n", static_cast<int>(form.size()), form.data());
    }
  }
  if (context.options.json) {
    PrintJson(Document(
        {{"functions", JsonValue(std::move(list))}, {"forms", JsonValue(std::move(forms))}}));
  }
  return kExitOk;
}

int CommandGet(const Context& context) {
  std::vector<std::string> keys = context.options.arguments;
  std::optional<int> profile;
  if (!keys.empty() && !keys.front().empty() &&
      keys.front().find_first_not_of("0123456789") == std::string::npos) {
    profile = ProfileArgument(keys.front());
    if (!profile) {
      return kExitUsage;
    }
    keys.erase(keys.begin());
  }
  KeyValues all;
  if (const auto program = RunningProgram(context)) {
    const int p = profile.value_or(program->State().activeProfile);
    if (const BusOutcome outcome = program->GetProfile(p, all); !outcome.Ok()) {
      return ExitOfOutcome(outcome);
    }
    profile = p;
  } else {
    const std::unique_ptr<MouseSession> session = OpenFileSession(context);
    profile = profile.value_or(session->ActiveProfile() + 1);
    all = ReadProfileKeys(session->Profile(*profile - 1), &session->Macros());
  }
  const std::optional<KeyValues> values = Selected(all, keys);
  if (!values) {
    return kExitUsage;
  }
  if (context.options.json) {
    PrintJson(ProfileDocument(*profile, *values));
  } else {
    // Every value is one that set takes back, except a text holding control
    // characters (from a file written elsewhere): set refuses those, and they
    // are printed escaped so that no line can be forged.
    for (const auto& [name, value] : *values) {
      std::printf("%s=%s\n", PrintableText(name).c_str(),
                  PrintableText(KeyValueText(value)).c_str());
    }
  }
  return kExitOk;
}

// The whole command line, including the JSON files, is read before anything is changed, so a
// malformed argument at the end leaves the profile as it was. A running program gets all the
// values in one call and checks them itself; its refusal becomes exit code 2.
int CommandSet(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  if (args.empty()) {
    return Complain(kExitUsage, "usage: set PROFILE KEY=VALUE... or set PROFILE --from-json FILE");
  }
  const std::optional<int> profile = ProfileArgument(args.front());
  if (!profile) {
    return kExitUsage;
  }
  const std::optional<KeyValues> values = Assignments(args);
  if (!values) {
    return kExitUsage;
  }
  if (const auto program = RunningProgram(context)) {
    return ExitOfOutcome(program->SetProfileValues(*profile, *values));
  }
  return SetOnOwn(context, *profile, *values);
}

}  // namespace vermio
